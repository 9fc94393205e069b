// Scaling images to a new size: bilinear interpolation from precomputed index and fraction
// maps when a side grows or stays, area-weighted decimation when both sides shrink, a float
// plane variant for height fields and a quiet masked variant for compositing.
#pragma once
#include <cstdint>

struct ImageRecord;

// A new unlocked image labelled "resampled", or null. The source need not be locked.
ImageRecord* ResampleImage(ImageRecord* source, int32_t width, int32_t height, int32_t unused);
// Locked source of at least 3 x 3 pixels; new unlocked image or null.
ImageRecord* ResampleImageBilinear(ImageRecord* source, int32_t width, int32_t height, int32_t unused);
ImageRecord* DecimateImage(ImageRecord* source, int32_t width, int32_t height, int32_t unused);
// As ResampleImageBilinear without progress; mask, when given, holds one byte per source
// pixel and scales the interpolated alpha.
ImageRecord* ResampleImageQuiet(ImageRecord* source, int32_t width, int32_t height, const uint8_t* mask);
// A new memory-manager block "resampled" of width * height floats, or null.
float* ResampleFloatPlane(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                          const float* plane);
// The four bytes R, G, B, A of a locked image at (x, y); positions outside the image are
// taken at its nearest edge.
void SampleImageBilinear(const ImageRecord* image, float x, float y, uint8_t* out);

// Labelled blocks of n entries for source extent m ("make_smap1", "make_fmap1"); null when
// they cannot be made. The caller frees them with LabelFree.
int32_t* MakeSourceIndexMap(int32_t m, int32_t n);
float* MakeFractionMap(int32_t m, int32_t n);
void FillDecimateWeights(float* row, float fraction, int32_t count);
