// GIF89a writer: single images and animations written frame by frame, each frame reduced to
// 256 colours and LZW-coded with a hashed string table. A frame whose colours differ from the
// first frame's carries them in a local colour table. A frame with pixels of alpha 0 keeps one
// palette entry for exactly those pixels. Files go through a temporary file.
#include <cstdint>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/gif.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

int32_t GifTransparentIndex;
GifByteSink GifSink;
GifPixelSource GifPixels;
GifAnimState GifAnim;

static uint8_t GifLocalPlanes[3][256];   // the palette when the output palette is not there

void GifStateReset(void)
{
    if (GifAnim.Open) SafeFileAbort(&GifAnim.File);
    memset(&GifAnim, 0, sizeof GifAnim);
    memset(&GifSink, 0, sizeof GifSink);
    memset(&GifPixels, 0, sizeof GifPixels);
    GifTransparentIndex = 0;
}

// ---- Byte sink and pixel source ----

int GifPutByte(int32_t byte)
{
    GifSink.Buffer[GifSink.Fill++] = (uint8_t)byte;
    if (GifSink.Fill < GIF_IO_BUFFER) return 0;
    return GifFlush();
}

int GifFlush(void)
{
    size_t n = (size_t)GifSink.Fill;
    GifSink.Fill = 0;
    if (n == 0) return 0;
    if (GifSink.File && fwrite(GifSink.Buffer, 1, n, GifSink.File) == n) return 0;
    SafeFileNoteWriteError();
    return -3;
}

static void GifPixelsStart(const uint8_t* indices, int32_t width, int32_t height)
{
    GifPixels.Indices = GifPixels.RowStart = indices;
    GifPixels.Width = width;
    GifPixels.Height = height;
    GifPixels.Row = GifPixels.Column = 0;
}

int32_t GifNextPixel(void)
{
    if (GifPixels.Row >= GifPixels.Height) return -1;
    int32_t v = GifPixels.RowStart[GifPixels.Column];
    if (++GifPixels.Column == GifPixels.Width) {
        GifPixels.Column = 0;
        GifPixels.RowStart += GifPixels.Width;
        if (++GifPixels.Row < GifPixels.Height) StepProgress(GifPixels.Row);
    }
    return v;
}

// ---- LZW encoder ----

struct LzwSlot {
    int32_t Prefix;
    int32_t Code;      // 0: empty
    uint8_t Suffix;
};

struct LzwEncoderState {
    LzwSlot* Table;
    int32_t MinCodeSize, CodeWidth, Clear, End, NextCode, Limit;
    uint8_t Block[GIF_SUBBLOCK_MAX + 8];   // bits of the sub-block being filled
    int32_t BitCount;
    int (*PutByte)(int32_t);
    int Result;                            // first failure of a callback
};
static LzwEncoderState Lzw;

static void LzwReset(int32_t minCodeSize)
{
    Lzw.CodeWidth = minCodeSize + 1;
    Lzw.Clear = 1 << minCodeSize;
    Lzw.End = Lzw.Clear + 1;
    Lzw.NextCode = Lzw.Clear + 2;
    Lzw.Limit = 1 << Lzw.CodeWidth;
    memset(Lzw.Table, 0, sizeof(LzwSlot) * GIF_HASH_SLOTS);
}

static void LzwWriteBlock(int32_t count)
{
    if (Lzw.Result) return;
    int rc = Lzw.PutByte(count);
    for (int32_t i = 0; i < count && rc == 0; i++) rc = Lzw.PutByte(Lzw.Block[i]);
    if (rc) Lzw.Result = rc;
}

static void LzwOutputCode(int32_t code)
{
    int32_t whole = Lzw.BitCount >> 3;
    if (whole >= GIF_SUBBLOCK_MAX - 2) {
        LzwWriteBlock(whole);
        Lzw.Block[0] = Lzw.Block[whole];
        Lzw.BitCount -= whole * 8;
    }
    int32_t at = Lzw.BitCount >> 3;
    uint32_t v = (uint32_t)code << (Lzw.BitCount & 7);
    Lzw.Block[at] = (uint8_t)(Lzw.Block[at] | v);
    Lzw.Block[at + 1] = (uint8_t)(v >> 8);
    Lzw.Block[at + 2] = (uint8_t)(v >> 16);
    Lzw.BitCount += Lzw.CodeWidth;
}

