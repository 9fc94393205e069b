// PSD reader. Every section length is held to the file, every field of the layer section is
// read through a cursor that cannot leave it, and all channel data is placed and measured
// before the first layer image is made; a layer section that does not hold together makes
// the reader use the composite instead.
#include "imagefiles/psd.h"

#include <zlib.h>

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "layers/composite.h"
#include "layers/layermodes.h"
#include "layers/newimagewith.h"
#include "services/progress.h"

ImageRecord* (*PsdLayerImageMaker)(const NewImageRequest* request) = CreateNewImageWith;

void PsdReaderReset(void)
{
    PsdLayerImageMaker = CreateNewImageWith;
}

static int PsdSeek(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

static uint32_t PsdKey(const char* text)
{
    return (uint32_t)(uint8_t)text[0] << 24 | (uint32_t)(uint8_t)text[1] << 16 | (uint32_t)(uint8_t)text[2] << 8 |
           (uint8_t)text[3];
}

// ---- Run-length data, colour conversion, placing planes ----

uint64_t UnpackPsdRuns(const uint8_t* in, uint64_t inLength, uint8_t* out, uint64_t outLength, uint64_t* made)
{
    uint64_t i = 0, o = 0;
    while (o < outLength && i < inLength) {
        int n = (int8_t)in[i++];
        if (n >= 0) {
            uint64_t literal = (uint64_t)n + 1;
            if (literal > inLength - i) literal = inLength - i;
            uint64_t copy = literal < outLength - o ? literal : outLength - o;
            memcpy(out + o, in + i, (size_t)copy);
            o += copy;
            i += literal;
        } else if (n != -128 && i < inLength) {
            uint64_t repeat = (uint64_t)(1 - n);
            if (repeat > outLength - o) repeat = outLength - o;
            memset(out + o, in[i++], (size_t)repeat);
            o += repeat;
        }
    }
    *made = o;
    return i;
}

void PsdCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* rgb)
{
    float inkC = (float)(1.0 - c / 255.0), inkM = (float)(1.0 - m / 255.0);
    float inkY = (float)(1.0 - y / 255.0), inkK = (float)(1.0 - k / 255.0);
    float inks[3] = {inkC, inkM, inkY};
    for (int i = 0; i < 3; i++) {
        int32_t v = (int32_t)((1.0 - inks[i] - inkK) * 255.0);
        rgb[i] = (uint8_t)(v < 0 ? 0 : v);
    }
}

typedef void (*PsdPlaceFn)(const PsdPlanes* planes, const uint8_t* palette, uint8_t* rgba, int64_t count);

static void PsdPlaceGrey(const PsdPlanes* planes, const uint8_t*, uint8_t* rgba, int64_t count)
{
    const uint8_t* grey = planes->Plane[0];
    if (!grey) return;
    for (int64_t i = 0; i < count; i++, rgba += 4) rgba[0] = rgba[1] = rgba[2] = grey[i];
}

// The palette holds 256 reds, then 256 greens, then 256 blues; without one an index is a grey.
static void PsdPlaceIndexed(const PsdPlanes* planes, const uint8_t* palette, uint8_t* rgba, int64_t count)
{
    const uint8_t* index = planes->Plane[0];
    if (!index) return;
    for (int64_t i = 0; i < count; i++, rgba += 4) {
        uint8_t v = index[i];
        rgba[0] = palette ? palette[v] : v;
        rgba[1] = palette ? palette[256 + v] : v;
        rgba[2] = palette ? palette[512 + v] : v;
    }
}

static void PsdPlaceRgb(const PsdPlanes* planes, const uint8_t*, uint8_t* rgba, int64_t count)
{
    for (int c = 0; c < 3; c++) {
        const uint8_t* plane = planes->Plane[c];
        if (!plane) continue;
        for (int64_t i = 0; i < count; i++) rgba[i * 4 + c] = plane[i];
    }
}

static void PsdPlaceCmyk(const PsdPlanes* planes, const uint8_t*, uint8_t* rgba, int64_t count)
{
    const uint8_t* const* p = planes->Plane;
    if (!p[0] && !p[1] && !p[2] && !p[3]) return;
    for (int64_t i = 0; i < count; i++, rgba += 4)
        PsdCmykToRgb(p[0] ? p[0][i] : 255, p[1] ? p[1][i] : 255, p[2] ? p[2][i] : 255, p[3] ? p[3][i] : 255, rgba);
}

// ORDER: PsdColorMode
static const PsdPlaceFn PsdPlacers[PSD_MODE_CMYK + 1] = {nullptr, PsdPlaceGrey, PsdPlaceIndexed, PsdPlaceRgb,
                                                         PsdPlaceCmyk};

void PsdPlanesToPixels(const PsdPlanes* planes, int32_t mode, const uint8_t* palette, uint8_t* rgba, int64_t count)
{
    if (mode > 0 && mode <= PSD_MODE_CMYK) PsdPlacers[mode](planes, palette, rgba, count);
    const uint8_t* alpha = planes->Plane[PSD_ALPHA_PLANE];
    if (alpha)
        for (int64_t i = 0; i < count; i++) rgba[i * 4 + 3] = alpha[i];
}

// ---- Header and sections ----

static uint32_t PsdBe(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v = v << 8 | p[i];
    return v;
}

