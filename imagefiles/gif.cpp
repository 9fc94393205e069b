// GIF reader: the first image of a GIF87a or GIF89a file, LZW-decoded into a new RGBA image,
// interlaced or not, with the transparent index of a control extension. Codes are checked
// against the table before use; a stream that breaks off or names an undefined code ends the
// decoding with its message, and the image keeps what was decoded, the rest background.
#include <algorithm>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "imagefiles/gif.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

static const int32_t InterlaceStart[4] = {0, 4, 2, 1};
static const int32_t InterlaceStep[4] = {8, 8, 4, 2};

// Decoder state of one ReadGif call.
struct GifDecoder {
    FILE* File;
    uint8_t* Buffer;           // the 1024-byte read buffer
    int32_t Fill, Position;
    int32_t BlockLeft;         // bytes left in the current data sub-block
    uint32_t Bits;             // bit buffer, least significant bit first
    int32_t BitCount;
    int32_t InputError;        // 1 the data broke off, 2 an undefined code
    int32_t* Prefix;           // -1 root, -2 not yet defined
    uint8_t* Suffix;
    uint8_t* First;
    uint8_t* Stack;
    int32_t NextCode, Limit, CodeWidth;
    uint8_t Colors[256][4];
    int32_t Left, Top, Width, Height;   // the image descriptor's rectangle
    int32_t Row, Column, Pass, Interlace;
    int64_t PixelsLeft;        // of the descriptor's rectangle
    uint8_t* RowOut;           // the image row of the current row, null when it is outside
    int32_t RowLimit;          // columns of the current row that fall inside the image
    GifControlExt Control;
    int32_t Transparent;       // the control extension gives a transparent index
    ImageRecord* Image;
};
static GifDecoder Gif;

// ---- Input ----

static int GifReadByte(void)
{
    if (Gif.Position >= Gif.Fill) {
        Gif.Fill = (int32_t)fread(Gif.Buffer, 1, GIF_IO_BUFFER, Gif.File);
        Gif.Position = 0;
        if (Gif.Fill <= 0) {
            LogPrintf("Problem: actually read %ld\n", (long)Gif.Fill);
            Gif.Fill = 0;
            return -1;
        }
    }
    return Gif.Buffer[Gif.Position++];
}

static int32_t GifReadWord(void)
{
    int lo = GifReadByte(), hi = GifReadByte();
    return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
}

// 2^bits RGB triplets into the colour table. 0, or 1 at the end of the file.
static int GifReadColorTable(int32_t bits)
{
    for (int32_t i = 0; i < (1 << bits); i++) {
        for (int c = 0; c < 3; c++) {
            int v = GifReadByte();
            if (v < 0) return 1;
            Gif.Colors[i][c] = (uint8_t)v;
        }
        Gif.Colors[i][3] = 255;
    }
    return 0;
}

static int GifReadDataByte(void)
{
    if (Gif.BlockLeft == 0) {
        int count = GifReadByte();
        if (count <= 0) {
            ShowMessage("Premature end of data in GIF, Part 3", nullptr);
            Gif.InputError = 1;
            return -1;
        }
        Gif.BlockLeft = count;
    }
    int b = GifReadByte();
    if (b < 0) {
        ShowMessage("Premature EOF in GIF, Part 3", nullptr);
        Gif.InputError = 1;
        return -1;
    }
    Gif.BlockLeft--;
    return b;
}

// Skips sub-blocks up to the zero terminator or the end of the file. 0, or 1 at the end.
static int GifSkipSubBlocks(void)
{
    for (;;) {
        int count = GifReadByte();
        if (count <= 0) return count < 0 ? 1 : 0;
        for (int i = 0; i < count; i++)
            if (GifReadByte() < 0) return 1;
    }
}

static int32_t GifReadBits(int32_t n)
{
    while (Gif.BitCount < n) {
        int b = GifReadDataByte();
        if (b < 0) return -1;
        Gif.Bits |= (uint32_t)b << Gif.BitCount;
        Gif.BitCount += 8;
    }
    int32_t value = (int32_t)(Gif.Bits & ((1u << n) - 1));
    Gif.Bits >>= n;
    Gif.BitCount -= n;
    return value;
}

