// Postage stamps: finding the thumbnail in a TRIM or Targa file, scaling it to the cell size
// and rendering it at the display depth. Every failure ends quietly with no stamp: the cell
// then shows its file name only.
#include "animation/stamps.h"

#include <cstring>

#include "animation/imagecell.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/viewtable.h"
#include "imagefiles/fileio.h"
#include "imagefiles/streams.h"
#include "services/filmstate.h"
#include "services/log.h"

static const char StampTgaSignature[18] = "TRUEVISION-XFILE.";   // with its terminating zero

enum {
    STAMP_TGA_HEADER = 18,
    STAMP_TGA_FOOTER = 26,
    STAMP_TGA_EXTENSION_LEAST = 490,
    STAMP_TGA_STAMP_OFFSET = 486   // from the start of the extension area
};

static int StampSeek(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

static int32_t StampSide(int32_t v)
{
    return v < 1 ? 1 : v > STAMP_MAX_SIDE ? STAMP_MAX_SIDE : v;
}

void StampDisplaySize(int32_t tw, int32_t th, int32_t* sw, int32_t* sh)
{
    int32_t cw = StampSide(CellSize[0]), ch = StampSide(CellSize[1]);
    int32_t w = tw > 0 ? tw : 1, h = th > 0 ? th : 1;
    int64_t x = cw, y = (int64_t)cw * h / w;
    if (y > ch) {
        y = ch;
        x = (int64_t)ch * w / h;
    }
    // A very flat or very tall thumbnail still keeps one row or column.
    const int64_t most = STAMP_MAX_SIDE;
    *sw = StampSide((int32_t)(x < most ? x : most));
    *sh = StampSide((int32_t)(y < most ? y : most));
}

// The cell's new stamp from tw x th stored pixels of bpp bytes (B, G, R order when bgr).
// 0, or 1 when the block cannot be had.
static int StampFill(ImageCellRecord* cell, const uint8_t* stored, int32_t tw, int32_t th, int32_t bpp, int bgr)
{
    int32_t sw, sh;
    StampDisplaySize(tw, th, &sw, &sh);
    uint8_t* block = (uint8_t*)MemAlloc((uint32_t)(STAMP_HEADER_SIZE + 4 * sw * sh), "SRst");
    if (!block) return 1;
    block[0] = (uint8_t)sw;
    block[1] = (uint8_t)sh;
    uint8_t* d = block + STAMP_HEADER_SIZE;
    for (int32_t j = 0; j < sh; j++)
        for (int32_t i = 0; i < sw; i++, d += 4) {
            const uint8_t* s = stored + ((size_t)(j * th / sh) * tw + (size_t)(i * tw / sw)) * bpp;
            d[0] = bgr ? s[2] : s[0];
            d[1] = s[1];
            d[2] = bgr ? s[0] : s[2];
            d[3] = bpp == 4 ? s[3] : 255;
        }
    cell->StampBlock = block;
    return 0;
}

// Reads tw x th stored pixels at the stream's position and makes the stamp from them.
static void StampRead(ImageCellRecord* cell, FILE* stream, int32_t tw, int32_t th, int32_t bpp, int bgr)
{
    if (tw < 1 || th < 1) return;
    uint32_t bytes = (uint32_t)(tw * th * bpp);
    uint8_t* stored = (uint8_t*)MemAlloc(bytes, "TGst");
    if (!stored) return;
    if (FileReadExact(stored, bytes, stream) == 0) StampFill(cell, stored, tw, th, bpp, bgr);
    MemFree(stored);
}

// THUM must be the form's first chunk: width, height, bytes per pixel (4, else 3), a pad byte,
// then the pixels R, G, B (, A).
int LoadIffPostageStamp(ImageCellRecord* cell, FILE* stream)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    uint8_t id[4], head[4];
    int found = StampSeek(stream, 12) == 0 && FileReadExact(id, 4, stream) == 0 && memcmp(id, "THUM", 4) == 0;
    uint32_t size = found ? FileReadU32(stream) : 0;
    if (found && FileReadExact(head, 4, stream) == 0) {
        int32_t tw = head[0], th = head[1], bpp = head[2] == 4 ? 4 : 3;
        if ((uint64_t)size >= 4 + (uint64_t)tw * th * bpp) StampRead(cell, stream, tw, th, bpp, 0);
    }
    fclose(stream);
    if (cell->StampBlock) PostageStampToBitmap(cell);
    return 0;
}

