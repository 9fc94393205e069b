// The geometry engine: operations that move pixels supply a coordinate map (MapCoords); the
// engine samples the unchanged region bilinearly in 1/256 steps where the map points, applies a
// brightness gain and blends by the mask. On a warp layer, whose pixels are map pixels, it adds
// the mapping's displacement to the stored positions instead.
#pragma once
#include <cstdint>

// Set by a MapCoords whose source lies outside and must not wrap; one per thread, as bands of
// a run map their pixels at once.
extern thread_local int32_t GeometryOutside;
extern int32_t GeometryInsertAlpha;   // pixels with an outside source become transparent

// The Worker of the geometry operations: (pixel, x, y, mask value 1..255).
void GeometrySamplePixel(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
// Their MapWorker on warp layers: the same form, on a map pixel.
void GeometryMapPixel(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
// The MapWorker of Negative: the stored x and y negated.
uint32_t NegateMapPixel(uint32_t pixel);

// Samples the four neighbours of (sourceX, sourceY) in a copy whose first pixel sits at image
// position (copyX0, copyY0), clamped to the copy, with weights in 1/256 steps: the bytes s of
// R, G, B, A. Exposed for the benchmarks and tests that compare with other resamplers.
void GeometryBilinear(const uint8_t* copyPixels, const uint32_t* copyRows, int32_t copyX0, int32_t copyY0,
                      int32_t copyWidth, int32_t copyHeight, double sourceX, double sourceY, int32_t out[4]);
