// Softimage PIC pictures: 8-bit red, green and blue with an optional 8-bit alpha in a second
// channel packet, stored raw or run-length coded row by row. The dispatcher asks
// IsSoftimageFile among its probes.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

// Header, 104 bytes, big-endian:
//   0 Magic: 53 80 F6 34   4 Version (float)   8 Comment[80]   88 Id: "PICT"   92 Width(2)
//   94 Height(2)   96 PixelRatio (float)   100 Fields(2): 0..3   102 Pad(2)
// Then the channel packets, 4 bytes each: Chained, Size (bits), Type, Channels (0xE0 red,
// green and blue; 0x10 alpha); a second packet follows when the first is chained. Then per
// row from the top the row's data of each packet, in the packets' order.
enum { SOFTIMAGE_HEADER_SIZE = 104, SOFTIMAGE_RGB = 0xE0, SOFTIMAGE_ALPHA = 0x10 };
struct SoftimageHeader {
    uint8_t Magic[4];
    float Version;
    char Comment[80];
    char Id[4];
    uint16_t Width;
    uint16_t Height;
    float PixelRatio;
    uint16_t Fields;
    uint16_t Pad;
};
static_assert(sizeof(SoftimageHeader) == SOFTIMAGE_HEADER_SIZE, "the header record is the file's 104 bytes");

struct SoftimagePacket {
    uint8_t Chained;
    uint8_t Size;       // bits per channel
    uint8_t Type;       // SoftimagePacketType
    uint8_t Channels;
};

// Packet coding: raw pixels; any other type is read as literal and repeat runs mixed.
enum SoftimagePacketType { SOFTIMAGE_RAW = 0, SOFTIMAGE_MIXED_RUNS = 2 };

// One row's colour or alpha data into the row's pixels from index `first` on. 0, or 1 when
// the file ends or a run passes the row's end.
int ReadSoftimageRgb(uint8_t* pixels, int32_t width, int64_t first, FILE* stream, int32_t type);
int ReadSoftimageAlpha(uint8_t* pixels, int32_t width, int64_t first, FILE* stream, int32_t type);
