// Byte helpers of the palette-file readers and writers; fields are assembled from bytes so
// the code does not depend on the machine's byte order.
#include "display/palfile.h"

// Palette files are read all or nothing here: a short read becomes 1, and skipping is built on the
// same exact read. The field helpers work on raw bytes without bounds checks, so the caller
// provides two or four.
FILE* PalFileOpen(const char* fileName)
{
    if (!fileName || !*fileName) return nullptr;
    return fopen(fileName, "rb");
}

int PalReadExact(FILE* f, void* buffer, uint32_t count)
{
    if (count == 0) return 0;
    return fread(buffer, 1, count, f) == count ? 0 : 1;
}

// Reads instead of seeking, because fseek can move past the end and hide a truncated file. 1300
// bytes go as 512, 512 and 276.
int PalSkipExact(FILE* f, uint32_t count)
{
    uint8_t scrap[512];
    while (count > 0) {
        uint32_t part = count < sizeof scrap ? count : (uint32_t)sizeof scrap;
        if (PalReadExact(f, scrap, part)) return 1;
        count -= part;
    }
    return 0;
}

int64_t PalFileLength(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    long length = ftell(f);
    if (fseek(f, 0, SEEK_SET) != 0) return -1;
    return length < 0 ? -1 : (int64_t)length;
}

uint16_t PalGetU16LE(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

uint32_t PalGetU32LE(const uint8_t* p)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of int's sign bit.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t PalGetU16BE(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

void PalPutU16LE(uint8_t* p, uint32_t v)
{
    // Higher bits are dropped: 0x12345 is stored as 45 23.
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

void PalPutU32LE(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

void PalPutU16BE(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

uint32_t PalEntriesToWrite(const PaletteRecord* pal)
{
    // A stored Count of 2000 gives 1024, so writers stay inside the colour planes.
    uint32_t count = pal->Count ? pal->Count : 256;
    return count > PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : count;
}
