// Windows and OS/2 bitmaps: the reader takes 1, 4, 8, 16, 24 and 32 bits, uncompressed or
// run-length coded at 4 and 8 bits, bottom-up or top-down, with or without bit-field masks;
// the writer stores bottom-up Windows bitmaps at 1, 4, 8, 24 or 32 bits.
#include <cstddef>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/streams.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"


// File header and information header, little-endian:
//
//   0   2  Type             "BM"
//   2   4  FileSize
//   6   2  Reserved1
//   8   2  Reserved2
//  10   4  DataOffset       start of the pixel rows
//  14   4  Size             12: OS/2 core header; 40, 52, 56, 108, 124: Windows header;
//                           64: OS/2 2.x header, laid out as the Windows one up to 54
//  18   4  Width            signed                 | OS/2: 18 2 Width, 20 2 Height,
//  22   4  Height           signed, < 0 top-down   |       22 2 Planes, 24 2 Bits
//  26   2  Planes
//  28   2  Bits             1, 4, 8, 16, 24, 32
//  30   4  Compression      0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
//  34   4  ImageSize        not trusted: decoding needs row bytes x height
//  38   4  XPelsPerMeter
//  42   4  YPelsPerMeter
//  46   4  ColorsUsed
//  50   4  ColorsImportant
//  54  12  red, green, blue masks (bit fields; inside the header from size 52 on)
//  66   4  alpha mask (size 56 and above, or compression 6)
struct BmpHeader {
    uint16_t Type;
    uint32_t FileSize;
    uint16_t Reserved1;
    uint16_t Reserved2;
    uint32_t DataOffset;
    uint32_t Size;
    int32_t Width;
    int32_t Height;
    uint16_t Planes;
    uint16_t Bits;
    uint32_t Compression;
    uint32_t ImageSize;
    int32_t XPelsPerMeter;
    int32_t YPelsPerMeter;
    uint32_t ColorsUsed;
    uint32_t ColorsImportant;
};

struct BmpField {
    uint8_t Bytes;
    uint8_t Offset;   // in BmpHeader
};

#define BMP_FIELD(bytes, name) {bytes, (uint8_t)offsetof(BmpHeader, name)}
// ORDER: the byte layout above. The file header, the Windows header after its Size, the
// OS/2 header after its Size.
static const BmpField FileHeaderFields[] = {BMP_FIELD(2, Type), BMP_FIELD(4, FileSize), BMP_FIELD(2, Reserved1),
                                            BMP_FIELD(2, Reserved2), BMP_FIELD(4, DataOffset)};
static const BmpField InfoFields[] = {BMP_FIELD(4, Size),          BMP_FIELD(4, Width),         BMP_FIELD(4, Height),
                                      BMP_FIELD(2, Planes),        BMP_FIELD(2, Bits),          BMP_FIELD(4, Compression),
                                      BMP_FIELD(4, ImageSize),     BMP_FIELD(4, XPelsPerMeter), BMP_FIELD(4, YPelsPerMeter),
                                      BMP_FIELD(4, ColorsUsed),    BMP_FIELD(4, ColorsImportant)};
static const BmpField CoreFields[] = {BMP_FIELD(4, Size), BMP_FIELD(2, Width), BMP_FIELD(2, Height),
                                      BMP_FIELD(2, Planes), BMP_FIELD(2, Bits)};
#undef BMP_FIELD

enum {
    BMP_FILE_HEADER_BYTES = 14,
    BMP_INFO_BYTES = 40,
    BMP_CORE_BYTES = 12,
    BMP_MAX_SIDE = 40000,
    BMP_READ_BLOCK = 16384,
    BMP_RLE8 = 1,
    BMP_RLE4 = 2,
    BMP_BITFIELDS = 3,
    BMP_ALPHABITFIELDS = 6
};

