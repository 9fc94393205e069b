// Spiral Blur: each pixel of the region becomes a weighted average of itself and of the
// selected pixels, as they were before the run, on a spiral that winds from it toward the
// selection's centre, turning by the rotation over the length.
#include <cmath>
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/pathblur.h"
#include "services/opids.h"
#include "services/selectionstate.h"

int32_t SpiralBlurLength = 50;
int32_t SpiralBlurRotation = 120;
int32_t SpiralBlurAmount = 70;
double SpiralRotationRadians;   // the rotation over the whole length, set by the setup
int32_t SelectionReach;         // the selection's half diagonal, set by the setup

enum { SPIRAL_BLUR_MAX_LENGTH = 2000 };

static int32_t SpiralWidth, SpiralHeight;
// The path's angle grows by the same step from one sample to the next, so its sine and
// cosine are advanced by a rotation instead of taken afresh: the setup sets the rotation and
// how far the advanced values may stray, per unit of the sample's distance, from the library's
// sine and cosine of the angle as the plain formula rounds it.
static double SpiralStepCos, SpiralStepSin, SpiralStray;
// 1 when every byte of the run's mask is set: the samples then skip the mask, which costs
// as many cache misses as the pixels themselves. Cleared by the setup, found by the prepare.
static int32_t SpiralMaskFull;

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
    const double step = SpiralRotationRadians / L;
    SpiralStepCos = cos(step), SpiralStepSin = sin(step);
    // Each rounding of the angle, of the library's sine and of a rotation step costs a few
    // units of 2^-53; four times their sum, plus the rounding of the product with k.
    SpiralStray = ldexp(5.0 * fabs(SpiralRotationRadians) + 4.0 * L + 8.0, -50) + ldexp(1.0, -51);
    SpiralMaskFull = 0;
    return 0;
}

// The mask is in place and stays as it is for the run.
void SpiralBlurPrepare(void)
{
    const size_t bytes = (size_t)SpiralWidth * (size_t)SpiralHeight;
    SpiralMaskFull = SelectionMask && MaskWidth == SpiralWidth && MaskHeight == SpiralHeight &&
                     !memchr(SelectionMask, 0, bytes);
}

// k sin(theta) or k cos(theta), computed as v from advanced values, may truncate otherwise
// than the plain product when it lies within `slack` of an integer other than 0.
static inline bool SpiralNearCut(double v, int32_t truncated, double slack)
{
    const double beyond = fabs(v) - fabs((double)truncated);   // exact: |truncated| <= |v| < |truncated| + 1
    return (beyond < slack && truncated != 0) || beyond > 1.0 - slack;
}

// A pixel's path under way: the samples of neighbouring pixels lie far apart and almost
// every one misses the cache, so a stretch of them is located and their mask bytes and pixels
// asked for before any is summed.
enum { SPIRAL_STRETCH = 64 };
struct SpiralPath {
    double A, D, Slack;      // the pixel's compass angle and distance, the cut slack
    double Sin, Cos;         // of the angle at K
    int32_t R, K, Last;      // d truncated, the next sample's k, the last k
    int32_t First, Count;    // the stretch located: its first k, its samples
    int32_t At[SPIRAL_STRETCH][2];
};

// The path of pixel (x, y); false when it takes no sample.
static bool SpiralStart(SpiralPath& path, int32_t x, int32_t y)
{
    const int32_t L = SpiralBlurLength, cx = SelectionCentre[0], cy = SelectionCentre[1];
    const double ex = (double)x - cx, ey = (double)y - cy;
    path.D = sqrt(ex * ex + ey * ey);
    path.R = (int32_t)path.D;
    path.A = Atan2Safe(ex, (double)cy - y);
    path.Last = path.R < SelectionReach ? path.R : SelectionReach;
    path.K = path.R - L + 1 > 0 ? path.R - L + 1 : 0;
    if (path.K > path.Last) return false;
    path.Slack = SpiralStray * ((double)path.Last + 1.0);
    const double theta = path.A - SpiralRotationRadians * (path.D - path.K) / L;
    path.Sin = sin(theta), path.Cos = cos(theta);
    return true;
}

