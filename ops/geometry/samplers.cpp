// The shared source samplers (bilinear, 1/256 weights, missing neighbours transparent black).
#include "ops/geometry/samplers.h"

#include "areas/selection.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/opstate.h"

// Reads one colour at a fractional position as the weighted mean of up to four neighbouring
// pixels, for two different images. Both samplers split a coordinate with Whole and turn the rest
// into a weight with Weight, then hand over to Blend, which packs the channels into one word.
// Pixels, row offsets and sizes come from shared state, which must be set before a call.
static int32_t Weight(double fraction)
{
    // NaN and infinities from hostile sizes end up at 0.
    double w = fraction * 256;
    return w > 0 && w < 256 ? (int32_t)w : w >= 256 ? 256 : 0;
}

// A coordinate held to the int range before truncation.
static int32_t Whole(double v)
{
    return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : v == v ? (int32_t)v : 0;
}

static uint32_t Blend(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t ix, int32_t iy, int32_t wx,
                      int32_t wy)
{
    const int32_t wx0 = 256 - wx, wy0 = 256 - wy;
    const int64_t weights[4] = {(int64_t)wx0 * wy0, (int64_t)wx * wy0, (int64_t)wx0 * wy, (int64_t)wx * wy};
    int64_t sum[4] = {0, 0, 0, 0}, total = weights[0] + weights[1] + weights[2] + weights[3];
    for (int n = 0; n < 4; n++) {
        int64_t cx = (int64_t)ix + (n & 1), cy = (int64_t)iy + (n >> 1);
        // A missing neighbour adds nothing to the sums but its weight stays in the total of 65536,
        // so with wy 0 and wx 128 a 200 beside a missing pixel gives 100.
        if (!pixels || cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        const uint8_t* p = pixels + ((size_t)rows[cy] + (size_t)cx) * 4;
        for (int c = 0; c < 4; c++) sum[c] += p[c] * weights[n];
    }
    uint32_t word = 0;
    for (int c = 0; c < 4; c++) word |= (uint32_t)ClampByte(total ? (int32_t)(sum[c] / total) : 0) << (8 * c);
    return word;
}

uint32_t SampleSourceStretched(int32_t x, int32_t y)
{
    const int32_t left = SelectionBox[0], top = SelectionBox[1], right = SelectionBox[2], bottom = SelectionBox[3];
    double px = (double)(x - left) * (SourceWidth - 1) / NonZeroDouble(right - left);
    double py = (double)(y - top) * (SourceHeight - 1) / NonZeroDouble(bottom - top);
    int32_t ix = Whole(px), iy = Whole(py);
    return Blend(SourcePixels, SourceRows, SourceWidth, SourceHeight, ix, iy, Weight(px - ix), Weight(py - iy));
}

uint32_t SampleSourceBilinear(double x, double y)
{
    double px = x - UndoX0, py = y - UndoY0;
    int32_t ix = Whole(px), iy = Whole(py);
    int32_t wx = Weight(px - ix), wy = Weight(py - iy);
    if (UndoWidth < 1 || UndoHeight < 1) return 0;
    // The weights were taken before this clamp: left of the copy wx is 0 and column 0 counts in
    // full, while at px = UndoWidth + 0.5 half of the last column blends with nothing.
    ix = ClampInt(ix, 0, UndoWidth - 1);
    iy = ClampInt(iy, 0, UndoHeight - 1);
    return Blend(UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, ix, iy, wx, wy);
}
