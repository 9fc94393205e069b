// Shine: every selected pixel brighter than the threshold sends light along a horizontal and
// a vertical streak that fades linearly over the width and height; each pixel of the region
// mixes in the light that reaches it, read from the unchanged copy of the region.
#include "ops/generators/generatorops.h"

#include <cstdlib>

#include "areas/selection.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/generators/lightprofiles.h"

int32_t ShineWidth = 5;
int32_t ShineHeight = 20;
int32_t ShineAmount = 100;
int32_t ShineThreshold = 80;

static struct {
    int32_t Width, Height;   // of the action image
    int32_t Threshold;       // compared with red + green + blue
} Shine;

int ShineSetup(ImageRecord* image, int32_t viewIndex)
{
    if (ShineAmount == 0 || (ShineWidth == 0 && ShineHeight == 0)) return RefuseNoChange(viewIndex, 1);
    Shine.Width = image ? image->Width : 0;
    Shine.Height = image ? image->Height : 0;
    // The region of this run is fixed already; the wider box serves the next one.
    SelectionBox[BOX_LEFT] -= ShineWidth;
    SelectionBox[BOX_RIGHT] += ShineWidth;
    SelectionBox[BOX_TOP] -= ShineHeight;
    SelectionBox[BOX_BOTTOM] += ShineHeight;
    WindowBox[0] = ViewImageToWindowX(SelectionBox[BOX_LEFT], viewIndex);
    WindowBox[1] = ViewImageToWindowY(SelectionBox[BOX_TOP], viewIndex);
    WindowBox[2] = ViewImageToWindowX(SelectionBox[BOX_RIGHT], viewIndex);
    WindowBox[3] = ViewImageToWindowY(SelectionBox[BOX_BOTTOM], viewIndex);
    Shine.Threshold = ShineThreshold * 768 / 100;
    return 0;
}

// Adds the copy's pixel at p with weight w when it is selected (mask byte m) and bright.
static inline void ShineGather(const uint8_t* p, uint8_t m, int32_t w, int32_t sum[4])
{
    if (!m) return;
    int32_t c[3];
    LightSource(p, OpAlphaMode, c);
    if (c[0] + c[1] + c[2] <= Shine.Threshold) return;
    sum[3] += w;
    for (int32_t k = 0; k < 3; k++) sum[k] += w * c[k];
}

static inline int32_t Larger(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

static inline int32_t Smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

void ShineWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !UndoCopyRows) return;
    int32_t w = ShineWidth, h = ShineHeight;
    int32_t sum[4] = {0, 0, 0, 0};   // red, green, blue, weights
    // Only the pixels inside the image and the copy can send light: the streaks' ends are
    // clipped to them once, not tested tap by tap (the sums are the same in any order).
    const int32_t x0 = Larger(0, UndoX0), x1 = Smaller(Shine.Width, UndoX0 + UndoWidth) - 1;
    const int32_t y0 = Larger(0, UndoY0), y1 = Smaller(Shine.Height, UndoY0 + UndoHeight) - 1;
    const int32_t wd = NonZeroDivisor(w), hd = NonZeroDivisor(h);
    if (y >= y0 && y <= y1) {
        const uint8_t* row = UndoCopyPixels + (size_t)UndoCopyRows[y - UndoY0] * 4;
        const uint8_t* maskRow = SelectionMask ? SelectionMask + (size_t)y * Shine.Width : nullptr;
        for (int32_t xx = Larger(x - w, x0); xx <= Smaller(x + w, x1); xx++)
            ShineGather(row + (size_t)(xx - UndoX0) * 4, maskRow ? maskRow[xx] : 1, (w - abs(xx - x)) * 100 / wd, sum);
    }
    if (x >= x0 && x <= x1) {
        for (int32_t yy = Larger(y - h, y0); yy <= Smaller(y + h, y1); yy++) {
            const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[yy - UndoY0] + (size_t)(x - UndoX0)) * 4;
            uint8_t m = SelectionMask ? SelectionMask[(size_t)yy * Shine.Width + x] : 1;
            ShineGather(p, m, (h - abs(yy - y)) * 100 / hd, sum);
        }
    }
    if (sum[3] < 1) return;
    int32_t amount = ShineAmount * 255 / 100;
    int32_t cur[3], out[3];
    LightSource(pixel, OpAlphaMode, cur);
    for (int32_t c = 0; c < 3; c++) {
        int32_t glint = (cur[c] * (w + h) + sum[c]) / (sum[3] + w + h);
        out[c] = ClampByte((glint * amount + cur[c] * (255 - amount)) / 255);
    }
    LightStore(pixel, OpAlphaMode, out);
}

static const OpRowSpec ShineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShineWidth, nullptr, 10410, PARAM_INT, 0, 50, 0, 2000, 0, ""},       // "Width"
    {&ShineHeight, nullptr, 10420, PARAM_INT, 0, 50, 0, 2000, 0, ""},      // "Height"
    {&ShineAmount, nullptr, 10430, PARAM_INT, 0, 100, 0, 400, 0, ""},      // "Amount"
    {&ShineThreshold, nullptr, 10440, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Threshold"
};
const OpSpec ShineOpRow = {
    3114, "C4Dlg", 0,
    {ShineSetup, nullptr, ApplyGenerations, ShineWorker, nullptr, nullptr, nullptr},
    {},
    ShineRows, 4};
