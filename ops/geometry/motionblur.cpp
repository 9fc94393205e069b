// Motion Blur: each pixel of the region becomes a weighted average of itself and of the
// selected pixels, as they were before the run, that lie behind it along the direction. The
// trail's offsets and weights are worked out once per run.
#include <cmath>

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/pathblur.h"

int32_t MotionBlurLength = 50;
int32_t MotionBlurDirection;
int32_t MotionBlurAmount = 70;
int32_t MotionBlurStepX, MotionBlurStepY;   // the trail's full offset, set by the setup
int32_t AmountComplement;

enum { MOTION_BLUR_MAX_LENGTH = 2000 };

// Tap k of the trail: the sample's offset behind the pixel and its weight.
static int32_t TapX[MOTION_BLUR_MAX_LENGTH], TapY[MOTION_BLUR_MAX_LENGTH], TapWeight[MOTION_BLUR_MAX_LENGTH];
static int32_t BlurWidth, BlurHeight;

int MotionBlurSetup(ImageRecord* image, int32_t viewIndex)
{
    // Scripts, trends and settings files may hand any value; the worker's range holds.
    HoldToRange(&MotionBlurLength, 0, MOTION_BLUR_MAX_LENGTH);
    HoldToRange(&MotionBlurAmount, 0, 100);
    if (MotionBlurAmount == 0 || MotionBlurLength == 0) return RefuseNoChange(viewIndex, 1);
    const int32_t L = MotionBlurLength;
    const double a = MotionBlurDirection / 57.2957795;
    MotionBlurStepX = (int32_t)(L * sin(a));
    MotionBlurStepY = (int32_t)-(L * cos(a));
    BlurWidth = image->Width, BlurHeight = image->Height;
    for (int32_t k = 0; k < L; k++) {
        TapX[k] = (k * MotionBlurStepX) / L;
        TapY[k] = (k * MotionBlurStepY) / L;
        TapWeight[k] = ((L - k) * 100) / L;
    }
    if (MotionBlurStepX <= 0)
        OpRegion.Left = ClampInt(OpRegion.Left + MotionBlurStepX, 0, BlurWidth - 1);
    else
        OpRegion.Right = ClampInt(OpRegion.Right + MotionBlurStepX, 0, BlurWidth - 1);
    if (MotionBlurStepY <= 0)
        OpRegion.Top = ClampInt(OpRegion.Top + MotionBlurStepY, 0, BlurHeight - 1);
    else
        OpRegion.Bottom = ClampInt(OpRegion.Bottom + MotionBlurStepY, 0, BlurHeight - 1);
    OpRegionToWindowBox(viewIndex);
    AmountComplement = 100 - MotionBlurAmount;
    return 0;
}

void MotionBlurWorker(uint8_t* p, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !SelectionMask) return;
    PathSums s = {};
    for (int32_t k = 0; k < MotionBlurLength; k++)
        PathSample(s, x - TapX[k], y - TapY[k], TapWeight[k], BlurWidth, BlurHeight);
    PathFinish(p, s, 400, MotionBlurAmount);
}

static const OpRowSpec MotionBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MotionBlurLength, nullptr, 10510, 0, 0, 200, 0, 2000, 0, ""},              // "Length"
    {&MotionBlurDirection, nullptr, 10520, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&MotionBlurAmount, nullptr, 10530, 0, 0, 100, 0, 100, 0, ""},               // "Amount"
};
const OpSpec MotionBlurOpRow = {
    3121, "C3Dlg", OPF_WHOLE_IMAGE,
    {MotionBlurSetup, nullptr, ApplyGenerations, MotionBlurWorker, nullptr, nullptr, nullptr},
    {},
    MotionBlurRows, 3};