// The slot of string (prefix, c): the matching one, an empty one, or null when the probe
// sequence found neither (the string is then coded without being kept).
static LzwSlot* LzwFind(int32_t prefix, int32_t c)
{
    int32_t h = ((c << 5) ^ prefix) % GIF_HASH_SLOTS;
    for (int32_t d = 1; d < GIF_HASH_SLOTS; d += 2) {
        LzwSlot* slot = &Lzw.Table[h];
        if (slot->Code == 0 || (slot->Prefix == prefix && slot->Suffix == c)) return slot;
        h += d;
        if (h >= GIF_HASH_SLOTS) h -= GIF_HASH_SLOTS;
    }
    return nullptr;
}

// A string not in the table: its prefix goes out and, while there is room, it gets a code.
static void LzwNewString(LzwSlot* slot, int32_t prefix, int32_t c)
{
    LzwOutputCode(prefix);
    int32_t k = Lzw.NextCode;
    if (k < GIF_MAX_CODES) {
        if (slot) *slot = {prefix, k, (uint8_t)c};
        Lzw.NextCode = k + 1;
    }
    if (k != Lzw.Limit) return;
    if (Lzw.CodeWidth < 12) {
        Lzw.CodeWidth++;
        Lzw.Limit *= 2;
    } else {
        LzwOutputCode(Lzw.Clear);
        LzwReset(Lzw.MinCodeSize);
    }
}

int LzwEncode(int32_t minCodeSize, int32_t (*getPixel)(void), int (*putByte)(int32_t))
{
    if (minCodeSize < 1 || minCodeSize > 9) return -3;
    if (minCodeSize == 1) minCodeSize = 2;
    memset(&Lzw, 0, sizeof Lzw);
    Lzw.Table = (LzwSlot*)MemAlloc(sizeof(LzwSlot) * GIF_HASH_SLOTS, "lzwhash");
    if (!Lzw.Table) return -2;
    Lzw.MinCodeSize = minCodeSize;
    Lzw.PutByte = putByte;
    Lzw.Result = putByte(minCodeSize);
    LzwReset(minCodeSize);
    LzwOutputCode(Lzw.Clear);
    int32_t prefix = Lzw.Result ? -1 : getPixel();
    if (prefix >= 0) {
        int32_t c = -1;
        while (!Lzw.Result && (c = getPixel()) >= 0) {
            LzwSlot* slot = LzwFind(prefix, c);
            if (slot && slot->Code)
                prefix = slot->Code;
            else {
                LzwNewString(slot, prefix, c);
                prefix = c;
            }
        }
        if (c < -1 && !Lzw.Result) Lzw.Result = c;
        LzwOutputCode(prefix);
    }
    LzwOutputCode(Lzw.End);
    LzwWriteBlock((Lzw.BitCount + 7) >> 3);
    if (!Lzw.Result) Lzw.Result = putByte(0);
    MemFree(Lzw.Table);
    Lzw.Table = nullptr;
    return Lzw.Result;
}

// ---- Blocks ----

static int GifPutBytes(int (*putByte)(int32_t), const uint8_t* bytes, int32_t n)
{
    int rc = 0;
    for (int32_t i = 0; i < n && rc == 0; i++) rc = putByte(bytes[i]);
    return rc;
}

static int GifPutWord(int (*putByte)(int32_t), int32_t v)
{
    int rc = putByte(v & 0xFF);
    return rc ? rc : putByte((v >> 8) & 0xFF);
}

