// The weighted blur kernel that several parts of the program share (Blur and Sharpen, the
// layer effects' diffusion, the thumbnails' sharpening) and the kernel-weighted averages of a
// block of pixels. One kernel exists at a time: whoever builds it frees it.
#pragma once
#include <cstdint>

extern const float GaussCurve[41];   // weight at normalised distance t x 0.025, t = 0..40
extern int32_t GaussKernelRadius;    // r of the next kernel, pixels
extern float GaussKernelReach;       // distance at which weights reach 0, pixels
extern uint16_t* GaussKernel;        // "gauss": (r + 1) x (r + 1) weights, by |dy| x (r + 1) + |dx|
extern int32_t GaussWideVectors;     // the widest units the row sums may use: 0 four lanes, 1 eight, 2 sixteen

// The units the row sums use, counted as GaussWideVectors counts them: GaussWideVectors held
// to the kernels' vector path (eight lanes need AVX2, sixteen AVX-512: core/vectorpath.h).
int32_t GaussVectorForm(void);

// Frees any kernel and builds one for GaussKernelRadius and GaussKernelReach. 0; 1 after
// message 22 when the table cannot be allocated (GaussKernel is then null).
int GaussKernelBuild(void);
int GaussKernelFree(void);
// The kernel for a radius in tenths of a pixel: (tenths + 9) / 10 pixels wide, reaching
// tenths / 10. As GaussKernelBuild.
int GaussKernelForTenths(int32_t tenths);
// The widest radius a blur is run at, in tenths of a pixel.
enum { GAUSS_MAX_TENTHS = 800 };

// The kernel-weighted sums of R, G and B over the window about (cx, cy) of a w x h block whose
// row y starts at pixel rows[y] (y x w without rows), the window clamped to the block; the
// sum of the weights used.
int64_t GaussWindowSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                        int64_t sums[3]);
// The averages of the neighbourhood of (cx, cy) in such a block, channels first..first+count-1
// into avg[first..]; 0 when there are none (no weight present).
int GaussNeighbourAverages(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                           int first, int count, int32_t* avg);
// The averages of every pixel of row cy of such a block, four bytes each, as
// GaussNeighbourAverages gives them one by one; null when the row form cannot serve the
// block (then ask pixel by pixel). Valid until the next call for another row or block.
const uint8_t* GaussRowAverages(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cy);
// The average of the neighbourhood of (cx, cy) blended into the pixel by mask m / 255: every
// channel, or the alpha alone with alphaOnly.
void GaussBlendAverage(uint8_t* pixel, int32_t m, const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h,
                       int32_t cx, int32_t cy, int alphaOnly);

// The w x h block (row y at pixel rows[y], or y x w without rows) diffused with the kernel
// built: every pixel takes the average of its neighbourhood in the block as it was, every
// channel or the alpha alone with alphaOnly. step(context, y) is asked before each row y;
// non-zero stops, the rows above it diffused. 0; 1 when stopped; 2 when the copy of the block
// cannot be had (nothing changed).
int GaussDiffuseBlock(uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int alphaOnly,
                      int (*step)(void* context, int32_t y), void* context);