static int PsdReadFixedHeader(FILE* stream, PsdHeader* h)
{
    uint8_t b[PSD_HEADER_SIZE];
    if (FileReadExact(b, sizeof b, stream)) return 1;
    memcpy(h->Signature, b, 4);
    h->Version = (uint16_t)PsdBe(b + 4, 2);
    memcpy(h->Reserved, b + 6, 6);
    h->Channels = (uint16_t)PsdBe(b + 12, 2);
    h->Rows = PsdBe(b + 14, 4);
    h->Columns = PsdBe(b + 18, 4);
    h->Depth = (uint16_t)PsdBe(b + 22, 2);
    h->Mode = (uint16_t)PsdBe(b + 24, 2);
    return memcmp(h->Signature, "8BPS", 4) != 0 || h->Version != 1 || h->Channels == 0 ||
           h->Channels > PSD_MAX_CHANNELS;
}

// One length-prefixed section: loaded into *data under the label when asked, else passed over.
static int PsdReadSection(FILE* stream, PsdFile* f, int64_t fileBytes, const char* label, uint32_t* length,
                          uint8_t** data)
{
    uint8_t b[4];
    if (FileReadExact(b, 4, stream)) return 1;
    *length = PsdBe(b, 4);
    int64_t at = ftell(stream);
    if (at < 0 || at + *length > fileBytes) return 1;
    if (!data || *length == 0) return PsdSeek(stream, at + *length);
    if (*length > INT32_MAX) return 1;   // more than one block can hold
    *data = (uint8_t*)LabelAllocGrouped(1, (int32_t)*length, label, f->Group);
    return !*data || FileReadExact(*data, *length, stream);
}

// The header, the sections and the byte counts; leaves the stream at the pixel data.
// load 0 only checks them (the probe); a load also holds the document's size to what an
// image can be. 0, or the LoadFailureReason of a file that is not a readable PSD.
static int ReadPsdHeader(FILE* stream, PsdFile* f, int load)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    int64_t fileBytes = FileLength(stream);
    if (fileBytes < 0 || PsdReadFixedHeader(stream, &f->Header)) return LOADFAIL_NOT_THIS_TYPE;
    const PsdHeader* h = &f->Header;
    bool huge = h->Rows > INT32_MAX || h->Columns > INT32_MAX;
    if (load && (huge || LoaderRefusesSize((int32_t)h->Columns, (int32_t)h->Rows))) return LOADFAIL_TOO_LARGE;
    if (PsdReadSection(stream, f, fileBytes, "PSD-1", &f->ColorModeLength, load ? &f->ColorModeData : nullptr) ||
        PsdReadSection(stream, f, fileBytes, "PSD-2", &f->ResourceLength, load ? &f->ResourceData : nullptr) ||
        PsdReadSection(stream, f, fileBytes, "PSD-3", &f->LayerLength, load ? &f->LayerData : nullptr))
        return LOADFAIL_TRUNCATED;
    uint8_t b[2];
    if (FileReadExact(b, 2, stream)) return LOADFAIL_TRUNCATED;
    f->Compression = (uint16_t)PsdBe(b, 2);
    int64_t at = ftell(stream);
    if (f->Compression == 1) {
        int64_t counts = (int64_t)f->Header.Rows * f->Header.Channels;
        if (at < 0 || at + counts * 2 > fileBytes) return LOADFAIL_TRUNCATED;
        at += counts * 2;
        if (load) {
            f->ByteCounts = (uint16_t*)LabelAllocGrouped((int32_t)counts, 2, "PSD-4", f->Group);
            if (!f->ByteCounts) return LOADFAIL_TOO_LARGE;
            if (FileReadExact(f->ByteCounts, (uint32_t)counts * 2, stream)) return LOADFAIL_TRUNCATED;
            for (int64_t i = 0; i < counts; i++) f->ByteCounts[i] = FileSwap16(f->ByteCounts[i]);
        }
    }
    f->PixelOffset = at;
    f->PixelBytes = fileBytes - at;
    return PsdSeek(stream, at) ? LOADFAIL_TRUNCATED : 0;
}

int IsPsdFile(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return 0;
    PsdFile f;
    memset(&f, 0, sizeof f);
    f.Group = LabelGroupNew();
    int ok = ReadPsdHeader(stream, &f, 0) == 0;
    LabelGroupFree(f.Group);
    fclose(stream);
    return ok ? 1 : 0;
}

// ---- The composite ----

// What a document's composite holds: the channels used, and whether the last one is alpha.
struct PsdClass {
    uint16_t Mode;
    uint16_t Channels;   // 0: any count
    int32_t Used;
    int32_t HasAlpha;
};
static const PsdClass PsdClasses[] = {
    // Mode             Channels Used HasAlpha
    {PSD_MODE_GREY,     1,       1,   0},
    {PSD_MODE_GREY,     2,       2,   1},
    {PSD_MODE_INDEXED,  0,       1,   0},
    {PSD_MODE_RGB,      3,       3,   0},
    {PSD_MODE_RGB,      4,       4,   1},
    {PSD_MODE_CMYK,     4,       4,   0},
    {PSD_MODE_CMYK,     5,       5,   1},
};

