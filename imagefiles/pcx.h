// PCX pictures: the reader of 1-, 4-, 8- and 24-bit files and the writer of the same depths
// (the reduced ones through RenderImageOwnColors), both with the PCX run-length line coding.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

// Header, 128 bytes, little-endian:
//   0 Manufacturer (10)  1 Version  2 Encoding  3 BitsPerPixel (per plane)  4 XMin(2)  6 YMin(2)
//   8 XMax(2)  10 YMax(2)  12 HRes(2)  14 VRes(2)  16 Palette[48] (16 x R, G, B)  64 Reserved
//   65 Planes  66 BytesPerLine(2) (per plane)  68 PaletteType(2)  70 Filler[58]
enum { PCX_HEADER_SIZE = 128, PCX_MANUFACTURER = 10, PCX_PALETTE_LEAD = 12, PCX_MAX_RUN = 63 };
struct PcxHeader {
    uint8_t Manufacturer;
    uint8_t Version;
    uint8_t Encoding;
    uint8_t BitsPerPixel;
    uint16_t XMin, YMin, XMax, YMax;
    uint16_t HRes, VRes;
    uint8_t Palette[48];
    uint8_t Reserved;
    uint8_t Planes;
    uint16_t BytesPerLine;
    uint16_t PaletteType;
    uint8_t Filler[58];
};

// Decode one line of length bytes; a run never writes past the end (its surplus is dropped).
// 0, or 1 when the file ended inside the line (the rest is then zero).
int PcxReadLineBounded(uint8_t* line, int32_t length, FILE* stream);
// The same decoder, for 1-bit lines.
int PcxReadLine(uint8_t* line, int32_t length, FILE* stream);
// Codes one line into out (room for 2 * length bytes); returns the coded length.
int32_t PcxPackLine(uint8_t* out, const uint8_t* line, int32_t length);