// Codes come least significant bit first; the bit buffer holds up to 12 + 7 bits.
static int32_t GifReadCode(int32_t width)
{
    return GifReadBits(width);
}

// ---- Code table ----

static void GifResetTable(int32_t clear)
{
    for (int32_t c = 0; c < GIF_MAX_CODES; c++) {
        Gif.Prefix[c] = c < clear ? -1 : -2;
        Gif.Suffix[c] = Gif.First[c] = (uint8_t)(c < clear ? c : 0);
    }
    Gif.NextCode = clear + 2;
}

static void GifAddCode(int32_t code, int32_t previous, int32_t* width)
{
    if (Gif.NextCode >= GIF_MAX_CODES) return;   // the table stays frozen until a clear code
    Gif.Prefix[Gif.NextCode] = previous;
    Gif.Suffix[Gif.NextCode] = Gif.First[code];
    Gif.First[Gif.NextCode] = Gif.First[previous];
    Gif.NextCode++;
    if (Gif.NextCode == Gif.Limit && *width < 12) {
        (*width)++;
        Gif.Limit *= 2;
    }
}

// ---- Pixels ----

// Where the pixels of the current row go: the descriptor's rectangle is placed at its left
// and top position, and what falls outside the image is not stored.
static void GifStartRow(void)
{
    ImageRecord* image = Gif.Image;
    int64_t y = (int64_t)Gif.Top + Gif.Row;
    Gif.RowOut = y < image->Height && Gif.Left < image->Width ? ImagePixel(image, Gif.Left, (int32_t)y) : nullptr;
    Gif.RowLimit = Gif.RowOut ? image->Width - Gif.Left : 0;
}

// The descriptor's row is complete: on to the next row of its order.
static void GifNextRow(void)
{
    StepProgress(Gif.Row);
    Gif.Column = 0;
    if (!Gif.Interlace) {
        if (++Gif.Row >= Gif.Height) Gif.Row = 0;
    } else {
        Gif.Row += InterlaceStep[Gif.Pass];
        while (Gif.Row >= Gif.Height && Gif.Pass < 3) Gif.Row = InterlaceStart[++Gif.Pass];
        if (Gif.Row >= Gif.Height) Gif.Row = 0;
    }
    GifStartRow();
}

static void GifPutPixel(const uint8_t* rgba)
{
    if (Gif.Column < Gif.RowLimit) memcpy(Gif.RowOut + (size_t)Gif.Column * 4, rgba, 4);
    Gif.PixelsLeft--;
    if (++Gif.Column == Gif.Width) GifNextRow();
}

// The string of a defined code, through the stack, to the image: the part that fits the
// current row at a time.
static void GifOutputCode(int32_t code)
{
    int32_t depth = 0;
    for (int32_t c = code; c >= 0 && depth < GIF_MAX_CODES; c = Gif.Prefix[c]) Gif.Stack[depth++] = Gif.Suffix[c];
    while (depth > 0 && Gif.PixelsLeft > 0) {
        int32_t n = MinInt(depth, Gif.Width - Gif.Column);
        if (n > Gif.PixelsLeft) n = (int32_t)Gif.PixelsLeft;
        int32_t stored = ClampInt(Gif.RowLimit - Gif.Column, 0, n);
        for (int32_t i = 0; i < stored; i++)
            memcpy(Gif.RowOut + (size_t)(Gif.Column + i) * 4, Gif.Colors[Gif.Stack[depth - 1 - i]], 4);
        depth -= n;
        Gif.Column += n;
        Gif.PixelsLeft -= n;
        if (Gif.Column == Gif.Width) GifNextRow();
    }
}

// No pixel still to come can land in the image: the rectangle lies right of it, or the rows
// still to come of a progressive image lie below it.
static bool GifNothingLeftToStore(void)
{
    return Gif.Left >= Gif.Image->Width || (!Gif.Interlace && (int64_t)Gif.Top + Gif.Row >= Gif.Image->Height);
}