static bool PsdHasSize(const PsdHeader* h)
{
    return h->Rows != 0 && h->Columns != 0 && h->Rows <= INT32_MAX && h->Columns <= INT32_MAX;
}

static const PsdClass* PsdClassify(const PsdHeader* h)
{
    if (h->Depth != 8 || !PsdHasSize(h)) return nullptr;
    for (const PsdClass& c : PsdClasses)
        if (c.Mode == h->Mode && (c.Channels == 0 || c.Channels == h->Channels)) return &c;
    return nullptr;
}

// The kind of a document the reader does not read, as the user is told it: "16-bit RGB PSD",
// "1-bit bitmap PSD", "8-bit grey PSD of 3 channels", "8-bit RGB PSD, zlib-compressed".
static void PsdKindName(const PsdFile* f, char* out, size_t size)
{
    static const char* const modes[] = {"bitmap", "grey", "indexed", "RGB", "CMYK", "", "", "multichannel",
                                        "duotone", "Lab"};
    const PsdHeader* h = &f->Header;
    char other[24];
    const char* mode = h->Mode < sizeof modes / sizeof modes[0] ? modes[h->Mode] : "";
    if (!*mode) {
        snprintf(other, sizeof other, "mode %u", (unsigned)h->Mode);
        mode = other;
    }
    int n = snprintf(out, size, "%u-bit %s PSD", (unsigned)h->Depth, mode);
    if (n < 0 || (size_t)n >= size) return;
    if (PsdClassify(h))
        snprintf(out + n, size - (size_t)n, f->Compression == 2 || f->Compression == 3 ? ", zlib-compressed"
                                                                                        : ", compression %u",
                 (unsigned)f->Compression);
    else if (h->Depth == 8 && h->Mode >= PSD_MODE_GREY && h->Mode <= PSD_MODE_CMYK)
        snprintf(out + n, size - (size_t)n, " of %u channels", (unsigned)h->Channels);
}

// A document of a kind the reader does not read: message 18 naming the kind, then the file, as
// the format modules name theirs. Nothing is said while thumbnails are made.
static void PsdRefuseKind(const PsdFile* f, const char* path, int32_t thumbing)
{
    if (thumbing) {
        LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
        return;
    }
    char kind[64], detail[QV_MAX_PATH + 80];
    PsdKindName(f, kind, sizeof kind);
    snprintf(detail, sizeof detail, "%s: %s", kind, path);
    ShowNumberedMessage2(18, 0, detail);
}

static const uint8_t* PsdPalette(const PsdFile* f)
{
    return f->ColorModeData && f->ColorModeLength >= 768 ? f->ColorModeData : nullptr;
}

// Used channel c of the composite as a plane index: the last one of an alpha class is alpha.
static int PsdCompositePlane(const PsdClass* cls, int32_t c)
{
    return cls->HasAlpha && c == cls->Used - 1 ? PSD_ALPHA_PLANE : c;
}

// Raw: the used planes lie one after the other at the start of the data.
static int PsdReadRawPlanes(FILE* stream, const PsdClass* cls, uint8_t** planes, int64_t pixels)
{
    for (int32_t c = 0; c < cls->Used; c++)
        if (FileReadExact(planes[c], (uint32_t)pixels, stream)) return 1;
    return 0;
}

// The run-length bytes of the used channels, by their byte counts.
static int64_t PsdRunBytes(const PsdFile* f, const PsdClass* cls)
{
    int64_t need = 0;
    for (int64_t i = 0; i < (int64_t)f->Header.Rows * cls->Used; i++) need += f->ByteCounts[i];
    return need;
}

// The used channels' samples, held at INT64_MAX: a header's sizes may need more than 64 bits.
static int64_t PsdSamples(const PsdClass* cls, int64_t pixels)
{
    return cls->Used > 0 && pixels > INT64_MAX / cls->Used ? INT64_MAX : cls->Used * pixels;
}

// Whether the pixel data can hold the composite: every byte of it raw, or when packed at
// least the counted bytes, each pair of which makes at most 128 samples.
static int PsdCompositeFits(const PsdFile* f, const PsdClass* cls, int64_t pixels)
{
    if (f->Compression == 0) return PsdSamples(cls, pixels) <= f->PixelBytes;
    int64_t need = PsdRunBytes(f, cls);
    return need <= f->PixelBytes && need * 64 >= PsdSamples(cls, pixels);
}

// Run-length: channel c starts after the byte counts of all rows of the channels before it.
static int PsdReadRunPlanes(FILE* stream, PsdFile* f, const PsdClass* cls, uint8_t** planes, int64_t pixels)
{
    int64_t rows = f->Header.Rows, need = PsdRunBytes(f, cls);
    uint8_t* data = (uint8_t*)LabelAllocGrouped(1, (int32_t)(need ? need : 1), "PSD-5", f->Group);
    if (!data || FileReadExact(data, (uint32_t)need, stream)) return 1;
    int64_t start = 0;
    for (int32_t c = 0; c < cls->Used; c++) {
        uint64_t made;
        UnpackPsdRuns(data + start, (uint64_t)(need - start), planes[c], (uint64_t)pixels, &made);
        if ((int64_t)made != pixels) {
            LoaderNoteFailure(LOADFAIL_OVERRUN);
            return 1;
        }
        for (int64_t r = 0; r < rows; r++) start += f->ByteCounts[c * rows + r];
    }
    return 0;
}

