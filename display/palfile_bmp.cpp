// The colour table of a BMP picture as a palette, little-endian. The reader takes the table
// that follows the header (core header of 12 bytes: B, G, R entries; any other size read as
// the 40-byte header: B, G, R, reserved entries); the writer makes a valid 1 x 1 picture.
//   0   2  "BM"             14  4  header size         28  2  bits per pixel
//   2   4  file size        18  4  width               30  4  compression
//   6   2  reserved         22  4  height              34  4  image size
//   8   2  reserved         26  2  planes              38  8  pixels per metre x, y
//   10  4  offset of bits   (core header: width, height, planes, bits 16-bit each from 18)
//   46  4  colours used     50  4  colours important
#include <cstring>

#include "core/messages.h"
#include "display/palfile.h"
#include "services/log.h"

enum {
    BMP_FILE_HEADER = 14,
    BMP_CORE_HEADER = 12,
    BMP_INFO_HEADER = 40,
    BMP_WRITE_MAX_8BIT = 256
};

// Entries the header announces: colours used when non-zero (40-byte header only), else
// 2^bits below 16 bits, else none.
static uint32_t BmpTableCount(const uint8_t* info, uint32_t headerSize)
{
    if (headerSize == BMP_CORE_HEADER) {
        uint32_t bits = PalGetU16LE(info + 10);
        return bits < 16 ? 1u << bits : 0;
    }
    uint32_t bits = PalGetU16LE(info + 14);
    uint32_t used = PalGetU32LE(info + 32);
    if (used) return used;
    return bits < 16 ? 1u << bits : 0;
}

// Reads the file and info headers; 0, or 1 after logging why not.
static int ReadBmpHeaders(FILE* f, uint8_t* info, uint32_t* headerSize)
{
    uint8_t file[BMP_FILE_HEADER];
    if (PalReadExact(f, file, sizeof file)) {
        LogPrintf("BMP Header read failed\n");
        return 1;
    }
    if (file[0] != 'B' || file[1] != 'M') {
        LogPrintf("Image file header not recognized\n");
        return 1;
    }
    // As signed 32-bit values, so that both builds log the same text.
    LogPrintf("Type: %c%c File size: %ld  Reserved: %d , %d Image at: %ld\n", file[0], file[1],
              (long)(int32_t)PalGetU32LE(file + 2), PalGetU16LE(file + 6), PalGetU16LE(file + 8),
              (long)(int32_t)PalGetU32LE(file + 10));
    if (PalReadExact(f, info, 4)) {
        LogPrintf("BMP Info size read failed\n");
        return 1;
    }
    *headerSize = PalGetU32LE(info);
    uint32_t size = *headerSize == BMP_CORE_HEADER ? BMP_CORE_HEADER : BMP_INFO_HEADER;
    if (PalReadExact(f, info + 4, size - 4)) {
        LogPrintf("BMP Info read failed\n");
        return 1;
    }
    return 0;
}

// A table cut short by the end of the file is refused whole: the record keeps its colours.
int ReadBmpPalette(const char* fileName, PaletteRecord* pal)
{
    if (!pal) return PALFILE_NO_FILE;
    FILE* f = PalFileOpen(fileName);
    if (!f) {
        LogPrintf("BMP Header read failed\n");
        return PALFILE_NO_FILE;
    }
    uint8_t info[BMP_INFO_HEADER];
    uint32_t headerSize = 0;
    if (ReadBmpHeaders(f, info, &headerSize)) {
        fclose(f);
        return PALFILE_NO_FILE;
    }
    uint32_t count = BmpTableCount(info, headerSize);
    if (count == 0) {
        fclose(f);
        ShowNumberedMessage2(102, 0, fileName);
        return PALFILE_NO_FILE;
    }
    if (count > PALETTE_MAX_ENTRIES) count = PALETTE_MAX_ENTRIES;
    uint32_t entrySize = headerSize == BMP_CORE_HEADER ? 3 : 4;
    uint8_t table[PALETTE_MAX_ENTRIES * 4];
    uint64_t at = (uint64_t)BMP_FILE_HEADER + headerSize;
    int rc = at > INT32_MAX || fseek(f, (long)at, SEEK_SET) != 0 || PalReadExact(f, table, count * entrySize);
    fclose(f);
    if (rc) return PALFILE_SHORT;
    for (uint32_t i = 0; i < count; i++) {
        pal->Blue[i] = table[entrySize * i];
        pal->Green[i] = table[entrySize * i + 1];
        pal->Red[i] = table[entrySize * i + 2];
    }
    pal->Count = count;
    return PALFILE_OK;
}

// Up to 256 entries an 8-bit picture whose one pixel is entry 0; more, a 24-bit picture
// whose optional colour table lists them all.
int WriteBmpPalette(const char* fileName, const PaletteRecord* pal)
{
    if (!pal) return 1;
    uint32_t count = PalEntriesToWrite(pal);
    uint32_t bits = count <= BMP_WRITE_MAX_8BIT ? 8 : 24;
    uint32_t offset = BMP_FILE_HEADER + BMP_INFO_HEADER + 4 * count;
    uint8_t data[BMP_FILE_HEADER + BMP_INFO_HEADER + PALETTE_MAX_ENTRIES * 4 + 4] = {0};
    memcpy(data, "BM", 2);
    PalPutU32LE(data + 2, offset + 4);
    PalPutU32LE(data + 10, offset);
    uint8_t* info = data + BMP_FILE_HEADER;
    PalPutU32LE(info, BMP_INFO_HEADER);
    PalPutU32LE(info + 4, 1);
    PalPutU32LE(info + 8, 1);
    PalPutU16LE(info + 12, 1);
    PalPutU16LE(info + 14, bits);
    PalPutU32LE(info + 20, 4);
    PalPutU32LE(info + 24, 2835);
    PalPutU32LE(info + 28, 2835);
    PalPutU32LE(info + 32, count);
    uint8_t* table = info + BMP_INFO_HEADER;
    for (uint32_t i = 0; i < count; i++) {
        table[4 * i] = pal->Blue[i];
        table[4 * i + 1] = pal->Green[i];
        table[4 * i + 2] = pal->Red[i];
    }
    // The one pixel, its row padded to four bytes: index 0, or entry 0's colour.
    if (bits == 24) {
        data[offset] = pal->Blue[0];
        data[offset + 1] = pal->Green[0];
        data[offset + 2] = pal->Red[0];
    }
    SafeFile out;
    if (SafeFileOpen(&out, fileName)) return 1;
    if (SafeFileWrite(&out, data, offset + 4)) {
        SafeFileAbort(&out);
        return 1;
    }
    return SafeFileCommit(&out);
}
