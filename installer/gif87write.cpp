// GIF87a writer: the image reduced to 256 chosen colours, one global table, one image
// without a local table, its rows in plain or interlaced order, LZW-coded by the program's
// GIF encoder (imagefiles/gifwrite.cpp) through its 1024-byte output buffer.
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/safefile.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/gif.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Writes an image as a GIF87a file by letting the encoder pull pixels and push bytes through
// callbacks. WriteGif87a locks the image, has it rendered to palette indices and, for interlacing,
// builds a row order. GifWriteIndices then opens the file and fills the shared Source and GifSink,
// which must happen before GifPutFile starts LzwEncode between NextIndex and GifPutByte. Because
// both are static state, only one save can run at a time.
static const char OpenText[] = "GIF saver: could not create file";
static const char WriteText[] = "GIF saver: could not write file";
static const char RenderText[] = "GIF saver: could not reduce the image to 256 colors";
static const char SizeText[] = "GIF saver: image too large for the format";

// In the screen flags the top bit announces a global colour table and the low three bits, 7, give
// it 2^(7+1) = 256 entries, which must match the loop in GifPutScreen.
enum { GIF87_SCREEN_FLAGS = 0xF7, GIF87_INTERLACE_PASSES = 4 };

// order must hold height entries; the four passes together visit each row once. Height 10 gives 0
// 8, then 4, then 2 6, then 1 3 5 7 9.
void GifInterlaceOrder(int32_t height, int32_t* order)
{
    static const int32_t starts[GIF87_INTERLACE_PASSES] = {0, 4, 2, 1};
    static const int32_t steps[GIF87_INTERLACE_PASSES] = {8, 8, 4, 2};
    int32_t k = 0;
    for (int pass = 0; pass < GIF87_INTERLACE_PASSES; pass++)
        for (int32_t y = starts[pass]; y < height; y += steps[pass]) order[k++] = y;
}

// The pixel source: rows in the order given, the row number reported as each one starts.
static struct {
    const uint8_t* Indices;
    const int32_t* Order;   // null: top to bottom
    int32_t Width, Height, Row, Column;
} Source;

static int32_t NextIndex(void)
{
    // A negative value tells the encoder that the pixels have run out.
    if (Source.Row >= Source.Height) return -1;
    // Reports the position in writing order, not y, so progress rises steadily even when
    // interlaced.
    if (Source.Column == 0) HostProgressValue(Source.Row);
    int32_t y = Source.Order ? Source.Order[Source.Row] : Source.Row;
    int32_t v = Source.Indices[(size_t)y * Source.Width + Source.Column];
    if (++Source.Column == Source.Width) {
        Source.Column = 0;
        Source.Row++;
    }
    return v;
}

static int PutWord(int32_t v)
{
    // GIF words go low byte first: 300 is 0x012C and is written as 0x2C, 0x01.
    int rc = GifPutByte(v & 0xFF);
    return rc ? rc : GifPutByte((v >> 8) & 0xFF);
}

static int GifPutScreen(int32_t width, int32_t height, const uint8_t* const planes[3])
{
    static const char signature[] = "GIF87a";
    int rc = 0;
    // In this chain the first nonzero rc stops all later output and is what the caller gets.
    for (int i = 0; i < 6 && !rc; i++) rc = GifPutByte(signature[i]);
    if (!rc) rc = PutWord(width);
    if (!rc) rc = PutWord(height);
    if (!rc) rc = GifPutByte(GIF87_SCREEN_FLAGS);
    if (!rc) rc = GifPutByte(0);   // background
    if (!rc) rc = GifPutByte(0);   // aspect
    // The three separate planes are interleaved here into red, green, blue triples.
    for (int i = 0; i < 256 && !rc; i++)
        for (int c = 0; c < 3 && !rc; c++) rc = GifPutByte(planes[c][i]);
    return rc;
}

static int GifPutFile(const ImageRecord* image, const uint8_t* const planes[3], int32_t interlace)
{
    int rc = GifPutScreen(image->Width, image->Height, planes);
    if (!rc) rc = GifWriteDescriptor(GifPutByte, 0, 0, image->Width, image->Height, 8, interlace, 8, nullptr);
    if (!rc) rc = LzwEncode(GIF_LZW_MIN_CODE_SIZE, NextIndex, GifPutByte);
    if (!rc) rc = GifPutByte(0x3B);
    // Bytes may still sit in the output buffer after the trailer, so the file is complete only
    // after this flush.
    if (!rc) rc = GifFlush();
    return rc;
}

static int GifWriteIndices(ImageRecord* image, const char* fileName, const uint8_t* indices,
                           const uint8_t* const planes[3], const int32_t* order)
{
    SafeFile file;
    if (SaverOpen(&file, fileName, OpenText)) return 1;
    // Drops any state left by an earlier save, and must come before File is set or it would wipe
    // the stream.
    memset(&GifSink, 0, sizeof GifSink);
    GifSink.File = file.Stream;
    Source = {indices, order, image->Width, image->Height, 0, 0};
    HostProgressOpen("Saving GIF", image->Height, 0);
    int rc = GifPutFile(image, planes, order != nullptr);
    HostProgressClose();
    GifSink.File = nullptr;
    if (rc) return SaverFail(&file, WriteText);
    return SaverCommit(&file, WriteText);
}

int WriteGif87a(ImageRecord* image, const char* fileName, int32_t interlace)
{
    // The null test runs first, so ImageLock never sees a null image. From here on, each exit has
    // to unlock.
    if (!image || ImageLock(image)) return 1;
    // The header stores both sizes in 16 bits, so 65535 is the largest that fits.
    if (image->Width > 65535 || image->Height > 65535) {
        ImageUnlock(image);
        HostReportError(SizeText);
        return 1;
    }
    static uint8_t localPlanes[3][256];
    // The planes handed to the renderer are the same ones later written as the colour table.
    uint8_t* planes[3] = {OutputPalette.Red ? OutputPalette.Red : localPlanes[0],
                          OutputPalette.Green ? OutputPalette.Green : localPlanes[1],
                          OutputPalette.Blue ? OutputPalette.Blue : localPlanes[2]};
    uint8_t* indices = RenderImageOwnColors(image, planes[0], planes[1], planes[2], 1, RENDER_PAL_CHOOSE, 0, 0, 100);
    int32_t* order = interlace && indices
                         ? (int32_t*)LabelAlloc(image->Height, sizeof(int32_t), "GIF Interlace src table")
                         : nullptr;
    int rc = 1;
    // A null order normally means top to bottom, so a failed allocation has to be caught here or
    // an interlaced save would come out plain.
    if (!indices || (interlace && !order)) {
        HostReportError(RenderText);
    } else {
        if (order) GifInterlaceOrder(image->Height, order);
        const uint8_t* const constPlanes[3] = {planes[0], planes[1], planes[2]};
        rc = GifWriteIndices(image, fileName, indices, constPlanes, order);
    }
    if (order) LabelFree(order);
    if (indices) MemFree(indices);
    ImageUnlock(image);
    return rc;
}