// Locates the next stretch and asks for its samples' mask bytes and pixels. (The asking stays
// in a function that also stores: one that only prefetches has no effect a compiler keeps.)
static void SpiralLocate(SpiralPath& path)
{
    const int32_t L = SpiralBlurLength, cx = SelectionCentre[0], cy = SelectionCentre[1];
    const int32_t left = path.Last - path.K + 1;
    path.First = path.K;
    path.Count = left < SPIRAL_STRETCH ? left : SPIRAL_STRETCH;
    double sn = path.Sin, cs = path.Cos;
    for (int32_t i = 0, k = path.K; i < path.Count; i++, k++) {
        const double vx = k * sn, vy = k * cs;
        int32_t ix = (int32_t)vx, iy = (int32_t)vy;
        if (SpiralNearCut(vx, ix, path.Slack) || SpiralNearCut(vy, iy, path.Slack)) {
            const double theta = path.A - SpiralRotationRadians * (path.D - k) / L;
            ix = (int32_t)(k * sin(theta)), iy = (int32_t)(k * cos(theta));
        }
        const int32_t sx = cx + ix, sy = cy - iy;
        path.At[i][0] = sx, path.At[i][1] = sy;
        if (PathInCopy(sx, sy, SpiralWidth, SpiralHeight)) {
            if (!SpiralMaskFull) __builtin_prefetch(SelectionMask + (size_t)sy * (size_t)SpiralWidth + (size_t)sx);
            __builtin_prefetch(UndoCopyPixels + ((size_t)UndoCopyRows[sy - UndoY0] + (size_t)(sx - UndoX0)) * 4);
        }
        const double turned = sn * SpiralStepCos + cs * SpiralStepSin;
        cs = cs * SpiralStepCos - sn * SpiralStepSin;
        sn = turned;
    }
    path.Sin = sn, path.Cos = cs;
    path.K += path.Count;
}

// Adds the located stretch to the sums; sample k weighs L - (r - k).
static void SpiralSum(const SpiralPath& path, PathSums& s)
{
    const int32_t top = SpiralBlurLength - path.R;
    for (int32_t i = 0; i < path.Count; i++) {
        const int32_t sx = path.At[i][0], sy = path.At[i][1], w = top + path.First + i;
        if (!SpiralMaskFull) PathSample(s, sx, sy, w, SpiralWidth, SpiralHeight);
        else if (PathInCopy(sx, sy, SpiralWidth, SpiralHeight)) PathAdd(s, sx, sy, w);
    }
}

void SpiralBlurWorker(uint8_t* p, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !SelectionMask) return;
    SpiralPath path;
    if (!SpiralStart(path, x, y)) return;
    PathSums s = {};
    while (path.K <= path.Last) {
        SpiralLocate(path);
        SpiralSum(path, s);
    }
    PathFinish(p, s, SpiralBlurLength, SpiralBlurAmount);
}

static const OpRowSpec SpiralBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SpiralBlurLength, nullptr, 10610, 0, 0, 200, 0, 2000, 0, ""},               // "Length"
    {&SpiralBlurRotation, nullptr, 10620, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&SpiralBlurAmount, nullptr, 10630, 0, 0, 100, 0, 100, 0, ""},                // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SpiralBlurBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 10610, 0, 0, 0, nullptr},  // Length
    {6022, 6023, 10620, 0, 0, 0, nullptr},  // Direction
    {6032, 6033, 10630, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow SpiralBlurFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Radius"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Rotation"},
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Amount"},
};
static const OpCommandRow SpiralBlurCommands[] = {
    PanelTrend(6014, 10610),
    PanelTrend(6024, 10620),
    PanelTrend(6034, 10630),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SpiralBlurPanel[] = R"panel(caption "Spiral Blur"
    row 6012 6013 6011 6014 "Length"
    row 6022 6023 6021 6024 "Direction"
    row 6032 6033 6031 6034 "Amount"
    text 6011 "Radius"
    text 6021 "Rotation"
    text 6031 "Amount"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SpiralBlurKeywords[] = {
    // keyword, count, runs, arguments
    {"SPIRALBLUR", 3, 1, {KwInt(0), KwInt(1), KwInt(2)}},
};
extern const OpSpec SpiralBlurOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SPIRAL_BLUR, {"SpirDlg", SpiralBlurPanel, SpiralBlurBars, SpiralBlurFill, SpiralBlurCommands}, OPF_WHOLE_IMAGE | OPF_BANDS | OPF_KEEPS_TO_AREA,
    {SpiralBlurSetup, SpiralBlurPrepare, ApplyGenerations, SpiralBlurWorker, nullptr, nullptr, nullptr},
    {},
    SpiralBlurRows, SpiralBlurKeywords};
