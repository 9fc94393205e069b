// Alias pix pictures: 24-bit colour images and 8-bit mattes, both coded as runs of one pixel.
// The dispatcher asks IsAliasPixFile among its probes; only ".pix" files can be Alias files.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

// Header, 10 bytes, big-endian:
//   0 Width(2)   2 Height(2)   4 XOffset(2)   6 YOffset(2)   8 BitsPerPixel(2): 24 or 8
// Then the rows from the top, each a sequence of packets: a count byte and one pixel, blue,
// green and red (24 bits) or a matte byte (8 bits), written count times.
enum { ALIAS_HEADER_SIZE = 10 };
struct AliasHeader {
    uint16_t Width;
    uint16_t Height;
    uint16_t XOffset;
    uint16_t YOffset;
    uint16_t BitsPerPixel;
};
static_assert(sizeof(AliasHeader) == ALIAS_HEADER_SIZE, "the header record is the file's 10 bytes");

// The grey of a matte picture; the matte itself goes into alpha.
enum { ALIAS_MATTE_GREY = 136 };

void SwapAliasHeader(AliasHeader* header);
// One row of packets into the pixels from index `first` on. 0; 1 on a short read; 2 when the
// packet that completed the row ran past its end (the rest of its count is dropped): a writer
// ends every row with a packet, so the file's bytes no longer line up with its rows.
enum { ALIAS_ROW_READ = 0, ALIAS_ROW_SHORT = 1, ALIAS_ROW_PAST_END = 2 };
int ReadAliasRow(FILE* stream, uint8_t* pixels, int64_t first, int32_t matte, int32_t width);