static int GifWriteColorTable(int (*putByte)(int32_t), const uint8_t* table)
{
    for (int i = 0; i < 256; i++)
        LogPrintf(" Saved at %3d RR= %3d GG= %3d BB= %3d\n", i, table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
    return GifPutBytes(putByte, table, 256 * 3);
}

// Signature, logical screen with a 256-entry global table, the table.
static int GifWriteScreen(int (*putByte)(int32_t), int32_t width, int32_t height, const uint8_t* table)
{
    static const uint8_t signature[6] = {'G', 'I', 'F', '8', '9', 'a'};
    int rc = GifPutBytes(putByte, signature, 6);
    if (!rc) rc = GifPutWord(putByte, width);
    if (!rc) rc = GifPutWord(putByte, height);
    if (!rc) rc = putByte(0xF7);
    if (!rc) rc = putByte(0);
    if (!rc) rc = putByte(0);
    return rc ? rc : GifWriteColorTable(putByte, table);
}

int GifWriteControlExt(int (*putByte)(int32_t), int32_t packed, int32_t transparentIndex, int32_t delay)
{
    GifControlExt ext = {0x21, 0xF9, 4, (uint8_t)packed, (uint16_t)delay, (uint8_t)transparentIndex, 0};
    const uint8_t head[4] = {ext.Introducer, ext.Label, ext.BlockSize, ext.Packed};
    int rc = GifPutBytes(putByte, head, 4);
    if (!rc) rc = GifPutWord(putByte, ext.Delay);
    if (!rc) rc = putByte(ext.TransparentIndex);
    return rc ? rc : putByte(ext.Terminator);
}

int GifWriteLoopExt(int (*putByte)(int32_t), int32_t loopCount)
{
    static const uint8_t head[14] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    int rc = GifPutBytes(putByte, head, sizeof head);
    if (!rc) rc = putByte(3);
    if (!rc) rc = putByte(1);
    if (!rc) rc = GifPutWord(putByte, loopCount);
    return rc ? rc : putByte(0);
}

int GifWriteDescriptor(int (*putByte)(int32_t), int32_t left, int32_t top, int32_t width, int32_t height,
                       int32_t, int32_t interlace, int32_t bits, const uint8_t* table)
{
    int32_t packed = (interlace ? 0x40 : 0) | (table ? 0x80 | (bits - 1) : 0);
    int rc = putByte(0x2C);
    if (!rc) rc = GifPutWord(putByte, left);
    if (!rc) rc = GifPutWord(putByte, top);
    if (!rc) rc = GifPutWord(putByte, width);
    if (!rc) rc = GifPutWord(putByte, height);
    if (!rc) rc = putByte(packed);
    return rc || !table ? rc : GifWriteColorTable(putByte, table);
}

// Control extension, descriptor (with a local table when given) and the LZW data of the
// indices of a width x height image; transparent is the entry of the pixels of alpha 0, or -1.
static int GifWriteAnimFrame(const uint8_t* indices, int32_t width, int32_t height, int32_t transparent,
                             int32_t delay, const uint8_t* localTable)
{
    int rc = GifWriteControlExt(GifPutByte, transparent >= 0 ? 1 : 0, transparent >= 0 ? transparent : 0, delay);
    if (!rc) rc = GifWriteDescriptor(GifPutByte, 0, 0, width, height, 8, 0, 8, localTable);
    if (rc) return rc;
    GifPixelsStart(indices, width, height);
    return LzwEncode(GIF_LZW_MIN_CODE_SIZE, GifNextPixel, GifPutByte);
}

static int GifWriteAnimHeader(int32_t width, int32_t height, const uint8_t* table)
{
    return GifWriteScreen(GifPutByte, width, height, table);
}

static int GifWriteImageFile(const ImageRecord* image, const uint8_t* indices, const uint8_t* table,
                             int32_t transparent)
{
    int rc = GifWriteScreen(GifPutByte, image->Width, image->Height, table);
    if (!rc) rc = GifWriteAnimFrame(indices, image->Width, image->Height, transparent, 0, nullptr);
    return rc ? rc : GifPutByte(0x3B);
}

// ---- Transparency ----

// The entry kept for the pixels of alpha 0 of a locked image, or -1 when it has none: GIF
// shows a pixel either fully or not at all, and an image without such pixels needs no entry.
static int32_t GifTransparentEntry(const ImageRecord* image)
{
    if (!image->HasAlpha) return -1;
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4)
            if (p[3] == 0) return ClampInt(GifTransparentIndex, 0, 255);
    }
    return -1;
}

