// One pass of Convolve's 3 x 3 kernel over a piece of a row: the record the worker builds from
// the kernel, and the sums on each vector path. Every path gives the bytes of the scalar one.
#pragma once
#include <cstddef>
#include <cstdint>

// A pass's cells of weight other than 0, in the cells' order: a cell of weight 0 adds a zero,
// which leaves a sum as it was. Integral: every weight a whole number of at most 2^16, so each
// product is exact in single precision and their sum exact in double: the sums are integers.
// Short: integral with weights whose sizes add up to at most 128, so that no sum of bytes
// leaves sixteen bits.
struct ConvolvePass {
    int32_t Count;
    int32_t Row[9];      // 0 above, 1 the row, 2 below
    int32_t Offset[9];   // bytes from the pixel's
    float Weight[9];
    int32_t Whole[9];
    int Integral;
    int Short;
};

// The pass's sums truncated and held to 0..255 for `count` values of a row (the four bytes of
// each pixel side by side: the alpha lane is summed and never read) from byte `at` of the rows
// above, at and below on: each product rounded to single precision and the products added in
// double precision in the order of the cells; NaN gives 0.
typedef void (*ConvolvePassFn)(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, int32_t count,
                               uint8_t* out);

// The sums' function on a path (VECTOR_*); a path this processor lacks is not to be asked for.
ConvolvePassFn ConvolvePassOnPath(int32_t path);