// 0 when every field arrived; fields of 2 bytes land in 16 bits, of 4 in 32 (the OS/2 core
// header's 16-bit sizes are widened into the 32-bit Width and Height).
static int ReadFields(FILE* stream, const BmpField* fields, int count, BmpHeader* header)
{
    uint8_t* base = (uint8_t*)header;
    for (int i = 0; i < count; i++) {
        uint8_t raw[4];
        if (FileReadExact(raw, fields[i].Bytes, stream)) return 1;
        uint32_t value = raw[0] | (uint32_t)raw[1] << 8;
        if (fields[i].Bytes == 4) value |= (uint32_t)raw[2] << 16 | (uint32_t)raw[3] << 24;
        bool wide = fields[i].Offset == offsetof(BmpHeader, Width) || fields[i].Offset == offsetof(BmpHeader, Height) ||
                    fields[i].Bytes == 4;
        if (wide) memcpy(base + fields[i].Offset, &value, 4);
        else {
            uint16_t narrow = (uint16_t)value;
            memcpy(base + fields[i].Offset, &narrow, 2);
        }
    }
    return 0;
}

static int WriteFields(FILE* stream, const BmpField* fields, int count, const BmpHeader* header)
{
    const uint8_t* base = (const uint8_t*)header;
    for (int i = 0; i < count; i++) {
        if (fields[i].Bytes == 4) {
            uint32_t value;
            memcpy(&value, base + fields[i].Offset, 4);
            if (!FileWriteU32(value, stream)) return 1;
        } else {
            uint16_t value;
            memcpy(&value, base + fields[i].Offset, 2);
            if (!FileWriteU16(value, stream)) return 1;
        }
    }
    return 0;
}

#define FIELD_COUNT(table) ((int)(sizeof table / sizeof table[0]))

uint32_t BmpReadItems(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream)
{
    uint8_t* out = (uint8_t*)buffer;
    for (uint32_t item = 0; item < itemCount; item++)
        for (uint32_t left = itemSize; left > 0;) {
            uint32_t block = left < (uint32_t)BMP_READ_BLOCK ? left : (uint32_t)BMP_READ_BLOCK;
            if (fread(out, 1, block, stream) != block) return item;
            out += block;
            left -= block;
        }
    return itemCount;
}

// ---- Reading ----

// One channel of a bit-field pixel: where its mask sits and how to bring it to 8 bits.
struct MaskChannel {
    uint32_t Mask;
    int32_t Shift;   // lowest set bit
    int32_t Width;   // bits from the lowest to the highest set bit
};

struct BmpDecode {
    BmpHeader Header;
    int32_t Height;            // rows, positive
    int32_t TopDown;
    uint64_t RowBytes;
    uint8_t Table[256][4];     // R, G, B, A
    MaskChannel Channel[4];    // R, G, B, A (A.Mask 0: opaque)
    ImageRecord* Image;
};

static MaskChannel MakeChannel(uint32_t mask)
{
    MaskChannel c = {mask, 0, 0};
    if (!mask) return c;
    while (!(mask & 1)) {
        mask >>= 1;
        c.Shift++;
    }
    while (mask) {
        mask >>= 1;
        c.Width++;
    }
    return c;
}

static uint8_t ChannelValue(const MaskChannel& c, uint32_t pixel)
{
    if (!c.Mask) return 0;
    uint32_t v = (pixel & c.Mask) >> c.Shift;
    return (uint8_t)(c.Width >= 8 ? v >> (c.Width - 8) : v << (8 - c.Width));
}

static uint8_t* RowOfFileRow(const BmpDecode* d, int64_t fileRow)
{
    int32_t y = d->TopDown ? (int32_t)fileRow : d->Height - 1 - (int32_t)fileRow;
    return ImagePixel(d->Image, 0, y);
}

static void PutIndex(const BmpDecode* d, int64_t x, int64_t fileRow, uint8_t index)
{
    if (x < 0 || x >= d->Header.Width || fileRow < 0 || fileRow >= d->Height) return;
    memcpy(RowOfFileRow(d, fileRow) + x * 4, d->Table[index], 4);
}

static void DecodePaletteRow(const BmpDecode* d, const uint8_t* src, uint8_t* out)
{
    int32_t bits = d->Header.Bits;
    for (int32_t x = 0; x < d->Header.Width; x++, out += 4) {
        uint8_t index;
        if (bits == 8) index = src[x];
        else if (bits == 4) index = (uint8_t)(x & 1 ? src[x >> 1] & 15 : src[x >> 1] >> 4);
        else index = (uint8_t)((src[x >> 3] >> (7 - (x & 7))) & 1);
        memcpy(out, d->Table[index], 4);
    }
}

