// The parts of the Blur operation that other subsystems borrow: its amount, the gaussian kernel
// setup and the per-pixel worker that reads the undo copy.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t BlurAmount;   // tenths of a pixel: radius (amount + 9) / 10, sigma amount / 10

// 0 after the kernel was built; 2 when the amount is 0 (numbered message 65); other values
// when the kernel cannot be built.
int BlurSetup(ImageRecord* image, int32_t viewIndex);
// The kernel-weighted average of the undo copy around (x, y), mixed in by mask / 255.
void BlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t mask);
int GaussKernelFree(void);
// The same in the form of a finish callback.
int GaussKernelFree(ImageRecord* image, int32_t viewIndex);
