// Targa files: the reader of image types 1, 2, 9 and 10 (16-, 24- and 32-bit pixels, 8-bit
// colour-mapped ones too, either row order, run-length coded or not, with the Targa 2
// extension area) and the 24/32-bit writer with postage stamp, extension area and footer.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imagefiles/readers.h"

// File header, 18 bytes, little-endian:
//   0 IdLength  1 MapType  2 ImageType  3 MapFirst(2)  5 MapLength(2)  7 MapBits
//   8 XOrigin(2)  10 YOrigin(2)  12 Width(2)  14 Height(2)  16 PixelBits
//   17 Descriptor (bit 5 set: the first row is the top)
struct TgaHeader {
    uint8_t IdLength;
    uint8_t MapType;
    uint8_t ImageType;
    uint16_t MapFirst;
    uint16_t MapLength;
    uint8_t MapBits;
    uint16_t XOrigin;
    uint16_t YOrigin;
    uint16_t Width;
    uint16_t Height;
    uint8_t PixelBits;
    uint8_t Descriptor;
};

// Extension area, 495 bytes, little-endian:
//   0 Size(2)=495  2 Author[41]  43 Comments[324]  367 Date: month, day, year, hour, minute,
//   second (2 each)  379 JobName[41]  420 JobTime: hours, minutes, seconds (2 each)
//   426 Software[41]  467 Version(2)  469 VersionLetter  470 KeyColor(4)  474 AspectNum(2)
//   476 AspectDen(2)  478 GammaNum(2)  480 GammaDen(2)  482 ColorCorrectionOffset(4)
//   486 StampOffset(4)  490 ScanLineOffset(4)  494 Attributes
// Footer, the file's last 26 bytes: ExtensionOffset(4), DeveloperOffset(4),
// "TRUEVISION-XFILE", ".", 0.
enum { TGA_HEADER_SIZE = 18, TGA_EXTENSION_SIZE = 495, TGA_FOOTER_SIZE = 26 };
struct TgaExtension {
    uint16_t Size;
    char Author[41];
    char Comments[324];
    uint16_t Date[6];
    char JobName[41];
    uint16_t JobTime[3];
    char Software[41];
    uint16_t Version;
    uint8_t VersionLetter;
    uint32_t KeyColor;
    uint16_t AspectNum;
    uint16_t AspectDen;
    uint16_t GammaNum;
    uint16_t GammaDen;
    uint32_t ColorCorrectionOffset;
    uint32_t StampOffset;
    uint32_t ScanLineOffset;
    uint8_t Attributes;
};

// Run-length decoder state, carried from row to row; reset by each ReadTga.
enum TgaPacketKind { TGA_PACKET_NONE = 0, TGA_PACKET_REPEAT, TGA_PACKET_RAW };
struct TgaRleState {
    int32_t Kind;        // TgaPacketKind
    int32_t Produced;    // bytes of the packet given out so far
    int32_t Length;      // bytes of the whole packet
    uint8_t Pixel[4];    // the repeated pixel
};
extern TgaRleState TgaRle;

// Fills count bytes from run-length data, continuing a packet begun earlier. 0, or 1 when
// the data ended first.
int ReadTgaRlePixels(uint8_t* buffer, int32_t count, FILE* stream, int32_t bytesPerPixel);
// Packs one row of B, G, R (A) pixels; returns the packed length (at most width * 4 + width / 127 + 1).
int32_t PackTgaRle24(uint8_t* output, const uint8_t* row, int32_t width);
int32_t PackTgaRle32(uint8_t* output, const uint8_t* row, int32_t width);

// 0, or -1 when its work block could not be had. Nothing is stored from a damaged area.
int ReadTgaExtensionArea(FILE* stream, ImageRecord* image);
// Stamp, extension area and footer at the stream's position. 0, or -1 when a block or any
// write failed.
int WriteTgaExtensionArea(FILE* stream, ImageRecord* image);