// The entry other than skip whose colour is nearest to entry skip's, the lowest on a tie.
static int32_t GifNearestOtherEntry(const uint8_t* table, int32_t skip)
{
    int32_t best = skip == 0 ? 1 : 0, bestSquare = INT32_MAX;
    for (int32_t i = 0; i < 256; i++) {
        if (i == skip) continue;
        int32_t dr = table[i * 3] - table[skip * 3], dg = table[i * 3 + 1] - table[skip * 3 + 1],
                db = table[i * 3 + 2] - table[skip * 3 + 2];
        int32_t square = dr * dr + dg * dg + db * db;
        if (square < bestSquare) {
            best = i;
            bestSquare = square;
        }
    }
    return best;
}

// Pixels of alpha 0 take the kept entry; opaque pixels that a fixed palette gave it move to
// the entry nearest its colour (the default palette holds black twice).
static void GifKeepTransparentEntry(const ImageRecord* image, uint8_t* indices, const uint8_t* table, int32_t entry)
{
    uint8_t other = (uint8_t)GifNearestOtherEntry(table, entry);
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* p = ImagePixel(image, 0, y);
        uint8_t* index = indices + (size_t)y * (size_t)image->Width;
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            if (p[3] == 0)
                index[x] = (uint8_t)entry;
            else if (index[x] == entry)
                index[x] = other;
        }
    }
}

// Reduces a locked image to 256 colours; its palette goes to table as RGB triplets. A picture
// that fits them keeps its own colours: an opened GIF saved again is the same picture. With a
// transparent entry (not -1) a reduction that takes the picture's colours, chooses or matches
// them leaves that entry out, and the pixels of alpha 0 alone take it.
static uint8_t* GifRender(ImageRecord* image, int32_t choice, uint8_t* table, int32_t transparent)
{
    uint8_t* red = OutputPalette.Red ? OutputPalette.Red : GifLocalPlanes[0];
    uint8_t* green = OutputPalette.Green ? OutputPalette.Green : GifLocalPlanes[1];
    uint8_t* blue = OutputPalette.Blue ? OutputPalette.Blue : GifLocalPlanes[2];
    bool reserve = transparent >= 0;
    uint8_t use = reserve ? PaletteUseTable[transparent] : 0;
    if (reserve) PaletteUseTable[transparent] = PALUSE_SKIP;
    uint8_t* indices = RenderImageOwnColors(image, red, green, blue, 1, choice, Ordered, 1, DitherAmount);
    if (reserve) PaletteUseTable[transparent] = use;
    if (!indices) return nullptr;
    for (int i = 0; i < 256; i++) {
        table[i * 3] = red[i];
        table[i * 3 + 1] = green[i];
        table[i * 3 + 2] = blue[i];
    }
    if (transparent >= 0) GifKeepTransparentEntry(image, indices, table, transparent);
    return indices;
}

static bool GifSizeFits(int32_t width, int32_t height)
{
    return width >= 1 && height >= 1 && width <= 65535 && height <= 65535;
}

// ---- Single image ----

int WriteGif(ImageRecord* image, const char* path)
{
    LogPrintf("\n About to save to GIF format: %s\n", path);
    if (!image || ImageLock(image)) return 1;
    if (!GifSizeFits(image->Width, image->Height)) {
        ImageUnlock(image);
        ShowNumberedMessage2(26, 0, path);
        return 1;
    }
    uint8_t table[256 * 3];
    int32_t transparent = GifTransparentEntry(image);
    uint8_t* indices = GifRender(image, ChooseColors, table, transparent);
    if (!indices) {
        ImageUnlock(image);
        return 1;
    }
    SafeFile file;
    int rc = SafeFileOpen(&file, path);
    if (rc) {
        ShowMessage("Unable to open output file.", path);
    } else {
        GifSink.File = file.Stream;
        GifSink.Fill = 0;
        BeginProgress("Saving GIF", image->Height, 5);
        rc = GifWriteImageFile(image, indices, table, transparent);
        EndProgress();
        if (!rc) rc = GifFlush();
        GifSink.File = nullptr;
        if (rc)
            SafeFileAbort(&file);
        else
            rc = SafeFileCommit(&file);
        char detail[SAFEFILE_PATH_SIZE + 100];
        if (rc) ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(&file)));
    }
    MemFree(indices);
    ImageUnlock(image);
    return rc ? 1 : 0;
}

// ---- Animation ----

// A frame or the end of the film could not be written: the unfinished file goes, then the
// message names the file and why.
static void GifAnimSayFailure(void)
{
    char detail[SAFEFILE_PATH_SIZE + 100];
    SafeFileAbort(&GifAnim.File);
    ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, GifAnim.File.Target, SafeFileCause(&GifAnim.File)));
}