static void PsdPlaceComposite(const PsdFile* f, const PsdClass* cls, uint8_t** planes, ImageRecord* image)
{
    int32_t width = image->Width;
    for (int32_t y = 0; y < image->Height; y++) {
        LoaderProgressStep(y);
        PsdPlanes row;
        memset(&row, 0, sizeof row);
        for (int32_t c = 0; c < cls->Used; c++) row.Plane[PsdCompositePlane(cls, c)] = planes[c] + (int64_t)y * width;
        uint8_t* pixels = ImagePixel(image, 0, y);
        PsdPlanesToPixels(&row, f->Header.Mode, PsdPalette(f), pixels, width);
        // The transparent index of an indexed document: its pixels are clear.
        for (int32_t x = 0; f->TransparentIndex >= 0 && x < width; x++)
            if (row.Plane[0][x] == f->TransparentIndex) pixels[x * 4 + 3] = 0;
    }
}

// The composite at the end of the file against the document its header claims, before any
// picture is made, layered or not: a few bytes never cost a document of gigabytes.
static bool PsdHoldsTooLittle(const PsdFile* f, const PsdClass* cls)
{
    int64_t width = f->Header.Columns, rows = f->Header.Rows;
    if (f->Compression > 1) return false;
    int64_t row = f->Compression == 0 ? width : (width + 127) / 128 * 2;
    int64_t picture = f->Compression == 0 ? PsdSamples(cls, width * rows) : row * rows * cls->Used;
    return LoaderHoldsTooLittle(f->PixelBytes, row, picture);
}

static ImageRecord* PsdReadComposite(FILE* stream, PsdFile* f, const PsdClass* cls)
{
    int64_t pixels = (int64_t)f->Header.Columns * f->Header.Rows;
    if (f->Compression > 1 || !PsdCompositeFits(f, cls, pixels)) {
        LoaderNoteFailure(f->Compression > 1 ? LOADFAIL_NOT_THIS_TYPE : LOADFAIL_TRUNCATED);
        return nullptr;
    }
    ImageRecord* image = LoaderCreateImage((int32_t)f->Header.Columns, (int32_t)f->Header.Rows, "PSD", 0);
    if (!image) return nullptr;
    uint8_t* planes[PSD_PLANES] = {nullptr};
    int failed = ImageLock(image);
    for (int32_t c = 0; c < cls->Used && !failed; c++) {
        planes[c] = (uint8_t*)LabelAllocGrouped(1, (int32_t)pixels, "PSD-7", f->Group);
        failed = !planes[c];
    }
    if (!failed) {
        bool alpha = cls->HasAlpha || f->TransparentIndex >= 0;
        image->BitsPerPixel = alpha ? 32 : 24;
        image->HasAlpha = alpha ? 1 : 0;
        const uint8_t* palette = PsdPalette(f);
        if (f->Header.Mode == PSD_MODE_INDEXED && palette) {
            memcpy(image->PaletteRed, palette, 256);
            memcpy(image->PaletteGreen, palette + 256, 256);
            memcpy(image->PaletteBlue, palette + 512, 256);
        }
        LoaderProgressBegin("Loading FLAT Photoshop", image->Height, 5);
        failed = f->Compression == 1 ? PsdReadRunPlanes(stream, f, cls, planes, pixels)
                                     : PsdReadRawPlanes(stream, cls, planes, pixels);
        if (!failed) PsdPlaceComposite(f, cls, planes, image);
        EndProgress();
    }
    if (failed) {
        ImageDestroy(image);
        return nullptr;
    }
    ImageUnlock(image);
    return image;
}

// ---- The layer section ----

// A bounded big-endian reader over an in-memory section: past the end it gives 0 and fails.
struct PsdCursor {
    const uint8_t* Data;
    uint64_t Size;
    uint64_t Pos;
    int Failed;
};

static uint32_t PsdGet(PsdCursor* c, int bytes)
{
    if (c->Failed || (uint64_t)bytes > c->Size - c->Pos) {
        c->Failed = 1;
        return 0;
    }
    uint32_t v = PsdBe(c->Data + c->Pos, bytes);
    c->Pos += (uint64_t)bytes;
    return v;
}

static void PsdSkip(PsdCursor* c, uint64_t bytes)
{
    if (c->Failed || bytes > c->Size - c->Pos)
        c->Failed = 1;
    else
        c->Pos += bytes;
}

uint32_t ReadLayerName(const uint8_t* text, uint32_t available, char* out)
{
    out[0] = 0;
    if (available < 1 || (uint32_t)text[0] + 1 > available) return 0;
    uint32_t length = text[0];
    memcpy(out, text + 1, length);
    out[length] = 0;
    uint32_t padded = (length + 1 + 3) & ~3u;
    return padded < available ? padded : available;
}