// Decodes until the end code, the last pixel that can be stored, or an input error.
static void GifDecodeImage(int32_t minCodeSize)
{
    int32_t clear = 1 << minCodeSize, end = clear + 1, width = minCodeSize + 1, previous = -1;
    Gif.Limit = 2 * clear;
    GifResetTable(clear);
    while (Gif.PixelsLeft > 0 && !Gif.InputError && !GifNothingLeftToStore()) {
        int32_t code = GifReadCode(width);
        if (code < 0) break;
        if (code == clear) {
            GifResetTable(clear);
            width = minCodeSize + 1;
            Gif.Limit = 2 * clear;
            previous = -1;
            continue;
        }
        if (code == end) break;
        // Only the code about to be defined may be used before it exists, and only after another.
        if (code > Gif.NextCode || (code == Gif.NextCode && (previous < 0 || code >= GIF_MAX_CODES)) ||
            (code < Gif.NextCode && Gif.Prefix[code] == -2)) {
            Gif.InputError = 2;
            break;
        }
        if (Gif.Prefix[code] == -2 || code == Gif.NextCode)
            GifAddCode(previous, previous, &width);
        else if (previous >= 0)
            GifAddCode(code, previous, &width);
        GifOutputCode(code);
        previous = code;
    }
    if (Gif.InputError) return;
    for (; Gif.BlockLeft > 0; Gif.BlockLeft--)
        if (GifReadByte() < 0) return;
    GifSkipSubBlocks();
}

