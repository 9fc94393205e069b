// FLIC animations (FLI and FLC): the reader of one frame or of every frame into a film, and
// the frame-by-frame FLC writer that appends word-delta frames and closes the loop with a
// ring frame. One decode state, shared by reader and writer, serves one FLIC at a time.
#pragma once
#include <cstdint>
#include <cstdio>

#include "display/palette.h"
#include "imagefiles/readers.h"

// File header, 128 bytes, little-endian:
//   0 Size(4)        whole file          4 Magic(2)       0xAF11 FLI, 0xAF12 FLC
//   6 Frames(2)      ring frame not counted                8 Width(2)   10 Height(2)
//  12 Depth(2)       bits per pixel     14 Flags(2)
//  16 Speed(4)       FLC: milliseconds per frame; FLI: 1/70 s in the low 16 bits
//  20 Reserved1(2)  22 CreateDate(4)  26 CreateNum(4)  30 ModDate(4)  34 ModNum(4)
//  38 XAspect(2)    40 YAspect(2)     42 Reserved2[38]
//  80 Frame1Offs(4) 84 Frame2Offs(4)  88 Reserved3[40]
struct FlicHeaderRecord {
    uint32_t Size;
    uint16_t Magic;
    uint16_t Frames;
    uint16_t Width;
    uint16_t Height;
    uint16_t Depth;
    uint16_t Flags;
    uint32_t Speed;
    uint16_t Reserved1;
    uint32_t CreateDate;
    uint32_t CreateNum;
    uint32_t ModDate;
    uint32_t ModNum;
    uint16_t XAspect;
    uint16_t YAspect;
    uint8_t Reserved2[38];
    uint32_t Frame1Offs;
    uint32_t Frame2Offs;
    uint8_t Reserved3[40];
};

enum {
    FLIC_HEADER_SIZE = 128,
    FLIC_MAGIC_FLI = 0xAF11,
    FLIC_MAGIC_FLC = 0xAF12,
    FLIC_FRAME_TYPE = 0xF1FA,
    FLIC_FRAME_HEADER_SIZE = 16,    // Size(4) Type(2) SubChunks(2) Reserved[8]
    FLIC_CHUNK_HEADER_SIZE = 6,     // Size(4) Type(2)
    FLIC_PALETTE_CHUNK_SIZE = 778,  // header, one packet of 256 colours
    FLIC_FLI_TICKS = 70             // FLI speed units per second
};

// Sub-chunk types.
enum {
    FLIC_CHUNK_COLOR256 = 4,
    FLIC_CHUNK_WORD_DELTA = 7,
    FLIC_CHUNK_COLOR64 = 11,
    FLIC_CHUNK_BYTE_DELTA = 12,
    FLIC_CHUNK_CLEAR = 13,
    FLIC_CHUNK_BYTE_RUN = 15,
    FLIC_CHUNK_COPY = 16,
    FLIC_CHUNK_STAMP = 18
};

// The decode state: one FLIC operation at a time.
extern FlicHeaderRecord FlicHeader;
extern uint8_t* FlicFrameArea;        // "area": Width x Height palette indices
extern PaletteRecord FlicPalette;     // the current palette, count 256
extern PaletteRecord FlicFirstPalette;
extern int16_t FlicOverrunShown;      // the over-run message was shown for this file

// The first min(frameCount, the animation's frames) frames in a new film array at the
// animation's size (FlicHeader holds both afterwards); the frame count and film size of the
// program are not touched. Null after its message.
ImageRecord** LoadFlicIntoFilm(const char* fileName, int32_t frameCount);
// Frames 0 .. frame count - 1 of the film, in order; 0 written, 1 at the first failure (the
// frames before it are kept) or when stopped (the file is as it was).
int SaveFilmAsFlic(const char* fileName, ImageRecord** film);

// 0 read; 1 refused (the file is then closed and the message shown).
int ReadFlicHeader(FlicHeaderRecord* header, FILE* file);
// Decodes the next frame into the frame area and palette. 1 ok, 0 failed.
int ReadFlicFrame(FILE* file, int32_t frameIndex);
int ReadFlicChunk(FILE* file);

// Encoders into new MemAlloc blocks sized for the worst case; null when the block cannot be
// had (the caller then writes the raw frame).
uint8_t* FlicEncodeByteRun(const uint8_t* frame, int32_t width, int32_t height, int32_t* outSize);
uint8_t* FlicEncodeWordDelta(const uint8_t* previous, const uint8_t* frame, int32_t width, int32_t height,
                             int32_t* outSize);
// Packets of one row over its words 0 .. lastChanged; the bytes written to out.
int32_t FlicPackDeltaLine(const uint8_t* previousRow, const uint8_t* row, uint8_t* out, int32_t* packetCount,
                          int32_t width, int32_t firstChanged, int32_t lastChanged);

// No FLIC operation open (tests).
void FlicStateReset(void);