struct PsdBlendRow {
    char Key[5];
    int32_t Mode;   // LayerTransferMode
};
static const PsdBlendRow PsdBlendRows[] = {
    {"norm", LAYER_MODE_NORMAL},   {"mul ", LAYER_MODE_MULTIPLY},   {"diff", LAYER_MODE_ABSOLUTE_DIFFERENCE},
    {"dark", LAYER_MODE_DARKEN},   {"hue ", LAYER_MODE_COLOR},      {"colr", LAYER_MODE_SATURATED_COLOR},
    {"lum ", LAYER_MODE_MONOCHROME}, {"scrn", LAYER_MODE_SCREEN},   {"over", LAYER_MODE_OVERLAY},
    {"hLit", LAYER_MODE_HARD_LIGHT}, {"lite", LAYER_MODE_LIGHTEN},  {"sat ", LAYER_MODE_SATURATION},
    {"sLit", LAYER_MODE_SOFT_LIGHT}, {"diss", LAYER_MODE_DISSOLVE},
};

int32_t PsdBlendMode(uint32_t key)
{
    for (const PsdBlendRow& row : PsdBlendRows)
        if (PsdKey(row.Key) == key) return row.Mode;
    return -1;
}

// Mask data: a 20-byte block holds the mask's rectangle and flags; others are passed over.
static void PsdParseMask(PsdCursor* c, PsdLayerRecord* r)
{
    uint32_t length = PsdGet(c, 4);
    if (length != 20) {
        PsdSkip(c, length);
        return;
    }
    r->MaskTop = (int32_t)PsdGet(c, 4);
    r->MaskLeft = (int32_t)PsdGet(c, 4);
    r->MaskBottom = (int32_t)PsdGet(c, 4);
    r->MaskRight = (int32_t)PsdGet(c, 4);
    PsdGet(c, 1);
    r->MaskFlags = (uint8_t)PsdGet(c, 1);
    PsdSkip(c, 2);
}

// The keys of the additional blocks that make a layer an adjustment or fill layer, which holds
// settings for the layers below it rather than pixels of its own.
static const char PsdAdjustmentKeys[][5] = {"SoCo", "GdFl", "PtFl", "brit", "levl", "curv", "expA",
                                            "vibA", "hue ", "hue2", "blnc", "blwh", "phfl", "mixr",
                                            "clrL", "nvrt", "post", "thrs", "grdm", "selc"};

// Whether the additional blocks at data (size bytes to the record's end: "8BIM" or "8B64", a
// key, a 32-bit length and the data, padded to an even size) hold an adjustment key. Blocks
// of other keys (a Unicode name, layer effects, a text layer's type) are passed over; the walk
// ends at what is not a block.
static bool PsdHasAdjustmentBlock(const uint8_t* data, uint64_t size)
{
    PsdCursor c = {data, size, 0, 0};
    while (c.Size - c.Pos >= 12) {
        uint32_t signature = PsdGet(&c, 4), key = PsdGet(&c, 4), length = PsdGet(&c, 4);
        if (signature != PsdKey("8BIM") && signature != PsdKey("8B64")) return false;
        for (const char* adjustment : PsdAdjustmentKeys)
            if (key == PsdKey(adjustment)) return true;
        PsdSkip(&c, (uint64_t)length + (length & 1));
        if (c.Failed) return false;
    }
    return false;
}

// The image resources' transparent index of an indexed document, or -1.
static int32_t PsdTransparentIndex(const PsdFile* f)
{
    if (!f->ResourceData || f->Header.Mode != PSD_MODE_INDEXED) return -1;
    PsdCursor c = {f->ResourceData, f->ResourceLength, 0, 0};
    while (c.Size - c.Pos >= 12) {
        if (PsdGet(&c, 4) != PsdKey("8BIM")) return -1;
        uint32_t id = PsdGet(&c, 2), name = PsdGet(&c, 1);
        PsdSkip(&c, name + ((name + 1) & 1));   // the name, its length byte with it padded to an even size
        uint32_t length = PsdGet(&c, 4);
        if (c.Failed || length > c.Size - c.Pos) return -1;
        if (id == PSD_RESOURCE_TRANSPARENT_INDEX && length >= 2) {
            uint32_t index = PsdBe(c.Data + c.Pos, 2);
            return index < 256 ? (int32_t)index : -1;
        }
        PsdSkip(&c, (uint64_t)length + (length & 1));
    }
    return -1;
}

// One layer record. 0, or 1 to give the layered reading up.
static int PsdParseRecord(PsdCursor* c, PsdLayerRecord* r)
{
    r->Top = (int32_t)PsdGet(c, 4);
    r->Left = (int32_t)PsdGet(c, 4);
    r->Bottom = (int32_t)PsdGet(c, 4);
    r->Right = (int32_t)PsdGet(c, 4);
    r->ChannelCount = (uint16_t)PsdGet(c, 2);
    if (r->ChannelCount > PSD_MAX_LAYER_CHANNELS) return 1;
    for (int k = 0; k < r->ChannelCount; k++) {
        r->Channels[k].Id = (int16_t)PsdGet(c, 2);
        r->Channels[k].Length = PsdGet(c, 4);
    }
    if (PsdGet(c, 4) != PsdKey("8BIM")) return 1;
    r->BlendKey = PsdGet(c, 4);
    r->Opacity = (uint8_t)PsdGet(c, 1);
    r->Clipping = (uint8_t)PsdGet(c, 1);
    r->Flags = (uint8_t)PsdGet(c, 1);
    PsdGet(c, 1);
    r->ExtraLength = PsdGet(c, 4);
    uint64_t end = c->Pos + r->ExtraLength;
    if (c->Failed || r->ExtraLength > c->Size - c->Pos) return 1;
    PsdParseMask(c, r);
    PsdSkip(c, PsdGet(c, 4));   // blending ranges
    if (c->Failed || c->Pos > end) return 1;
    uint32_t taken = ReadLayerName(c->Data + c->Pos, (uint32_t)(end - c->Pos), r->Name);
    if (!taken) return 1;
    c->Pos += taken;
    r->Adjustment = PsdHasAdjustmentBlock(c->Data + c->Pos, end - c->Pos);
    c->Pos = end;
    return c->Failed;
}