static void DecodeMaskedRow(const BmpDecode* d, const uint8_t* src, uint8_t* out)
{
    int32_t bytes = d->Header.Bits / 8;
    for (int32_t x = 0; x < d->Header.Width; x++, src += bytes, out += 4) {
        uint32_t pixel = src[0] | (uint32_t)src[1] << 8;
        if (bytes == 4) pixel |= (uint32_t)src[2] << 16 | (uint32_t)src[3] << 24;
        out[0] = ChannelValue(d->Channel[0], pixel);
        out[1] = ChannelValue(d->Channel[1], pixel);
        out[2] = ChannelValue(d->Channel[2], pixel);
        out[3] = d->Channel[3].Mask ? ChannelValue(d->Channel[3], pixel) : 255;
    }
}

static void DecodeBgrRow(const BmpDecode* d, const uint8_t* src, uint8_t* out)
{
    for (int32_t x = 0; x < d->Header.Width; x++, src += 3, out += 4) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        out[3] = 255;
    }
}

static void DecodeBgraRow(const BmpDecode* d, const uint8_t* src, uint8_t* out)
{
    for (int32_t x = 0; x < d->Header.Width; x++, src += 4, out += 4) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        out[3] = src[3];
    }
}

static void DecodeBgrxRow(const BmpDecode* d, const uint8_t* src, uint8_t* out)
{
    for (int32_t x = 0; x < d->Header.Width; x++, src += 4, out += 4) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        out[3] = 255;
    }
}

static bool UsesMasks(const BmpDecode* d)
{
    uint32_t c = d->Header.Compression;
    return d->Header.Bits == 16 || (d->Header.Bits == 32 && (c == BMP_BITFIELDS || c == BMP_ALPHABITFIELDS));
}

// The fourth byte of a 32-bit pixel without masks is reserved, and other writers leave what
// they like there. Our writer keeps alpha in it: a file laid out as it writes one (a 40-byte
// header, bottom-up, no resolution and no colour counts, the rows right after the header, the
// sizes adding up) has its alpha read back; a header that names alpha does so with a mask.
static bool ReservedByteIsAlpha(const BmpDecode* d)
{
    const BmpHeader* h = &d->Header;
    uint64_t rows = d->RowBytes * (uint64_t)d->Height;
    return h->Bits == 32 && h->Compression == 0 && h->Size == BMP_INFO_BYTES && !d->TopDown && h->Planes == 1 &&
           h->XPelsPerMeter == 0 && h->YPelsPerMeter == 0 && h->ColorsUsed == 0 && h->ColorsImportant == 0 &&
           h->Reserved1 == 0 && h->Reserved2 == 0 && h->DataOffset == BMP_FILE_HEADER_BYTES + BMP_INFO_BYTES &&
           h->ImageSize == rows && h->FileSize == rows + h->DataOffset;
}

static void DecodeRow(const BmpDecode* d, const uint8_t* src, int32_t fileRow)
{
    uint8_t* out = RowOfFileRow(d, fileRow);
    if (d->Header.Bits <= 8) DecodePaletteRow(d, src, out);
    else if (UsesMasks(d)) DecodeMaskedRow(d, src, out);
    else if (d->Header.Bits == 24) DecodeBgrRow(d, src, out);
    else if (ReservedByteIsAlpha(d)) DecodeBgraRow(d, src, out);
    else DecodeBgrxRow(d, src, out);
}