int GifAnimOpen(int32_t, int32_t width, int32_t height, const char* fileName, int32_t delay, int32_t loop)
{
    if (GifAnim.Open) GifAnimClose();
    memset(&GifAnim, 0, sizeof GifAnim);
    if (!GifSizeFits(width, height) || SafeFileOpen(&GifAnim.File, fileName)) {
        ShowMessage("Unable to open output file.", fileName);
        return 1;
    }
    GifAnim.Open = 1;
    GifAnim.Width = width;
    GifAnim.Height = height;
    GifAnim.Delay = delay < 0 ? 0 : delay > 65535 ? 65535 : delay;
    GifAnim.Loop = loop == 1;
    return 0;
}

void GifAnimKeepRenderPalette(void)
{
    if (GifAnim.Open) GifAnim.KeepPalette = 1;
}

// The frame's LZW data, after the screen and loop extension when it is the first frame.
static int GifAnimPutFrame(const uint8_t* indices, const uint8_t* table, int32_t transparent)
{
    int rc = 0;
    if (!GifAnim.HeaderWritten) {
        memcpy(GifAnim.GlobalTable, table, sizeof GifAnim.GlobalTable);
        rc = GifWriteAnimHeader(GifAnim.Width, GifAnim.Height, table);
        if (!rc && GifAnim.Loop) rc = GifWriteLoopExt(GifPutByte, 0);
        GifAnim.HeaderWritten = 1;
    }
    const uint8_t* local = memcmp(table, GifAnim.GlobalTable, sizeof GifAnim.GlobalTable) ? table : nullptr;
    if (!rc) rc = GifWriteAnimFrame(indices, GifAnim.Width, GifAnim.Height, transparent, GifAnim.Delay, local);
    if (!rc) rc = GifFlush();
    return rc;
}

int GifAnimWriteFrame(ImageRecord* image, int32_t)
{
    if (!image) return 0;
    if (!GifAnim.Open) return 1;
    if (ImageLock(image)) {
        ShowMessage("Unable to lock image", nullptr);
        GifAnim.Failed = 1;
        return 3;
    }
    int rc = 0;
    uint8_t table[256 * 3];
    uint8_t* indices = nullptr;
    int32_t transparent = GifTransparentEntry(image);
    if (image->Width != GifAnim.Width || image->Height != GifAnim.Height) {
        ShowNumberedMessage(51, 0);
        rc = 2;
    } else {
        // With the palette locked after the first frame, later frames keep its colours.
        int32_t choice = ChooseColors;
        if (GifAnim.HeaderWritten && ChooseColors == RENDER_PAL_CHOOSE && LockAfterFirst) choice = RENDER_PAL_EXISTING;
        if (GifAnim.KeepPalette) choice = RENDER_PAL_EXISTING;
        indices = GifRender(image, choice, table, transparent);
        if (!indices) ShowMessage("Unable to build indexed image", nullptr);
        rc = indices ? 0 : 2;
    }
    if (rc == 0) {
        GifSink.File = GifAnim.File.Stream;
        GifSink.Fill = 0;
        BeginProgress("Saving GIF", image->Height, 5);
        if (GifAnimPutFrame(indices, table, transparent)) rc = 4;
        EndProgress();
        GifSink.File = nullptr;
        if (rc) GifAnimSayFailure();
    }
    if (indices) MemFree(indices);
    ImageUnlock(image);
    if (rc) GifAnim.Failed = 1;
    return rc;
}

int GifAnimClose(void)
{
    if (!GifAnim.Open) return 0;
    int rc = GifAnim.Failed || !GifAnim.HeaderWritten;
    if (!rc) {
        GifSink.File = GifAnim.File.Stream;
        GifSink.Fill = 0;
        rc = GifPutByte(0x3B) || GifFlush();
        GifSink.File = nullptr;
    }
    if (rc) {
        SafeFileAbort(&GifAnim.File);
    } else if (SafeFileCommit(&GifAnim.File)) {
        GifAnimSayFailure();
        rc = 1;
    }
    GifAnim.Open = 0;
    return rc ? 1 : 0;
}
