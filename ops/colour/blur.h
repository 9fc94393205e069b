// The Blur operation's pieces that other operations call as plain functions. The kernel itself
// is shared by more than the operations: core/gausskernel.h.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t BlurRadius;            // tenths of a pixel
extern ImageRecord* BlurSourceImage;  // what BlurPixelFromImage reads
extern uint8_t* BlurSourcePixels;

// Grows the region by the kernel's radius and builds the kernel for BlurRadius. 0 ready, 1 when
// the kernel cannot be built, 2 when the radius is 0 (numbered message 65).
int BlurSetup(ImageRecord* image, int32_t viewIndex);
// The kernel-weighted average of the undo copy around (x, y), mixed in by mask / 255.
void BlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t mask);
// The same reading BlurSourcePixels in image coordinates.
void BlurPixelFromImage(uint8_t* pixel, int32_t x, int32_t y, int32_t mask);