// Run-length data, 4 or 8 bits per index. Rows count up from the first row in the file;
// every write is clipped to the image and decoding ends above the last row. Pixels that no
// run reaches (deltas, early line ends) take colour 0 of the table. An encoded run drops what
// passes the row end (writers round a row up to whole pairs and end it with a line end),
// while an absolute run goes on in the next row up.
static void DecodeRle(const BmpDecode* d, const uint8_t* data, uint64_t size)
{
    for (int32_t row = 0; row < d->Height; row++)
        for (int32_t x = 0; x < d->Header.Width; x++) PutIndex(d, x, row, 0);
    bool four = d->Header.Bits == 4;
    int64_t x = 0, row = 0, width = d->Header.Width;
    uint64_t at = 0;
    while (at + 2 <= size && row < d->Height) {
        uint8_t n = data[at], v = data[at + 1];
        at += 2;
        if (n > 0) {
            for (int i = 0; i < n; i++) {
                if (x >= width) break;
                PutIndex(d, x++, row, four ? (uint8_t)(i & 1 ? v & 15 : v >> 4) : v);
            }
            continue;
        }
        if (v == 0) {
            x = 0;
            row++;
            LoaderProgressStep((int32_t)row);
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            if (at + 2 > size) return;
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {
            uint64_t bytes = four ? (uint64_t)((v + 3) / 4) * 2 : (uint64_t)(v + 1) / 2 * 2;
            if (at + bytes > size) return;
            const uint8_t* src = data + at;
            at += bytes;
            for (int i = 0; i < v; i++) {
                if (x >= width) {
                    x = 0;
                    if (++row >= d->Height) return;
                }
                uint8_t index = four ? (uint8_t)(i & 1 ? src[i >> 1] & 15 : src[i >> 1] >> 4) : src[i];
                PutIndex(d, x++, row, index);
            }
        }
    }
}

// A 32-bit file whose fourth bytes are all 0 kept them reserved: it is opaque. Otherwise the
// image carries alpha when any pixel is not opaque.
static void SettleAlpha(BmpDecode* d)
{
    ImageRecord* image = d->Image;
    uint64_t count = (uint64_t)image->Width * image->Height;
    bool anyNonZero = false, anyTranslucent = false;
    for (uint64_t i = 0; i < count; i++) {
        uint8_t a = image->Pixels[i * 4 + 3];
        anyNonZero |= a != 0;
        anyTranslucent |= a != 255;
    }
    if (!anyNonZero)
        for (uint64_t i = 0; i < count; i++) image->Pixels[i * 4 + 3] = 255;
    else if (anyTranslucent)
        image->HasAlpha = 1;
}

static int Refuse(const char* text, const char* logLine)
{
    if (logLine) LogPrintf("%s", logLine);
    ShowMessage(text, nullptr);
    return 1;
}

static bool KnownHeaderSize(uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

static bool KnownLayout(const BmpHeader* h)
{
    uint32_t c = h->Compression;
    // OS/2 2.x numbers its codings 3 and 4 for Huffman and 24-bit run lengths, not bit fields.
    if (h->Size == 64 && c > BMP_RLE4) return false;
    switch (h->Bits) {
    case 1: case 24: return c == 0;
    case 4: case 8: return true;   // any compression other than 0 is run-length coded
    case 16: case 32: return c == 0 || c == BMP_BITFIELDS || c == BMP_ALPHABITFIELDS;
    default: return false;
    }
}

static void LogInfo(const BmpHeader* h)
{
    LogPrintf("StrSize: %ld  Xw: %ld  Yw: %ld Planes: %d Bits: %d\n", (long)h->Size, (long)h->Width, (long)h->Height,
              h->Planes, h->Bits);
    LogPrintf("Compression: %ld RLE8=%d RLE4=%d ImageSize: %ld Xppm: %ld Yppm: %ld\n", (long)h->Compression, 1, 2,
              (long)h->ImageSize, (long)h->XPelsPerMeter, (long)h->YPelsPerMeter);
    LogPrintf("ColorsUsed: %ld  ColorsImportant: %ld\n", (long)h->ColorsUsed, (long)h->ColorsImportant);
}

// Both headers; 0 when they describe a bitmap this reader can decode.
static int ReadHeaders(FILE* stream, BmpDecode* d)
{
    BmpHeader* h = &d->Header;
    if (ReadFields(stream, FileHeaderFields, FIELD_COUNT(FileHeaderFields), h))
        return Refuse("BMP file Header truncated.", "BMP Header read failed\n");
    if (h->Type != 0x4D42) return Refuse("File is not a Windows or OS/2 bitmap.", "Image file header not recognized\n");
    LogPrintf("Type: %c%c File size: %ld  Reserved: %d , %d Image at: %ld\n", 'B', 'M', (long)h->FileSize, h->Reserved1,
              h->Reserved2, (long)h->DataOffset);
    uint32_t size = FileReadU32(stream);
    if (feof(stream) || ferror(stream)) return Refuse("BMP file info truncated.", "BMP Info size read failed\n");
    if (!KnownHeaderSize(size)) return Refuse("BMP file looks corrupted", nullptr);
    fseek(stream, BMP_FILE_HEADER_BYTES, SEEK_SET);
    if (size == BMP_CORE_BYTES) {
        if (ReadFields(stream, CoreFields, FIELD_COUNT(CoreFields), h))
            return Refuse("BMP file old info truncated.", "BMP Info read failed\n");
        h->XPelsPerMeter = h->YPelsPerMeter = 100;
        h->Compression = 0;
        h->ColorsUsed = h->ColorsImportant = h->Bits < 16 ? 1u << h->Bits : 0;
    } else {
        if (ReadFields(stream, InfoFields, FIELD_COUNT(InfoFields), h))
            return Refuse("BMP file full info truncated.", "BMP Info read failed\n");
        LogInfo(h);
    }
    h->Size = size;
    int64_t height = h->Height < 0 ? -(int64_t)h->Height : h->Height;
    if (h->Width < 1 || h->Width > BMP_MAX_SIDE || height < 1 || height > BMP_MAX_SIDE || !KnownLayout(h))
        return Refuse("BMP file looks corrupted", nullptr);
    d->Height = (int32_t)height;
    d->TopDown = h->Height < 0;
    d->RowBytes = (((uint64_t)h->Width * h->Bits + 31) & ~(uint64_t)31) / 8;
    if ((int32_t)h->ColorsUsed <= 0) h->ColorsUsed = h->Bits < 16 ? 1u << h->Bits : 0;
    if (h->ColorsImportant > h->ColorsUsed) h->ColorsImportant = h->ColorsUsed;
    return 0;
}

static void LogMask(const char* which, uint32_t mask)
{
    char binary[QV_BINARY_SIZE];
    FormatBinary(mask, binary, 32);
    LogPrintf("Bit masks %s %08lX = %s\n", which, (unsigned long)mask, binary);
}

// The masks and the colour table; 0, or 1 when the file ends inside them.
static int ReadMasksAndTable(FILE* stream, BmpDecode* d)
{
    const BmpHeader* h = &d->Header;
    bool core = h->Size == BMP_CORE_BYTES;
    uint64_t tableAt = BMP_FILE_HEADER_BYTES + (uint64_t)h->Size;
    uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (h->Bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
    }
    if (h->Compression == BMP_BITFIELDS || h->Compression == BMP_ALPHABITFIELDS) {
        bool alpha = h->Size >= 56 || h->Compression == BMP_ALPHABITFIELDS;
        if (fseek(stream, BMP_FILE_HEADER_BYTES + BMP_INFO_BYTES, SEEK_SET)) return 1;
        for (int i = 0; i < (alpha ? 4 : 3); i++) masks[i] = FileReadU32(stream);
        if (!alpha) masks[3] = 0;
        if (feof(stream)) return 1;
        if (h->Size == BMP_INFO_BYTES) tableAt += alpha ? 16 : 12;
        LogMask("r", masks[0]);
        LogMask("g", masks[1]);
        LogMask("b", masks[2]);
    }
    for (int i = 0; i < 4; i++) d->Channel[i] = MakeChannel(masks[i]);

    for (int i = 0; i < 256; i++) d->Table[i][3] = 255;
    uint32_t entries = h->ColorsUsed < 256 ? h->ColorsUsed : 256;
    if (h->Bits > 8 || entries == 0) return 0;
    if (fseek(stream, (long)tableAt, SEEK_SET)) return 1;
    for (uint32_t i = 0; i < entries; i++) {
        uint8_t bgr[4];
        if (FileReadExact(bgr, core ? 3 : 4, stream)) return 1;
        d->Table[i][0] = bgr[2];
        d->Table[i][1] = bgr[1];
        d->Table[i][2] = bgr[0];
    }
    return 0;
}

static bool IsRle(const BmpHeader* h)
{
    return (h->Bits == 4 || h->Bits == 8) && h->Compression != 0;
}

// How many bytes of pixel data decoding takes: row bytes x height uncompressed, whatever lies
// up to the end of the file for run-length data. 0 after its message when the file cannot
// hold them: checked before the image is made, so a short file never costs a big image.
// (The header's image-size field is not trusted for this.)
static uint64_t PixelDataSize(FILE* stream, const BmpDecode* d)
{
    const BmpHeader* h = &d->Header;
    int64_t length = FileLength(stream);
    uint64_t need = IsRle(h) ? 2 : d->RowBytes * (uint64_t)d->Height;
    if (length < 0 || (uint64_t)length < (uint64_t)h->DataOffset + need) {
        ShowNumberedMessage(25, 0);
        return 0;
    }
    if (IsRle(h)) need = (uint64_t)length - h->DataOffset;
    if (need > ImageMaxPixelBytes) {
        ShowMessage("Not enough memory for file", nullptr);
        return 0;
    }
    return need;
}

// Moves the stream to the pixel data; 0, or 1 after message 25.
static int SeekToPixels(FILE* stream, const BmpDecode* d)
{
    if (fseek(stream, (long)d->Header.DataOffset, SEEK_SET) == 0) return 0;
    ShowNumberedMessage(25, 0);
    return 1;
}

// A work buffer of size bytes; null after its message.
static uint8_t* DataBuffer(uint64_t size)
{
    uint8_t* data = (uint8_t*)FileMemAlloc((uint32_t)size, 12001);
    if (!data) ShowMessage("Not enough memory for file", nullptr);
    return data;
}

enum { BMP_BLOCK_BYTES = 1 << 20 };

// Uncompressed rows, read a block of rows at a time. 0, or 1 after its message.
static int ReadRows(FILE* stream, const BmpDecode* d)
{
    uint64_t blockRows = BMP_BLOCK_BYTES / d->RowBytes;
    if (blockRows < 1) blockRows = 1;
    if (blockRows > (uint64_t)d->Height) blockRows = (uint64_t)d->Height;
    uint8_t* block = DataBuffer(blockRows * d->RowBytes);
    if (!block || SeekToPixels(stream, d)) {
        if (block) FileMemFree(block);
        return 1;
    }
    int rc = 0;
    for (int32_t first = 0; first < d->Height && rc == 0; first += (int32_t)blockRows) {
        uint32_t rows = (uint32_t)((uint64_t)(d->Height - first) < blockRows ? (uint64_t)(d->Height - first) : blockRows);
        if (BmpReadItems(block, (uint32_t)d->RowBytes, rows, stream) != rows) {
            ShowNumberedMessage(25, 0);
            rc = 1;
            break;
        }
        for (uint32_t r = 0; r < rows; r++) DecodeRow(d, block + r * d->RowBytes, first + (int32_t)r);
        LoaderProgressStep(first + (int32_t)rows);
    }
    FileMemFree(block);
    return rc;
}

// Run-length data, read whole. 0, or 1 after its message.
static int ReadRunLengthData(FILE* stream, const BmpDecode* d, uint64_t size)
{
    uint8_t* data = DataBuffer(size);
    if (!data) return 1;
    if (SeekToPixels(stream, d)) {
        FileMemFree(data);
        return 1;
    }
    if (BmpReadItems(data, (uint32_t)size, 1, stream) != 1) {
        FileMemFree(data);
        ShowNumberedMessage(25, 0);
        return 1;
    }
    DecodeRle(d, data, size);
    FileMemFree(data);
    return 0;
}

static int DecodeInto(FILE* stream, BmpDecode* d, uint64_t size)
{
    if (ReadMasksAndTable(stream, d)) {
        ShowNumberedMessage(25, 0);
        return 1;
    }
    LoaderProgressBegin("Reading BMP", d->Height, 5);
    int rc = IsRle(&d->Header) ? ReadRunLengthData(stream, d, size) : ReadRows(stream, d);
    EndProgress();
    if (rc) return 1;
    if (ReservedByteIsAlpha(d)) SettleAlpha(d);
    else if (d->Channel[3].Mask && UsesMasks(d)) SettleAlpha(d);
    return 0;
}

ImageRecord* ReadBmp(FILE* stream)
{
    BmpDecode d;
    memset(&d, 0, sizeof d);
    fseek(stream, 0, SEEK_SET);
    ByteOrderReset();
    FileIsBigEndian = 0;
    ImageRecord* image = nullptr;
    uint64_t size = 0;
    if (ReadHeaders(stream, &d) == 0 && (size = PixelDataSize(stream, &d)) != 0)
        image = LoaderCreateImage(d.Header.Width, d.Height, "ibmp", 0);
    if (image && ImageLock(image)) {
        ShowMessage("No real memory for image", nullptr);
        ImageDestroy(image);
        image = nullptr;
    }
    if (image) {
        d.Image = image;
        int rc = DecodeInto(stream, &d, size);
        ImageUnlock(image);
        if (rc) {
            ImageDestroy(image);
            image = nullptr;
        } else {
            image->BitsPerPixel = d.Header.Bits;
            snprintf(image->FormatName, sizeof image->FormatName, "BMP");
        }
    }
    fclose(stream);
    return image;
}

// ---- Packed bitmaps ----

static uint32_t LittleU32(const uint8_t* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int BmpPackedDibLayout(const uint8_t* block, uint64_t size, PackedDibLayout* out)
{
    if (!block || size < BMP_INFO_BYTES) return 1;
    BmpHeader h = {};
    h.Size = LittleU32(block);
    h.Width = (int32_t)LittleU32(block + 4);
    h.Height = (int32_t)LittleU32(block + 8);
    h.Planes = (uint16_t)(block[12] | block[13] << 8);
    h.Bits = (uint16_t)(block[14] | block[15] << 8);
    h.Compression = LittleU32(block + 16);
    h.ColorsUsed = LittleU32(block + 32);
    int64_t height = h.Height < 0 ? -(int64_t)h.Height : h.Height;
    if (h.Size == BMP_CORE_BYTES || !KnownHeaderSize(h.Size) || size < h.Size || h.Planes != 1) return 1;
    if (!KnownLayout(&h) || IsRle(&h)) return 1;
    if (h.Width < 1 || h.Width > BMP_MAX_SIDE || height < 1 || height > BMP_MAX_SIDE) return 1;
    uint64_t entries = h.ColorsUsed;
    if (h.Bits <= 8 && entries == 0) entries = 1u << h.Bits;
    if (h.Bits <= 8 && entries > (1u << h.Bits)) return 1;
    uint64_t masks = 0;
    if (h.Size == BMP_INFO_BYTES && h.Compression == BMP_BITFIELDS) masks = 12;
    if (h.Size == BMP_INFO_BYTES && h.Compression == BMP_ALPHABITFIELDS) masks = 16;
    uint64_t rowBytes = (((uint64_t)h.Width * h.Bits + 31) & ~(uint64_t)31) / 8;
    out->Width = h.Width;
    out->Height = (int32_t)height;
    out->TopDown = h.Height < 0;
    out->Bits = h.Bits;
    out->PixelOffset = h.Size + masks + entries * 4;
    out->PixelBytes = rowBytes * (uint64_t)height;
    return out->PixelOffset > size || out->PixelBytes > size - out->PixelOffset ? 1 : 0;
}

// ---- Writing ----

// Index bytes, one per pixel, and the palette in the output palette planes; null after its
// message when the colours cannot be reduced.
static uint8_t* ReduceColors(ImageRecord* image, int32_t bits)
{
    if (!OutputPalette.Red) {
        ShowNumberedMessage(0, 0);
        return nullptr;
    }
    int32_t mode = bits == 8 ? 1 : bits == 4 ? 3 : 5;
    return RenderImageOwnColors(image, OutputPalette.Red, OutputPalette.Green, OutputPalette.Blue, mode, ChooseColors,
                                Ordered, 1, 100);
}

static void PackIndexRow(const uint8_t* index, int32_t width, int32_t bits, uint8_t* out)
{
    for (int32_t x = 0; x < width; x++) {
        if (bits == 8) out[x] = index[x];
        else if (bits == 4) out[x >> 1] |= (uint8_t)(x & 1 ? index[x] & 15 : index[x] << 4);
        else if (index[x]) out[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
    }
}

static void PackColorRow(const ImageRecord* image, int32_t y, int32_t bits, uint8_t* out)
{
    const uint8_t* src = ImagePixel(image, 0, y);
    int32_t bytes = bits / 8;
    for (int32_t x = 0; x < image->Width; x++, src += 4, out += bytes) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        if (bytes == 4) out[3] = src[3];
    }
}

static int WriteHeaders(FILE* stream, const ImageRecord* image, int32_t bits, uint32_t rowBytes, uint32_t entries)
{
    BmpHeader h = {};
    h.Type = 0x4D42;
    h.DataOffset = entries * 4 + 54;
    h.FileSize = rowBytes * (uint32_t)image->Height + h.DataOffset;
    h.Size = BMP_INFO_BYTES;
    h.Width = image->Width;
    h.Height = image->Height;
    h.Planes = 1;
    h.Bits = (uint16_t)bits;
    h.ImageSize = rowBytes * (uint32_t)image->Height;
    h.ColorsUsed = h.ColorsImportant = entries;
    if (WriteFields(stream, FileHeaderFields, FIELD_COUNT(FileHeaderFields), &h)) return 1;
    return WriteFields(stream, InfoFields, FIELD_COUNT(InfoFields), &h);
}

static int WritePaletteTable(FILE* stream, uint32_t entries)
{
    for (uint32_t i = 0; i < entries; i++) {
        uint8_t bgr0[4] = {OutputPalette.Blue[i], OutputPalette.Green[i], OutputPalette.Red[i], 0};
        if (!FileWriteBytes(bgr0, 4, stream)) return 1;
    }
    return 0;
}

// 0 written; 1 a write failed; 2 no row buffer (already reported).
static int WriteRows(FILE* stream, ImageRecord* image, int32_t bits, uint32_t rowBytes, const uint8_t* index)
{
    uint8_t* row = (uint8_t*)FileMemAlloc(rowBytes + 1024, 12002);
    if (!row) {
        ShowMessage("Not enough memory for save", nullptr);
        return 2;
    }
    int rc = 0;
    BeginProgress("Saving BMP", image->Height, 5);
    for (int32_t y = image->Height - 1; y >= 0 && rc == 0; y--) {
        memset(row, 0, rowBytes);
        if (index) PackIndexRow(index + (uint64_t)y * image->Width, image->Width, bits, row);
        else PackColorRow(image, y, bits, row);
        if (!FileWriteBytes(row, rowBytes, stream)) rc = 1;
        if ((image->Height - 1 - y) % 8 == 0) StepProgress(image->Height - 1 - y);
    }
    EndProgress();
    FileMemFree(row);
    return rc;
}

int WriteBmp(ImageRecord* image, const char* path, int32_t bits)
{
    if (bits == 32 && !image->HasAlpha) bits = 24;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) bits = 24;
    // A side the reader refuses is not written either: a saved file must load again.
    if (image->Width > BMP_MAX_SIDE || image->Height > BMP_MAX_SIDE) {
        ShowNumberedMessage2(103, 0, path);
        return 1;
    }
    ByteOrderReset();
    FileIsBigEndian = 0;
    if (ImageLock(image)) return 1;
    uint32_t rowBytes = (uint32_t)((((uint64_t)image->Width * bits + 31) & ~(uint64_t)31) / 8);
    uint32_t entries = bits <= 8 ? 1u << bits : 0;
    if ((uint64_t)rowBytes * image->Height + entries * 4 + 54 > 0xFFFFFFFFu) {
        ImageUnlock(image);
        ShowNumberedMessage2(26, 0, path);
        return 1;
    }
    uint8_t* index = nullptr;
    if (bits <= 8 && !(index = ReduceColors(image, bits))) {
        ImageUnlock(image);
        return 1;
    }
    SafeFile file;
    int rc = 0;
    if (SafeFileOpen(&file, path)) {
        ShowMessage("Unable to Create file.", nullptr);
        rc = 1;
    } else {
        rc = WriteHeaders(file.Stream, image, bits, rowBytes, entries) || WritePaletteTable(file.Stream, entries);
        if (rc == 0) rc = WriteRows(file.Stream, image, bits, rowBytes, index);
        if (rc == 0) rc = SafeFileCommit(&file);
        if (rc) {
            // The unfinished file goes before the message shows.
            SafeFileAbort(&file);
            char detail[SAFEFILE_PATH_SIZE + 100];
            if (rc == 1) ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(&file)));
        }
    }
    if (index) MemFree(index);
    ImageUnlock(image);
    return rc ? 1 : 0;
}
