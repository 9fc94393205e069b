// Photoshop (PSD) files, version 1, 8 bits per channel: a layered image when the layer records
// can be read (one layer image per PSD layer and per user mask), otherwise the flattened
// composite. Grey, indexed, RGB and CMYK documents; CMYK is converted to RGB.
#pragma once
#include <cstdint>

#include "imagefiles/readers.h"

struct NewImageRequest;

// File header, 26 bytes, big-endian:
//   0 Signature "8BPS"   4 Version(2) = 1   6 Reserved[6]   12 Channels(2)   14 Rows(4)
//   18 Columns(4)   22 Depth(2): bits per channel   24 Mode(2): PsdColorMode
// Then three sections, each a 32-bit length and that many bytes: colour mode data (the
// palette of indexed files: 256 reds, 256 greens, 256 blues), image resources (blocks of
// "8BIM", a 16-bit id, a length-prefixed name padded to an even size, a 32-bit length and the
// data padded to an even size; id 1047 holds an indexed file's transparent index, 16 bits),
// and layer and mask information. Then the image data: a 16-bit compression code (0 raw, 1 run-length); for
// run-length Rows x Channels 16-bit byte counts, channel after channel; then the pixels, one
// plane per channel, to the end of the file.
enum {
    PSD_HEADER_SIZE = 26, PSD_MAX_CHANNELS = 56, PSD_MAX_LAYER_CHANNELS = 5,
    PSD_RESOURCE_TRANSPARENT_INDEX = 1047
};
struct PsdHeader {
    char Signature[4];
    uint16_t Version;
    uint8_t Reserved[6];
    uint16_t Channels;
    uint32_t Rows;
    uint32_t Columns;
    uint16_t Depth;
    uint16_t Mode;
};

enum PsdColorMode { PSD_MODE_BITMAP = 0, PSD_MODE_GREY = 1, PSD_MODE_INDEXED = 2, PSD_MODE_RGB = 3, PSD_MODE_CMYK = 4 };

// The header and the sections in front of the pixels. Blocks are labelled allocations of the
// reader's allocation group.
struct PsdFile {
    PsdHeader Header;
    uint32_t ColorModeLength;
    uint8_t* ColorModeData;    // "PSD-1"; null when empty or not loaded
    uint32_t ResourceLength;
    uint8_t* ResourceData;     // "PSD-2"
    uint32_t LayerLength;
    uint8_t* LayerData;        // "PSD-3"
    uint16_t Compression;
    uint16_t* ByteCounts;      // "PSD-4": Rows x Channels, run-length only
    int64_t PixelOffset;       // where the pixel data starts
    int64_t PixelBytes;        // from there to the end of the file
    int32_t TransparentIndex;  // of an indexed document, from its resources; -1 none
    uint32_t Group;
};

// A layer channel's data starts with its 16-bit coding: raw, run-length rows after their
// 16-bit byte counts, or one zlib stream of the plane, as it stands or with each row stored as
// the differences of its bytes.
enum PsdChannelCoding { PSD_CODING_RAW = 0, PSD_CODING_RUNS = 1, PSD_CODING_ZIP = 2, PSD_CODING_ZIP_PREDICTED = 3 };

// Layer record in memory, one per PSD layer ("PSDL-1").
struct PsdLayerChannel {
    int16_t Id;                // 0.. colour channels, -1 transparency, -2 user mask
    uint32_t Length;           // bytes of its data in the layer section, compression code included
    uint32_t Offset;           // where that data starts in the section
};
struct PsdLayerRecord {
    int32_t Top, Left, Bottom, Right;
    int32_t MaskTop, MaskLeft, MaskBottom, MaskRight;
    uint16_t ChannelCount;
    PsdLayerChannel Channels[PSD_MAX_LAYER_CHANNELS];
    uint32_t BlendKey;
    uint8_t Opacity, Clipping, Flags, MaskFlags;
    int32_t Adjustment;        // an additional block says the layer adjusts the ones below
    uint32_t ExtraLength;
    char Name[256];
};

// A document's colour planes: channel ids 0..3 (red, green, blue, or cyan, magenta, yellow,
// black, or grey or palette index in plane 0) and the alpha in plane 4; null when absent.
enum { PSD_ALPHA_PLANE = 4, PSD_PLANES = 5 };
struct PsdPlanes {
    const uint8_t* Plane[PSD_PLANES];
};

// Run-length data (signed count n: 0..127 n + 1 literal bytes, -127..-1 one byte 1 - n times,
// -128 nothing) into out until outLength bytes are made or the input ends; a run never writes
// past outLength. The number of input bytes taken; *made receives the bytes made.
uint64_t UnpackPsdRuns(const uint8_t* in, uint64_t inLength, uint8_t* out, uint64_t outLength, uint64_t* made);
// One CMYK pixel as the file stores it (255 no ink) into red, green, blue.
void PsdCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* rgb);
// count pixels of the planes into RGBA pixels by the document's mode; absent planes leave
// their components as they are (an absent CMYK plane counts as no ink).
void PsdPlanesToPixels(const PsdPlanes* planes, int32_t mode, const uint8_t* palette, uint8_t* rgba, int64_t count);
// The transfer mode of a blend key; -1 when the key is not one of ours.
int32_t PsdBlendMode(uint32_t key);
// Copies the length-prefixed name at text (at most available bytes) into out (256 bytes);
// returns the bytes it takes in the file, padded to a multiple of 4, or 0 when it does not fit.
uint32_t ReadLayerName(const uint8_t* text, uint32_t available, char* out);

// Makes each layer image; by default CreateNewImageWith, which shows it and leaves the user's
// New Image settings as they were. Tests put a maker of their own here.
extern ImageRecord* (*PsdLayerImageMaker)(const NewImageRequest* request);
void PsdReaderReset(void);
