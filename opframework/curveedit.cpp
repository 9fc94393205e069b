// The curve edits of the profile and colour map windows (see curveedit.h). Every division
// truncates toward zero, as C's does, so a drawn or reshaped curve is the same on every build.
#include "opframework/curveedit.h"

#include <cstring>

// Edits a caller's curve in place, and turns mouse points into curve points for drawing.
// CurveIndexAt and CurveValueAt clamp a client point to an index and a value, which CurveStrokeTo
// then writes without checking either. The stroke's last point is its only state between events,
// so CURVE_DOWN has to come first to set it.
enum { CURVE_SHIFT = 4, CURVE_STEP = 5, CURVE_MEAN_HALF = 10 };

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void CurveRotateLeft(int16_t* curve, int32_t count)
{
    if (count <= CURVE_SHIFT) return;
    int16_t head[CURVE_SHIFT];
    memcpy(head, curve, sizeof head);
    // The ranges overlap, hence memmove; the first four points are saved beforehand because this
    // overwrites them.
    memmove(curve, curve + CURVE_SHIFT, (size_t)(count - CURVE_SHIFT) * sizeof *curve);
    memcpy(curve + count - CURVE_SHIFT, head, sizeof head);
}

void CurveRotateRight(int16_t* curve, int32_t count)
{
    if (count <= CURVE_SHIFT) return;
    int16_t tail[CURVE_SHIFT];
    memcpy(tail, curve + count - CURVE_SHIFT, sizeof tail);
    memmove(curve + CURVE_SHIFT, curve, (size_t)(count - CURVE_SHIFT) * sizeof *curve);
    memcpy(curve, tail, sizeof tail);
}

void CurveRaise(int16_t* curve, int32_t count, int32_t hi)
{
    for (int32_t i = 0; i < count; i++) {
        // Summed in 32 bits, so a value near the 16-bit limit cannot wrap before it is held at hi.
        int32_t v = curve[i] + CURVE_STEP;
        curve[i] = (int16_t)(v > hi ? hi : v);
    }
}

void CurveLower(int16_t* curve, int32_t count, int32_t lo)
{
    for (int32_t i = 0; i < count; i++) {
        int32_t v = curve[i] - CURVE_STEP;
        curve[i] = (int16_t)(v < lo ? lo : v);
    }
}

void CurveSharpen(int16_t* curve, int32_t count, int32_t lo, int32_t hi)
{
    if (count < 3 || count > 1024) return;
    int16_t old[1024];
    memcpy(old, curve, (size_t)count * sizeof *curve);
    for (int32_t i = 1; i < count - 1; i++) {
        int32_t sum = 0;
        // Past either end the end point repeats, so the sum has 21 samples: at i = 1, point 0
        // counts ten times.
        for (int32_t j = i - CURVE_MEAN_HALF; j <= i + CURVE_MEAN_HALF; j++) sum += old[Clamp(j, 0, count - 1)];
        int32_t mean = sum / (2 * CURVE_MEAN_HALF + 1);
        // With a point of 100 and a mean of 60 this gives 110.
        curve[i] = (int16_t)Clamp(old[i] + (old[i] - mean) / 4, lo, hi);
    }
}

void CurveSmooth(int16_t* curve, int32_t count)
{
    if (count < 3) return;
    int32_t before = curve[0];
    for (int32_t i = 1; i < count - 1; i++) {
        int32_t here = curve[i];
        curve[i] = (int16_t)((before + 2 * here + curve[i + 1]) / 4);
        // Keeps the unsmoothed value, since curve[i] is already overwritten when the next point
        // needs its left neighbour.
        before = here;
    }
}

void CurveSymmetry(int16_t* curve, int32_t count)
{
    // With 201 points, 101 takes 99 and 200 takes 0; the middle, 100, stays.
    for (int32_t i = count / 2 + 1; i < count; i++) curve[i] = curve[count - 1 - i];
}

int32_t CurveIndexAt(const CurveArea& area, int32_t x, int32_t lastIndex)
{
    int32_t width = area.Right - area.Left;
    if (width <= 0) width = 1;
    return Clamp((int32_t)(((int64_t)(x - area.Left) * lastIndex) / width), 0, lastIndex);
}

int32_t CurveValueAt(const CurveArea& area, int32_t y, int32_t lo, int32_t hi)
{
    int32_t height = area.Bottom - area.Top;
    if (height <= 0) height = 1;
    // Client y grows downward, so Top gives hi and Bottom gives lo.
    return Clamp(hi - (int32_t)(((int64_t)(y - area.Top) * (hi - lo)) / height), lo, hi);
}

void CurveStrokeTo(int16_t* curve, CurveStroke* stroke, int32_t index, int32_t value, int32_t phase,
                   int32_t* first, int32_t* last)
{
    int32_t i0 = phase == CURVE_DOWN ? index : stroke->LastIndex;
    int32_t e0 = phase == CURVE_DOWN ? value : stroke->LastValue;
    int32_t i1 = index, e1 = value;
    // Stored before the swap below, so the next segment starts at the mouse's point even after a
    // leftward move.
    stroke->LastIndex = index;
    stroke->LastValue = value;
    if (i1 < i0) {
        int32_t t = i0;
        i0 = i1;
        i1 = t;
        t = e0;
        e0 = e1;
        e1 = t;
    }
    int32_t d = i1 - i0 ? i1 - i0 : 1;
    // From (10, 0) to (14, 10), index 11 gets 10 / 4 = 2.
    for (int32_t k = i0; k <= i1; k++) curve[k] = (int16_t)(e0 + ((k - i0) * (e1 - e0)) / d);
    *first = i0;
    *last = i1;
}
