// GIF files: the reader of the first image of a file (gif.cpp), and the GIF89a writer of
// single images and frame-by-frame animations with its LZW encoder (gifwrite.cpp). One GIF
// animation is open at a time.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/safefile.h"
#include "imagefiles/readers.h"

enum {
    GIF_MAX_CODES = 4096,        // LZW codes 0..4095, 12 bits at most
    GIF_MAX_SCREEN = 99999,      // a logical screen side above this is refused
    GIF_IO_BUFFER = 1024,
    GIF_HASH_SLOTS = 5003,       // the encoder's string table, a prime
    GIF_SUBBLOCK_MAX = 255,
    GIF_LZW_MIN_CODE_SIZE = 8
};

// Graphic control extension, 8 bytes:
//   0 Introducer 0x21   1 Label 0xF9   2 BlockSize 4
//   3 Packed: bit 0 a transparent index is given; bits 2-4 disposal
//   4 Delay(2, little-endian) in hundredths of a second   6 TransparentIndex   7 Terminator 0
struct GifControlExt {
    uint8_t Introducer;
    uint8_t Label;
    uint8_t BlockSize;
    uint8_t Packed;
    uint16_t Delay;
    uint8_t TransparentIndex;
    uint8_t Terminator;
};

// The palette entry the writers keep for the pixels of alpha 0 and name in their control
// extension; the palette-usage grid of the Reduce dialog sets it.
extern int32_t GifTransparentIndex;

// ---- Writer ----

// Byte sink of the writers: the open file and a 1024-byte buffer.
struct GifByteSink {
    FILE* File;
    uint8_t Buffer[GIF_IO_BUFFER];
    int32_t Fill;
};
extern GifByteSink GifSink;
// 0, or -3 when the buffer could not be written.
int GifPutByte(int32_t byte);
int GifFlush(void);

// Pixel source: the index buffer of the image being written, row by row.
struct GifPixelSource {
    const uint8_t* Indices;   // one byte per pixel, rows of Width
    int32_t Width, Height;
    int32_t Row, Column;
    const uint8_t* RowStart;
};
extern GifPixelSource GifPixels;
// The next index in row order, or -1 after the last row.
int32_t GifNextPixel(void);

// 0 ok; -3 minimum code size outside 1..9, -2 no memory for the table, or the negative result
// of putByte.
int LzwEncode(int32_t minCodeSize, int32_t (*getPixel)(void), int (*putByte)(int32_t));

int GifWriteControlExt(int (*putByte)(int32_t), int32_t packed, int32_t transparentIndex, int32_t delay);
int GifWriteLoopExt(int (*putByte)(int32_t), int32_t loopCount);
// table: 256 RGB triplets written after the descriptor, or null for none.
int GifWriteDescriptor(int (*putByte)(int32_t), int32_t left, int32_t top, int32_t width, int32_t height,
                       int32_t colorResolution, int32_t interlace, int32_t bits, const uint8_t* table);

// The animation open at the moment.
struct GifAnimState {
    int32_t Open;
    SafeFile File;
    int32_t Width, Height;
    int32_t Delay;            // hundredths of a second
    int32_t Loop;             // 1: endless
    int32_t HeaderWritten;    // the screen and global table are in the file
    int32_t Failed;           // a frame failed: closing keeps the old file
    int32_t KeepPalette;      // frames are reduced to the render palette as it stands
    uint8_t GlobalTable[256 * 3];
};
extern GifAnimState GifAnim;

// delay: hundredths of a second; loop 1 repeats endlessly. 0 open, 1 failed.
int GifAnimOpen(int32_t frameCount, int32_t width, int32_t height, const char* fileName, int32_t delay,
                int32_t loop);
// The open animation's frames from now on are reduced to the render palette as it stands (a
// palette chosen for the whole film), whatever the output-palette setting says.
void GifAnimKeepRenderPalette(void);
// 0 written (a null image writes nothing); 1 no animation open; 2 the frame could not be
// indexed or has another size; 3 it could not be locked; 4 the file could not be written.
int GifAnimWriteFrame(ImageRecord* image, int32_t frameIndex);
// Ends the file and puts it in place. 0, or 1 when nothing complete could be written (the
// old file is then kept).
int GifAnimClose(void);

// Nothing open, buffers empty (tests).
void GifStateReset(void);