static int64_t PsdLayerWidth(const PsdLayerRecord* r)
{
    return r->Adjustment ? (int64_t)r->MaskRight - r->MaskLeft : (int64_t)r->Right - r->Left;
}

static int64_t PsdLayerHeight(const PsdLayerRecord* r)
{
    return r->Adjustment ? (int64_t)r->MaskBottom - r->MaskTop : (int64_t)r->Bottom - r->Top;
}

// zlib data inflated into out, or only measured when out is null: 0 when the stream ends
// after exactly outLength bytes. A stream that runs on past them, breaks off or is damaged is
// not the plane the record describes.
static int PsdInflate(const uint8_t* in, uint32_t inLength, uint8_t* out, uint64_t outLength)
{
    z_stream z;
    memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return 1;
    z.next_in = (Bytef*)in;
    z.avail_in = inLength;
    uint8_t scratch[16384];
    uint64_t made = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        uint8_t* to = scratch;
        uint64_t room = sizeof scratch;
        if (out && made < outLength) {
            to = out + made;
            room = outLength - made < (1u << 30) ? outLength - made : (1u << 30);
        }
        z.next_out = to;
        z.avail_out = (uInt)room;
        rc = inflate(&z, Z_NO_FLUSH);
        made += room - z.avail_out;
        if (made > outLength) rc = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && made == outLength ? 0 : 1;
}

// Each row of a predicted plane holds the differences of its bytes: add them up again.
static void PsdUndoPrediction(uint8_t* plane, int64_t width, int64_t height)
{
    for (int64_t y = 0; y < height; y++) {
        uint8_t* row = plane + y * width;
        for (int64_t x = 1; x < width; x++) row[x] = (uint8_t)(row[x] + row[x - 1]);
    }
}

// A channel whose data is too short for its rectangle cannot be what the record says; zlib
// data is inflated once here to be sure it makes the whole plane, and no more.
static int PsdChannelFits(const PsdFile* f, const PsdLayerChannel* ch, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return 1;
    // No picture can hold such a plane: its layer is dropped later, and nothing is inflated for it.
    if (!ImageSizeFits((int32_t)width, (int32_t)height)) return 1;
    if (ch->Length < 2) return 0;
    int64_t data = (int64_t)ch->Length - 2;
    uint32_t code = PsdBe(f->LayerData + ch->Offset, 2);
    if (code == PSD_CODING_RAW) return data >= width * height;
    if (code == PSD_CODING_RUNS) return data >= height * (2 + 2 * ((width + 127) / 128));
    if (code != PSD_CODING_ZIP && code != PSD_CODING_ZIP_PREDICTED) return 0;   // a coding we do not read
    // zlib makes at most 1032 bytes of one: a larger plane is refused before any inflating.
    if (data < 1 || width * height / 1032 > data) return 0;
    return PsdInflate(f->LayerData + ch->Offset + 2, (uint32_t)data, nullptr, (uint64_t)(width * height)) == 0;
}

// The data of every channel after the last record: placed and measured against the section.
static int PsdPlaceChannelData(const PsdFile* f, PsdLayerRecord* records, int32_t count, uint64_t at)
{
    for (int32_t i = 0; i < count; i++) {
        PsdLayerRecord* r = &records[i];
        for (int k = 0; k < r->ChannelCount; k++) {
            PsdLayerChannel* ch = &r->Channels[k];
            if (ch->Length > f->LayerLength - at) return 1;
            ch->Offset = (uint32_t)at;
            at += ch->Length;
            bool mask = ch->Id == -2;
            int64_t w = mask ? (int64_t)r->MaskRight - r->MaskLeft : PsdLayerWidth(r);
            int64_t h = mask ? (int64_t)r->MaskBottom - r->MaskTop : PsdLayerHeight(r);
            if (!r->Adjustment && ch->Id >= -2 && !PsdChannelFits(f, ch, w, h)) return 1;
        }
    }
    return 0;
}

// The layer records of the section. 0 with *records and *count set; 1 when there are none or
// the section does not hold together.
static int PsdParseLayers(PsdFile* f, PsdLayerRecord** records, int32_t* count)
{
    if (!f->LayerData) return 1;
    PsdCursor c = {f->LayerData, f->LayerLength, 0, 0};
    if (PsdGet(&c, 4) == 0) return 1;
    int32_t n = (int16_t)PsdGet(&c, 2);
    if (n < 0) n = -n;
    if (c.Failed || n < 1 || (uint64_t)n * 46 > c.Size - c.Pos) return 1;
    *records = (PsdLayerRecord*)LabelAllocGrouped(n, (int32_t)sizeof(PsdLayerRecord), "PSDL-1", f->Group);
    if (!*records) return 1;
    for (int32_t i = 0; i < n; i++)
        if (PsdParseRecord(&c, &(*records)[i])) return 1;
    *count = n;
    return PsdPlaceChannelData(f, *records, n, c.Pos);
}

