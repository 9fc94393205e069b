// The weighted blur kernel that several parts of the program share, and the Blur operation's
// pieces that other subsystems call as plain functions. One kernel exists at a time: whoever
// builds it frees it.
#pragma once
#include <cstdint>

struct ImageRecord;

extern const float GaussCurve[41];   // weight at normalised distance t x 0.025, t = 0..40
extern int32_t GaussKernelRadius;    // r of the next kernel, pixels
extern float GaussKernelReach;       // distance at which weights reach 0, pixels
extern uint16_t* GaussKernel;        // "gauss": (r + 1) x (r + 1) weights, by |dy| x (r + 1) + |dx|

// Frees any kernel and builds one for GaussKernelRadius and GaussKernelReach. 0; 1 after
// message 22 when the table cannot be allocated (GaussKernel is then null).
int GaussKernelBuild(void);
// The kernel-weighted sums of R, G and B over the window about (cx, cy) of a w x h block whose
// row y starts at pixel rows[y] (y x w without rows), the window clamped to the block; the
// sum of the weights used.
int64_t GaussWindowSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                        int64_t sums[3]);
int GaussKernelFree(void);
// The same in the form of a finish callback.
int GaussKernelFree(ImageRecord* image, int32_t viewIndex);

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