// The stamp offset of a Targa 2 file's extension area; 0 when there is none.
static uint32_t StampTgaOffset(FILE* stream)
{
    int64_t length = FileLength(stream);
    uint8_t footer[STAMP_TGA_FOOTER];
    if (length < STAMP_TGA_FOOTER || StampSeek(stream, length - STAMP_TGA_FOOTER) ||
        FileReadExact(footer, sizeof footer, stream) || memcmp(footer + 8, StampTgaSignature, 18) != 0)
        return 0;
    uint32_t extension = (uint32_t)footer[0] | footer[1] << 8 | footer[2] << 16 | (uint32_t)footer[3] << 24;
    if (extension == 0 || StampSeek(stream, extension)) return 0;
    uint16_t size = FileReadU16(stream);
    if (feof(stream) || size < STAMP_TGA_EXTENSION_LEAST) return 0;
    if (StampSeek(stream, (int64_t)extension + STAMP_TGA_STAMP_OFFSET)) return 0;
    uint32_t offset = FileReadU32(stream);
    return feof(stream) ? 0 : offset;
}

// Only 24- and 32-bit files carry a stamp of B, G, R (, A) pixels.
int LoadTgaPostageStamp(ImageCellRecord* cell, FILE* stream)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    uint8_t h[STAMP_TGA_HEADER];
    int usable = FileReadExact(h, sizeof h, stream) == 0 && (h[2] == 1 || h[2] == 2 || h[2] == 9 || h[2] == 10) &&
                 (h[16] == 24 || h[16] == 32);
    uint32_t offset = usable ? StampTgaOffset(stream) : 0;
    uint8_t size[2];
    if (offset && StampSeek(stream, offset) == 0 && FileReadExact(size, 2, stream) == 0) {
        LogPrintf("Stamp size = %d x %d\n", size[0], size[1]);
        StampRead(cell, stream, size[0], size[1], h[16] / 8, 1);
    }
    fclose(stream);
    if (cell->StampBlock) PostageStampToBitmap(cell);
    return 0;
}

int LoadPostageStamp(ImageCellRecord* cell)
{
    if (RemoteCommandRunning) return 0;
    if (!cell) return 1;
    if (cell->StampBlock) MemFree(cell->StampBlock);
    cell->StampBlock = nullptr;
    PostageStampDropBitmap(cell);
    char path[IMAGE_CELL_NAME_SIZE];
    snprintf(path, sizeof path, "%.*s", IMAGE_CELL_NAME_SIZE - 1, cell->FileName);
    FILE* stream = fopen(path, "rb");
    if (!stream) return 0;
    uint8_t head[4];
    if (FileReadExact(head, 4, stream)) {
        fclose(stream);
        return 0;
    }
    rewind(stream);
    if (memcmp(head, "FORM", 4) == 0) return LoadIffPostageStamp(cell, stream);
    if (head[2] == 1 || head[2] == 2 || head[2] == 9 || head[2] == 10) return LoadTgaPostageStamp(cell, stream);
    fclose(stream);
    return 0;
}

void* PostageStampRender(const uint8_t* stampBlock)
{
    if (!stampBlock || !stampBlock[0] || !stampBlock[1]) return nullptr;
    int32_t sw = stampBlock[0], sh = stampBlock[1];
    uint32_t* rows = (uint32_t*)LabelAlloc(sh, 4, "SRyo");
    if (!rows) return nullptr;
    for (int32_t y = 0; y < sh; y++) rows[y] = (uint32_t)(y * sw);
    // A view of the block: no pixel handle, so the renderer must not lock it.
    ImageRecord view;
    memset(&view, 0, sizeof view);
    view.Width = sw;
    view.Height = sh;
    view.Pixels = const_cast<uint8_t*>(stampBlock) + STAMP_HEADER_SIZE;
    view.RowOffsets = rows;
    view.XResNum = view.XResDen = view.YResNum = view.YResDen = 1;
    int32_t locks = RenderLocksImage;
    RenderLocksImage = 0;
    void* dib = RenderImageToDib(&view, nullptr, nullptr, DisplayDepthMode, 0, sh - 1, -1);
    RenderLocksImage = locks;
    LabelFree(rows);
    return dib;
}

#if !defined(_WIN32)
// Without a window system there are no device bitmaps: the cell keeps its block only.
void PostageStampToBitmap(ImageCellRecord*)
{
}

void PostageStampDropBitmap(ImageCellRecord* cell)
{
    if (cell) cell->StampBitmap = nullptr;
}
#endif
