// Wavefront RLA pictures: three 8-bit colour channels and an optional 8-bit matte, each
// channel of each row run-length coded on its own. The dispatcher asks IsWavefrontRlaFile
// among its probes.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

// Header, 740 bytes, big-endian (16-bit fields signed):
//   0 Window: left, right, bottom, top   8 ActiveLeft   10 ActiveRight   12 ActiveBottom
//   14 ActiveTop   16 Frame   18 StorageType   20 ColorChannels   22 Mattes   24 AuxChannels
//   26 Revision   28 gamma, chromaticities [112]   140 JobNumber(4)   144 names, date,
//   aspect, channel text [468]   612 Field   614 time, filter [44]   658 ChannelBits
//   660 MatteType   662 MatteBits   664 AuxType   666 AuxBits   668 aux text, space [68]
//   736 Next(4)
// Then one 32-bit file offset per row, row 0 being the bottom; at each offset the row's
// channels in the order red, green, blue (, matte), each a 16-bit byte length and its runs.
enum { RLA_HEADER_SIZE = 740 };
struct RlaHeader {
    int16_t Window[4];
    int16_t ActiveLeft;
    int16_t ActiveRight;
    int16_t ActiveBottom;
    int16_t ActiveTop;
    int16_t Frame;
    int16_t StorageType;
    int16_t ColorChannels;
    int16_t Mattes;
    int16_t AuxChannels;
    int16_t Revision;
    char Chromaticities[112];
    int32_t JobNumber;
    char Descriptions[468];
    int16_t Field;
    char TimeAndFilter[44];
    int16_t ChannelBits;
    int16_t MatteType;
    int16_t MatteBits;
    int16_t AuxType;
    int16_t AuxBits;
    char AuxText[68];
    int32_t Next;
};
static_assert(sizeof(RlaHeader) == RLA_HEADER_SIZE, "the header record is the file's 740 bytes");

// The channel components of ReadRlaChannelRow.
enum { RLA_RED = 0, RLA_GREEN = 1, RLA_BLUE = 2, RLA_MATTE = 3 };

void SwapRlaHeader(RlaHeader* header);
// Reads `length` bytes of runs and writes width values of one component into the pixels from
// index `first` on (a matte goes into alpha). 0, or 1 when the file or the runs end early.
int ReadRlaChannelRow(uint8_t* pixels, int64_t first, FILE* stream, uint32_t length, int32_t component,
                      int32_t width);
