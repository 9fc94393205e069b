// Interchange File Format images: the ILBM reader (palette, HAM, EHB, deep, VORL, Toaster
// framestores, TRIM forms) and the writer of deep ILBM and TRIM files. ReadIff and WriteIff
// are declared with the other readers in imagefiles/readers.h.
#pragma once
#include <cstdint>
#include <cstdio>

enum {
    IFF_CHUNK_BUFFER = 8192,   // identifiers and texts: a text must be shorter
    IFF_WORK_BUFFER = 1024,
    IFF_MAX_PLANES = 24,
    IFF_BMHD_SIZE = 20
};

// BMHD data, 20 bytes, big-endian:
//
//   +0  u16 width              +2  u16 height
//   +4  i16 x position         +6  i16 y position
//   +8  u8  planes             +9  u8  masking (1: a mask plane follows the bit planes)
//   +10 u8  compression        +11 u8  pad ("Display")
//   +12 u16 transparent colour
//   +14 u8  x aspect           +15 u8  y aspect
//   +16 i16 page width         +18 i16 page height
struct IffBitmapHeader {
    uint16_t Width;
    uint16_t Height;
    int16_t X;
    int16_t Y;
    uint8_t Planes;
    uint8_t Masking;
    uint8_t Compression;
    uint8_t Pad;
    uint16_t Transparent;
    uint8_t XAspect;
    uint8_t YAspect;
    int16_t PageWidth;
    int16_t PageHeight;
};

// Big-endian fields through the byte-order helpers (FileIsBigEndian must be 1).
// Read: 0, or 1 when the stream ended. Write: 0, or 1 when a write failed.
int ReadIffBitmapHeader(FILE* stream, IffBitmapHeader* header);
int WriteIffBitmapHeader(FILE* stream, const IffBitmapHeader* header);

uint32_t BigEndianU32(const uint8_t* bytes);
// The identifier as text (a static buffer) for the chunk log line.
const char* ChunkIdText(const uint8_t* id);

// ByteRun1 of one row into output (room for 4 x length + 2): the packed length.
int32_t PackByteRun1Row(uint8_t* output, const uint8_t* row, int32_t length);
