// SGI images: verbatim or run-length, one or two bytes per sample, grey, RGB or RGB with
// alpha. The reader repairs the two header faults common in files from the wild and refuses
// every line whose stored length or runs do not fit the image.
#pragma once
#include <cstdint>

#include "imagefiles/readers.h"

// File header, 512 bytes, big-endian:
//   0 Magic(2) = 474   2 Storage: 0 verbatim, 1 run-length   3 BytesPerSample: 1 or 2
//   4 Dimension(2)   6 XSize(2)   8 YSize(2)   10 ZSize(2): channels
//   12 PixMin(4, signed)   16 PixMax(4, signed)   20 Reserved1(4)   24 ImageName[80]
//   104 ColorMap(4): 0 normal, 1 dithered   108 Reserved2[404]
// Run-length files go on with two tables of ZSize x YSize 32-bit entries, the start offsets
// and then the byte lengths; entry c * YSize + r describes line r (from the bottom) of channel c.
enum { SGI_HEADER_SIZE = 512, SGI_MAGIC = 474 };
struct SgiHeader {
    uint16_t Magic;
    uint8_t Storage;
    uint8_t BytesPerSample;
    uint16_t Dimension;
    uint16_t XSize;
    uint16_t YSize;
    uint16_t ZSize;
    int32_t PixMin;
    int32_t PixMax;
    uint32_t Reserved1;
    char ImageName[80];
    uint32_t ColorMap;
    uint8_t Reserved2[404];
};
static_assert(sizeof(SgiHeader) == SGI_HEADER_SIZE, "the header record is the file's 512 bytes");

// The header's fields between the file's byte order and the machine's (FileIsBigEndian set).
void SwapSgiHeader(SgiHeader* header);

// How samples become bytes: low 8 bits of (v - Min) x Scale, truncated toward zero. Samples
// outside the header's range are counted: such a file is read again with the range its sample
// size gives (a 16-bit sample's high byte), as a header of 0 to 255 over 16-bit samples would
// otherwise show black.
struct SgiRange {
    float Scale;       // 255 / (PixMax - PixMin), single precision
    float Min;
    int32_t Low, High;   // PixMin, PixMax
    int64_t Outside;     // samples met outside Low..High
};
uint8_t SgiMapSample(int32_t v, SgiRange* range);

// Decode one run-length line of `length` bytes (words) into a row of RGBA pixels: component
// 0..3, or -1 for red, green and blue alike. The number of pixels written, or -1 when a run
// passes the row's end or the stored data.
int32_t SgiDecodeRow8(const uint8_t* line, uint32_t length, uint8_t* row, int32_t width, int32_t component,
                      SgiRange* range);
int32_t SgiDecodeRow16(const uint16_t* line, uint32_t length, uint8_t* row, int32_t width, int32_t component,
                       SgiRange* range);
