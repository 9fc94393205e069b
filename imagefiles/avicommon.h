// The parts of the AVI reader and writers that need no Video for Windows: the stream's
// timing, the rules that prepare each frame as a packed bitmap (display/render.h), and
// turning a decoded frame into an image. The AVIFile calls are the Windows build's
// (imagefiles/win/avi.cpp); natively the AVI entries refuse.
#pragma once
#include <cstdint>

#include "imagefiles/readers.h"

struct DibHeader;

// Stream timing from the frame time AnimMillis, which is first raised to 1 in the setting
// when below: scale = the frame time and rate = 1000, exact for every frame time.
struct AviTiming {
    uint32_t Scale;
    uint32_t Rate;
};
AviTiming AviStreamTiming(void);
// Seconds per frame of a stream read; a rate of 0 counts as 0.0001.
double AviSecondsPerFrame(uint32_t scale, uint32_t rate);

// Frame preparation of both writers. Depth: 24 stays, anything else gives 8-bit frames.
int32_t AviFrameDepth(int32_t bits);
// Colours of the frame's table: 256 at 8 bits, none at 24.
int32_t AviColourCount(int32_t depth);
// The frame as a packed bitmap of the depth made by DibAlloc: the image reduced by
// RenderImageOwnColors (for 8 bits into the output palette, which becomes the colour table; a
// later frame of a file keeps the palette of its first when ChooseColors is 2, or when it is 0
// and the first frame took its own colours: the stream has one colour table), rows bottom-up.
// The locked header, its block in *handle (AviFrameBitmapFree ends it); null when the render
// or the bitmap failed.
DibHeader* AviFrameBitmap(ImageRecord* image, int32_t depth, int32_t laterFrame, void** handle);
void AviFrameBitmapFree(void** handle);
// Where a frame's rows start: behind the header and its colour table.
const uint8_t* AviFrameBits(const DibHeader* header);

// A decoded frame (8, 16 or 24 bits, uncompressed) of `size` readable bytes as a new unlocked
// image, or null when the bitmap is not one of those or the image cannot be made.
ImageRecord* AviFrameDibToImage(const uint8_t* dib, uint64_t size);
// The bytes a decoded frame's header says it takes (header, colour table, rows); 0 when the
// header is not one AviFrameDibToImage reads.
uint64_t AviFrameDibBytes(const uint8_t* dib);

// The writers the animation subsystem calls. WriteFilmAvi writes the frames of the film array
// (missing frames null) with the animation frame count: 0 written, 1 failed.
int SaveFilmAsAvi(const char* path, ImageRecord** frames, int32_t bits);
int WriteFilmAvi(const char* path, ImageRecord** frames, int32_t bits);
// Around a generated sequence whose frames reach AviWriteFrame through the save front end.
void AviSequenceBegin(void);
void AviSequenceEnd(void);