// ---- The layered image ----

struct PsdLayerJob {
    PsdFile* File;
    ImageRecord* Master;
    int16_t Number;   // LayerNumber of the next layer image
};

// One channel into a plane of width x height bytes. 0, or 1 when its data cannot be decoded.
static int PsdDecodeChannel(const PsdFile* f, const PsdLayerChannel* ch, int64_t width, int64_t height, uint8_t* out)
{
    if (ch->Length < 2) return 1;
    const uint8_t* in = f->LayerData + ch->Offset + 2;
    uint64_t left = ch->Length - 2;
    uint32_t code = PsdBe(in - 2, 2);
    if (code == PSD_CODING_RAW) {
        memcpy(out, in, (size_t)(width * height));
        return 0;
    }
    if (code == PSD_CODING_ZIP || code == PSD_CODING_ZIP_PREDICTED) {
        if (PsdInflate(in, (uint32_t)left, out, (uint64_t)(width * height))) return 1;
        if (code == PSD_CODING_ZIP_PREDICTED) PsdUndoPrediction(out, width, height);
        return 0;
    }
    if (code != PSD_CODING_RUNS || left < (uint64_t)height * 2) return 1;
    in += height * 2;
    left -= (uint64_t)height * 2;
    for (int64_t y = 0; y < height; y++) {
        uint64_t made, taken = UnpackPsdRuns(in, left, out + y * width, (uint64_t)width, &made);
        in += taken;
        left -= taken;
    }
    return 0;
}

static uint8_t* PsdChannelPlane(const PsdLayerJob* job, const PsdLayerChannel* ch, int64_t width, int64_t height)
{
    // The plane's size is the file's: one no picture could hold is refused before its bytes are
    // counted in 32 bits.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX ||
        !ImageSizeFits((int32_t)width, (int32_t)height))
        return nullptr;
    uint8_t* plane = (uint8_t*)LabelAllocGrouped(1, (int32_t)(width * height), "psdchanbuf", job->File->Group);
    if (plane && PsdDecodeChannel(job->File, ch, width, height, plane)) {
        LabelFreeGrouped(plane);
        plane = nullptr;
    }
    return plane;
}

// A new layer image entered at the front of the master's list; null when none was made.
static ImageRecord* PsdNewLayer(PsdLayerJob* job, int64_t width, int64_t height, const char* name)
{
    if (LoaderMaxPixels > 0 && width * height > LoaderMaxPixels) return nullptr;
    ListNode* node = ListInsertNewNode(job->Master->Layers, nullptr);
    if (!node) return nullptr;
    NewImageRequest request = {(int32_t)width, (int32_t)height, 72, 72, 1, name};
    ImageRecord* layer = PsdLayerImageMaker(&request);
    if (!layer || ImageLock(layer)) {
        ListRemoveNode(node);
        return nullptr;
    }
    ImageRecord* master = job->Master;
    node->Data = (uintptr_t)layer;
    layer->IsLayer = 1;
    layer->LayerNumber = job->Number++;
    layer->XResNum = master->XResNum, layer->XResDen = master->XResDen;
    layer->YResNum = master->YResNum, layer->YResDen = master->YResDen;
    layer->HasAlpha = 1;
    layer->Master = master;
    layer->Opacity = 100;
    layer->Factor = 100;
    layer->ChangeCount = 0;
    memcpy(layer->MasterName, master->MasterName, sizeof layer->MasterName);
    master->LayersChanged = 1;
    return layer;
}

static void PsdLayerDone(ImageRecord* layer)
{
    ImageUnlock(layer);
    RedrawLayeredImageViews(layer);
}

// A user mask becomes a grey layer of its own in front of its owner; dropped when it cannot.
static void PsdMakeMaskLayer(PsdLayerJob* job, const PsdLayerRecord* r, const PsdLayerChannel* ch, ImageRecord* owner)
{
    int64_t width = (int64_t)r->MaskRight - r->MaskLeft, height = (int64_t)r->MaskBottom - r->MaskTop;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return;
    uint8_t* plane = PsdChannelPlane(job, ch, width, height);
    ImageRecord* mask = plane ? PsdNewLayer(job, width, height, "PSD_Blend") : nullptr;
    if (mask) {
        mask->OffsetX = r->MaskLeft - owner->OffsetX;
        mask->OffsetY = r->MaskTop - owner->OffsetY;
        mask->Flags = LayerLocalStack;
        if (!(r->MaskFlags & 2) && (owner->Flags & LayerVisible)) mask->Flags |= LayerVisible;
        mask->TransferMode = (r->MaskFlags & 4) ? LAYER_MODE_INVERTED_GREY_MASK : LAYER_MODE_GREY_MASK;
        for (int64_t i = 0; i < width * height; i++) {
            uint8_t* p = mask->Pixels + i * 4;
            p[0] = p[1] = p[2] = plane[i];
            p[3] = 255;
        }
        PsdLayerDone(mask);
    }
    if (plane) LabelFreeGrouped(plane);
}