static void GifFillBackground(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    for (int32_t y = 0; y < Gif.Image->Height; y++) {
        uint8_t* p = ImagePixel(Gif.Image, 0, y);
        for (int32_t x = 0; x < Gif.Image->Width; x++, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    }
}

// ---- Blocks ----

// The control extension after its label: block size, packed, delay, index, then whatever
// sub-blocks follow up to the terminator. 0, or 1 at the end of the file.
static int GifReadControlExt(void)
{
    GifControlExt* c = &Gif.Control;
    int size = GifReadByte();
    if (size < 0) return 1;
    uint8_t body[255] = {0};
    for (int i = 0; i < size; i++) {
        int b = GifReadByte();
        if (b < 0) return 1;
        body[i] = (uint8_t)b;
    }
    c->Introducer = 0x21;
    c->Label = 0xF9;
    c->BlockSize = (uint8_t)size;
    c->Packed = body[0];
    c->Delay = (uint16_t)(body[1] | body[2] << 8);
    c->TransparentIndex = body[3];
    c->Terminator = 0;
    if (c->Packed & 1) {
        Gif.Transparent = 1;
        Gif.Image->HasAlpha = 1;
    }
    return GifSkipSubBlocks();
}

// The image descriptor and the image. 0 decoded (also when the data broke off, after its
// message), 1 the file ended before the data, 2 the data held an undefined code.
static int GifReadImage(uint8_t backgroundIndex)
{
    Gif.Left = GifReadWord();
    Gif.Top = GifReadWord();
    Gif.Width = GifReadWord();
    Gif.Height = GifReadWord();
    int packed = GifReadByte();
    if (Gif.Left < 0 || Gif.Top < 0 || Gif.Width < 0 || Gif.Height < 0 || packed < 0) return 1;
    Gif.Interlace = (packed >> 6) & 1;
    if ((packed & 0x80) && GifReadColorTable((packed & 7) + 1)) return 1;
    int minCodeSize = GifReadByte();
    if (minCodeSize < 0) return 1;
    Gif.BlockLeft = 0;
    Gif.Row = Gif.Column = Gif.Pass = 0;
    Gif.PixelsLeft = (int64_t)Gif.Width * Gif.Height;
    // A rectangle that is the screen needs no fill first: what the data does not reach is
    // made background below.
    const uint8_t* bg = Gif.Colors[backgroundIndex];
    const uint8_t opaque[4] = {bg[0], bg[1], bg[2], 255};
    bool covers = Gif.Left == 0 && Gif.Top == 0 && Gif.Width == Gif.Image->Width && Gif.Height == Gif.Image->Height;
    if (!covers) GifFillBackground(bg[0], bg[1], bg[2], 255);
    // Pixels of the transparent index take the colour table's entry with alpha 0.
    if (Gif.Transparent) Gif.Colors[Gif.Control.TransparentIndex][3] = 0;
    GifStartRow();
    // Code sizes past 11 leave no room in a 12-bit table.
    if (minCodeSize < 1 || minCodeSize > 11)
        Gif.InputError = 2;
    else
        GifDecodeImage(minCodeSize);
    // An end code before the last pixel, or data that broke off: the rest is background.
    while (covers && Gif.PixelsLeft > 0) GifPutPixel(opaque);
    return Gif.InputError == 2 ? 2 : 0;
}

// Blocks up to the first image. 0 done (an image or a trailer), 1 the file ended before an
// image, 2 bad data.
static int GifReadBlocks(uint8_t backgroundIndex)
{
    for (;;) {
        int block = GifReadByte();
        if (block < 0) return 1;
        if (block == 0x2C) return GifReadImage(backgroundIndex);
        if (block != 0x21) return 0;
        int label = GifReadByte();
        if (label < 0) return 1;
        int rc = label == 0xF9 ? GifReadControlExt() : GifSkipSubBlocks();
        if (rc) return 1;
    }
}

// Logical screen and global table. 0, 1 the file ended, 3 not a GIF, 4 a screen side refused.
static int GifReadScreen(int32_t* width, int32_t* height)
{
    if (GifReadByte() != 'G') return 3;
    for (int i = 0; i < 5; i++)
        if (GifReadByte() < 0) return 1;
    *width = GifReadWord();
    *height = GifReadWord();
    LogPrintf("Image Width %ld %08lX Height %ld %08lX\n", (long)*width, (long)*width, (long)*height, (long)*height);
    if (*width < 0 || *height < 0) return 1;
    return *width < 1 || *height < 1 || *width > GIF_MAX_SCREEN || *height > GIF_MAX_SCREEN ? 4 : 0;
}

static int GifAllocTables(void)
{
    Gif.Prefix = (int32_t*)FileMemAlloc(GIF_MAX_CODES * sizeof(int32_t), 12002);
    Gif.Suffix = (uint8_t*)FileMemAlloc(GIF_MAX_CODES, 12003);
    Gif.First = (uint8_t*)FileMemAlloc(GIF_MAX_CODES, 12004);
    Gif.Stack = (uint8_t*)FileMemAlloc(GIF_MAX_CODES + 1, 12005);
    return Gif.Prefix && Gif.Suffix && Gif.First && Gif.Stack ? 0 : 1;
}

static void GifFreeBuffers(void)
{
    void* blocks[5] = {Gif.Buffer, Gif.Prefix, Gif.Suffix, Gif.First, Gif.Stack};
    for (void* block : blocks)
        if (block) FileMemFree(block);
    Gif.Buffer = nullptr;
    Gif.Prefix = nullptr;
    Gif.Suffix = Gif.First = Gif.Stack = nullptr;
}

// Everything after the screen size. 0 read (the image kept, perhaps after a message about
// damage); else the failure, its message shown.
static int GifReadBody(int32_t width, int32_t height)
{
    if (GifAllocTables()) {
        ShowNumberedMessage(44, 0);
        return 1;
    }
    // A size no image can have the loader says, with the file's name.
    if (LoaderRefusesSize(width, height)) return 1;
    Gif.Image = LoaderCreateImage(width, height, "igif", 0);
    if (!Gif.Image) {
        ShowMessage("Unable to allocate new image", nullptr);
        return 1;
    }
    if (ImageLock(Gif.Image)) {
        ShowNumberedMessage(27, 0);
        return 1;
    }
    int packed = GifReadByte(), background = GifReadByte(), aspect = GifReadByte();
    // Colours of a file without any colour table: index i is grey i.
    for (int i = 0; i < 256; i++) {
        Gif.Colors[i][0] = Gif.Colors[i][1] = Gif.Colors[i][2] = (uint8_t)i;
        Gif.Colors[i][3] = 255;
    }
    // A file cut before its colours end holds no picture.
    if (packed < 0 || background < 0 || aspect < 0 || ((packed & 0x80) && GifReadColorTable((packed & 7) + 1))) {
        ShowNumberedMessage(25, 0);
        return 1;
    }
    // From here on the image keeps whatever the file gives: cut before the image data, or
    // holding bad codes, the user is told and the rest stays as made or background.
    BeginProgress("Reading GIF image", height, 5);
    int rc = GifReadBlocks((uint8_t)background);
    EndProgress();
    if (rc == 1) ShowNumberedMessage(25, 0);
    if (rc == 2) ShowMessage("Invalid GIF format", nullptr);
    Gif.Image->BitsPerPixel = (uint16_t)((packed & 7) + 1);
    snprintf(Gif.Image->FormatName, sizeof Gif.Image->FormatName, "GIF");
    return 0;
}

// ---- What the file can hold ----

// The most pixels that `bytes` of LZW data can give: every code takes at least the starting
// width, and each gives at most one pixel more than the code before it, up to the table's size.
static int64_t GifMostPixels(int64_t bytes, int32_t minCodeSize)
{
    int64_t codes = bytes * 8 / (minCodeSize + 1) + 1;
    if (codes <= GIF_MAX_CODES) return codes * (codes + 1) / 2;
    return (int64_t)GIF_MAX_CODES * (GIF_MAX_CODES + 1) / 2 + (codes - GIF_MAX_CODES) * GIF_MAX_CODES;
}

// Skips the colour table a packed byte announces; 0 when the stream moved.
static int GifSkipTable(FILE* stream, int packed)
{
    return fseek(stream, (packed & 0x80) ? 3L << ((packed & 7) + 1) : 0L, SEEK_CUR);
}

// Walks from the screen to the first image's data and measures what follows against the part
// of the image's rectangle that lands on the screen: its first row, and the whole. The stream
// is put back at its start; a file without an image, or of a screen too large to be held, is
// left to the reading to judge.
static bool GifHoldsTooLittle(FILE* stream)
{
    uint8_t s[13], d[9];
    bool tooLittle = false;
    int block = EOF;
    if (fread(s, 1, 13, stream) == 13 && ImageSizeFits(s[6] | s[7] << 8, s[8] | s[9] << 8) &&
        GifSkipTable(stream, s[10]) == 0)
        block = getc(stream);
    while (block == 0x21 && getc(stream) != EOF) {
        int count;
        while ((count = getc(stream)) > 0 && fseek(stream, count, SEEK_CUR) == 0) {}
        block = count == 0 ? getc(stream) : EOF;
    }
    int minCodeSize = -1;
    if (block == 0x2C && fread(d, 1, 9, stream) == 9 && GifSkipTable(stream, d[8]) == 0) minCodeSize = getc(stream);
    if (minCodeSize >= 1 && minCodeSize <= 11) {
        int64_t width = std::min<int64_t>(d[4] | d[5] << 8, (s[6] | s[7] << 8) - (d[0] | d[1] << 8));
        int64_t height = std::min<int64_t>(d[6] | d[7] << 8, (s[8] | s[9] << 8) - (d[2] | d[3] << 8));
        int64_t held = GifMostPixels(FileLength(stream) - ftell(stream), minCodeSize);
        if (width > 0 && height > 0) tooLittle = LoaderHoldsTooLittle(held, width, width * height);
    }
    rewind(stream);
    return tooLittle;
}

ImageRecord* ReadGif(FILE* stream)
{
    if (!stream) return nullptr;
    // A few bytes that claim a large picture are refused before it is made; the loader says so.
    if (GifHoldsTooLittle(stream)) {
        LogPrintf("GIF data too short for its image\n");
        fclose(stream);
        return nullptr;
    }
    memset(&Gif, 0, sizeof Gif);
    Gif.File = stream;
    Gif.Buffer = (uint8_t*)FileMemAlloc(GIF_IO_BUFFER, 12001);
    if (!Gif.Buffer) {
        ShowNumberedMessage(43, 0);
        fclose(stream);
        return nullptr;
    }
    LogPrintf("Reading GIF image\n");
    int32_t width = 0, height = 0;
    int rc = GifReadScreen(&width, &height);
    if (rc == 3) ShowMessage("Not GIF file", nullptr);
    if (rc == 1) ShowNumberedMessage(25, 0);
    if (rc == 0) rc = GifReadBody(width, height);
    fclose(stream);
    GifFreeBuffers();
    ImageRecord* image = Gif.Image;
    Gif.Image = nullptr;
    if (rc && image) {
        ImageDestroy(image);
        image = nullptr;
    }
    if (image) ImageUnlock(image);
    return image;
}
