// Spiral Blur: each pixel of the region becomes a weighted average of itself and of the
// selected pixels, as they were before the run, on a spiral that winds from it toward the
// selection's centre, turning by the rotation over the length.
#include <cmath>

#include "areas/selection.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/pathblur.h"

int32_t SpiralBlurLength = 50;
int32_t SpiralBlurRotation = 120;
int32_t SpiralBlurAmount = 70;
double SpiralRotationRadians;   // the rotation over the whole length, set by the setup
int32_t SelectionReach;         // the selection's half diagonal, set by the setup

enum { SPIRAL_BLUR_MAX_LENGTH = 2000 };

static int32_t SpiralWidth, SpiralHeight;

int SpiralBlurSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&SpiralBlurLength, 0, SPIRAL_BLUR_MAX_LENGTH);
    HoldToRange(&SpiralBlurAmount, 0, 100);
    if (SpiralBlurAmount == 0 || SpiralBlurLength == 0) return RefuseNoChange(viewIndex, 1);
    const int32_t rx = SelectionRadii[0], ry = SelectionRadii[1], L = SpiralBlurLength;
    SpiralRotationRadians = SpiralBlurRotation / 57.2957795;
    SelectionReach = (int32_t)sqrt((double)rx * rx + (double)ry * ry);
    SpiralWidth = image->Width, SpiralHeight = image->Height;
    const int64_t R = rx > ry ? rx : ry, cx = SelectionCentre[0], cy = SelectionCentre[1];
    OpRegion.Left = (int32_t)(cx - R - L < 0 ? 0 : cx - R - L > SpiralWidth - 1 ? SpiralWidth - 1 : cx - R - L);
    OpRegion.Right = (int32_t)(cx + R + L < 0 ? 0 : cx + R + L > SpiralWidth - 1 ? SpiralWidth - 1 : cx + R + L);
    OpRegion.Top = (int32_t)(cy - R - L < 0 ? 0 : cy - R - L > SpiralHeight - 1 ? SpiralHeight - 1 : cy - R - L);
    OpRegion.Bottom = (int32_t)(cy + R + L < 0 ? 0 : cy + R + L > SpiralHeight - 1 ? SpiralHeight - 1 : cy + R + L);
    OpRegionToWindowBox(viewIndex);
    AmountComplement = 100 - SpiralBlurAmount;
    return 0;
}

void SpiralBlurWorker(uint8_t* p, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !SelectionMask) return;
    const int32_t L = SpiralBlurLength, cx = SelectionCentre[0], cy = SelectionCentre[1];
    const double ex = (double)x - cx, ey = (double)y - cy;
    const double d = sqrt(ex * ex + ey * ey);
    const int32_t r = (int32_t)d;
    const double A = Atan2Safe(ex, (double)cy - y);
    const int32_t last = r < SelectionReach ? r : SelectionReach;
    PathSums s = {};
    for (int32_t k = r - L + 1 > 0 ? r - L + 1 : 0; k <= last; k++) {
        const double theta = A - SpiralRotationRadians * (d - k) / L;
        const int32_t sx = cx + (int32_t)(k * sin(theta)), sy = cy - (int32_t)(k * cos(theta));
        PathSample(s, sx, sy, L - (r - k), SpiralWidth, SpiralHeight);
    }
    PathFinish(p, s, L, SpiralBlurAmount);
}

static const OpRowSpec SpiralBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SpiralBlurLength, nullptr, 10610, 0, 0, 200, 0, 2000, 0, ""},               // "Length"
    {&SpiralBlurRotation, nullptr, 10620, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&SpiralBlurAmount, nullptr, 10630, 0, 0, 100, 0, 100, 0, ""},                // "Amount"
};
const OpSpec SpiralBlurOpRow = {
    3122, "SpirDlg", OPF_WHOLE_IMAGE | OPF_BANDS,
    {SpiralBlurSetup, nullptr, ApplyGenerations, SpiralBlurWorker, nullptr, nullptr, nullptr},
    {},
    SpiralBlurRows, 3};