// Where a layer channel goes in the document's mode: a colour plane, alpha, or nowhere (-1).
static int PsdLayerPlane(int32_t mode, int16_t id)
{
    if (id == -1) return PSD_ALPHA_PLANE;
    int colours = mode == PSD_MODE_RGB ? 3 : mode == PSD_MODE_CMYK ? 4 : 1;
    return id >= 0 && id < colours ? id : -1;
}

static void PsdStartPixels(ImageRecord* layer, int channels)
{
    int64_t count = (int64_t)layer->Width * layer->Height;
    for (int64_t i = 0; i < count && channels != 2; i++) {
        uint8_t* p = layer->Pixels + i * 4;
        if (channels == 0) p[0] = p[1] = p[2] = 255;
        p[3] = 255;
    }
}

static void PsdFillLayer(PsdLayerJob* job, const PsdLayerRecord* r, ImageRecord* layer, int channels)
{
    PsdPlanes planes;
    uint8_t* owned[PSD_PLANES] = {nullptr};
    memset(&planes, 0, sizeof planes);
    for (int k = 0; k < channels; k++) {
        const PsdLayerChannel* ch = &r->Channels[k];
        if (r->Adjustment) continue;
        if (ch->Id == -2) {
            PsdMakeMaskLayer(job, r, ch, layer);
            continue;
        }
        int plane = PsdLayerPlane(job->File->Header.Mode, ch->Id);
        if (plane < 0 || owned[plane]) continue;
        owned[plane] = PsdChannelPlane(job, ch, layer->Width, layer->Height);
        planes.Plane[plane] = owned[plane];
    }
    PsdPlanesToPixels(&planes, job->File->Header.Mode, PsdPalette(job->File), layer->Pixels,
                      (int64_t)layer->Width * layer->Height);
    for (uint8_t* plane : owned)
        if (plane) LabelFreeGrouped(plane);
}

// One PSD layer. 0, or 1 when its image could not be made.
static int PsdMakeLayer(PsdLayerJob* job, const PsdLayerRecord* r)
{
    int64_t width = PsdLayerWidth(r), height = PsdLayerHeight(r);
    int channels = r->ChannelCount;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        width = job->Master->Width;
        height = job->Master->Height;
        channels = 0;
    }
    ImageRecord* layer = PsdNewLayer(job, width, height, r->Name);
    if (!layer) return 1;
    layer->BitsPerPixel = 24;
    layer->OffsetX = r->Left;
    layer->OffsetY = r->Top;
    layer->Flags = !(r->Flags & 2) && !r->Adjustment ? (uint32_t)LayerVisible : 0u;
    int32_t mode = PsdBlendMode(r->BlendKey);
    if (mode >= 0) layer->TransferMode = mode;
    layer->Opacity = r->Opacity * 100 / 255;
    PsdStartPixels(layer, channels);
    PsdFillLayer(job, r, layer, channels);
    PsdLayerDone(layer);
    return 0;
}

static ImageRecord* PsdReadLayered(PsdFile* f, const PsdLayerRecord* records, int32_t count, const char* name)
{
    ImageRecord* master = LoaderCreateImage((int32_t)f->Header.Columns, (int32_t)f->Header.Rows, "PSD", 0);
    if (!master) return nullptr;
    snprintf(master->FormatName, sizeof master->FormatName, "ELF");
    master->LayerNumber = (int16_t)count;
    master->XResNum = master->YResNum = 72;
    master->XResDen = master->YResDen = 1;
    master->IsMaster = 1;
    master->IsLayer = 0;
    master->BitsPerPixel = 24;
    master->HasAlpha = 1;
    master->ChangeCount = 0;
    snprintf(master->MasterName, sizeof master->MasterName, "%s", name ? name : "");
    if (ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0)) {
        ImageDestroy(master);
        return nullptr;
    }
    PsdLayerJob job = {f, master, 0};
    for (int32_t i = 0; i < count; i++)
        if (PsdMakeLayer(&job, &records[i])) {
            ImageDestroy(master);
            return nullptr;
        }
    return master;
}

ImageRecord* ReadPsd(const char* path, int32_t thumbing, char* name)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return nullptr;
    PsdFile f;
    memset(&f, 0, sizeof f);
    f.Group = LabelGroupNew();
    ImageRecord* image = nullptr;
    int reason = ReadPsdHeader(stream, &f, 1);
    const PsdClass* cls = reason == 0 ? PsdClassify(&f.Header) : nullptr;
    if (reason == 0 && !cls && PsdHasSize(&f.Header))
        PsdRefuseKind(&f, path, thumbing);
    else
        LoaderNoteFailure(reason ? reason : cls ? LOADFAIL_UNKNOWN : LOADFAIL_NOT_THIS_TYPE);
    if (cls && PsdHoldsTooLittle(&f, cls)) cls = nullptr;
    f.TransparentIndex = PsdTransparentIndex(&f);
    PsdLayerRecord* records = nullptr;
    int32_t count = 0;
    if (cls && !thumbing && PsdParseLayers(&f, &records, &count) == 0)
        image = PsdReadLayered(&f, records, count, name);
    else if (cls && f.Compression > 1)
        PsdRefuseKind(&f, path, thumbing);
    else if (cls)
        image = PsdReadComposite(stream, &f, cls);
    LabelGroupFree(f.Group);
    fclose(stream);
    return image;
}
