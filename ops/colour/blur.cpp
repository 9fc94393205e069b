// The shared weighted kernel, and Blur and Sharpen built on it. The kernel is a quadrant of
// integer weights read from a fixed fall-off curve; averages are exact integer quotients of
// weighted sums over the neighbours that exist, so a border pixel is normalised by the
// weights present.
#include "ops/colour/blur.h"

#include <cmath>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"

const float GaussCurve[41] = {
    0.984f, 0.975f, 0.947f, 0.934f, 0.915f, 0.896f, 0.876f, 0.852f, 0.831f, 0.807f, 0.782f,
    0.757f, 0.731f, 0.707f, 0.683f, 0.659f, 0.632f, 0.607f, 0.573f, 0.545f, 0.513f, 0.481f,
    0.448f, 0.415f, 0.382f, 0.350f, 0.318f, 0.288f, 0.258f, 0.230f, 0.202f, 0.175f, 0.150f,
    0.127f, 0.104f, 0.083f, 0.064f, 0.047f, 0.033f, 0.025f, 0.000f};

int32_t GaussKernelRadius;
float GaussKernelReach = 20.0f;
uint16_t* GaussKernel;

int32_t BlurRadius = 20;
ImageRecord* BlurSourceImage;
uint8_t* BlurSourcePixels;
int32_t SharpenAmount = 100;
int32_t SharpenRadius = 20;

enum { MAX_RADIUS_TENTHS = 800 };

// Per vertical distance, the largest horizontal distance whose weight is not 0 (-1: none), so
// the loops skip the corners beyond the reach.
static int32_t* KernelSpan;

int GaussKernelFree(void)
{
    if (GaussKernel) MemFree(GaussKernel);
    if (KernelSpan) MemFree(KernelSpan);
    GaussKernel = nullptr;
    KernelSpan = nullptr;
    return 0;
}

int GaussKernelFree(ImageRecord*, int32_t)
{
    return GaussKernelFree();
}

int GaussKernelBuild(void)
{
    GaussKernelFree();
    int32_t r = GaussKernelRadius < 0 ? 0 : GaussKernelRadius;
    uint64_t side = (uint64_t)r + 1;
    if (side * side * 2 > 0x7fffffffu) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    GaussKernel = (uint16_t*)MemAlloc((uint32_t)(side * side * 2), "gauss");
    KernelSpan = (int32_t*)MemAlloc((uint32_t)(side * 4), "gaussspan");
    if (!GaussKernel || !KernelSpan) {
        GaussKernelFree();
        ShowNumberedMessage(22, 0);
        return 1;
    }
    uint16_t* k = GaussKernel;
    for (int32_t i = 0; i <= r; i++) {
        KernelSpan[i] = -1;
        for (int32_t j = 0; j <= r; j++) {
            int32_t weight = 0;
            if (!(GaussKernelReach > 0.0f)) {
                // No reach: the centre alone, at the curve's own start.
                weight = (i == 0 && j == 0) ? 98 : 0;
            } else {
                float d = (float)(std::sqrt((double)(j * j + i * i)) / GaussKernelReach);
                if (d < 1.0f) {
                    double t = d / 0.025;
                    int32_t kk = (int32_t)t;
                    double f = t - kk;
                    double w = GaussCurve[kk] * (1.0 - f) + GaussCurve[kk + 1] * f;
                    weight = (int32_t)(w * 100.0);
                }
            }
            *k++ = (uint16_t)weight;
            if (weight) KernelSpan[i] = j;
        }
    }
    return 0;
}

// Sums weight x value of channels first..first+count-1 over the neighbours of (cx, cy) in a
// w x h block of pixels whose row y starts at pixel index rows[y] (or y x w without rows).
// Returns the sum of the weights.
static int64_t KernelSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                          int first, int count, int64_t* sums)
{
    int32_t r = GaussKernelRadius;
    int32_t y0 = cy - r < 0 ? 0 : cy - r, y1 = cy + r > h - 1 ? h - 1 : cy + r;
    int64_t weights = 0;
    int64_t s[4] = {0, 0, 0, 0};
    for (int32_t v = y0; v <= y1; v++) {
        int32_t dy = v > cy ? v - cy : cy - v;
        int32_t span = KernelSpan[dy];
        if (span < 0) continue;
        int32_t u0 = cx - span < 0 ? 0 : cx - span, u1 = cx + span > w - 1 ? w - 1 : cx + span;
        const uint16_t* krow = GaussKernel + (size_t)dy * (r + 1);
        const uint8_t* p = pixels + ((size_t)(rows ? rows[v] : (uint32_t)v * (uint32_t)w) + u0) * 4 + first;
        for (int32_t u = u0; u <= u1; u++, p += 4) {
            int32_t weight = krow[u > cx ? u - cx : cx - u];
            weights += weight;
            for (int c = 0; c < count; c++) s[c] += (int64_t)weight * p[c];
        }
    }
    for (int c = 0; c < count; c++) sums[c] = s[c];
    return weights;
}

int64_t GaussWindowSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                        int64_t sums[3])
{
    return KernelSums(pixels, rows, w, h, cx, cy, 0, 3, sums);
}

// Shared setup of Blur and Sharpen: the region grown by the radius, the kernel built.
static int KernelSetup(ImageRecord* image, int32_t viewIndex, int32_t tenths)
{
    GaussKernelRadius = (tenths + 9) / 10;
    GaussKernelReach = (float)(tenths / 10.0);
    GrowOpRegion(image, viewIndex, GaussKernelRadius);
    return GaussKernelBuild() ? 1 : 0;
}

int BlurSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&BlurRadius, 0, MAX_RADIUS_TENTHS);
    if (BlurRadius == 0) return RefuseNoChange(viewIndex, 1);
    return KernelSetup(image, viewIndex, BlurRadius);
}

int SharpenSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&SharpenRadius, 0, MAX_RADIUS_TENTHS);
    HoldToRange(&SharpenAmount, 0, 200);
    if (SharpenAmount == 0 || SharpenRadius == 0) return RefuseNoChange(viewIndex, 1);
    return KernelSetup(image, viewIndex, SharpenRadius);
}

// The average of the neighbourhood blended into the pixel: every channel in colour mode,
// alpha alone in alpha mode.
static void BlendAverage(uint8_t* pixel, int32_t m, const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h,
                         int32_t cx, int32_t cy)
{
    int first = OpAlphaMode ? 3 : 0, count = OpAlphaMode ? 1 : 4;
    int64_t sums[4];
    int64_t weights = KernelSums(pixels, rows, w, h, cx, cy, first, count, sums);
    if (weights == 0) return;
    for (int c = 0; c < count; c++) {
        int32_t avg = (int32_t)(sums[c] / weights);
        uint8_t* p = pixel + first + c;
        *p = (uint8_t)(((255 - m) * *p + m * avg) / 255);
    }
}

void BlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !UndoCopyPixels) return;
    BlendAverage(pixel, m, UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, x - UndoX0, y - UndoY0);
}

void BlurPixelFromImage(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !BlurSourceImage || !BlurSourcePixels) return;
    BlendAverage(pixel, m, BlurSourcePixels, nullptr, BlurSourceImage->Width, BlurSourceImage->Height, x, y);
}

void SharpenWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !UndoCopyPixels) return;
    int first = OpAlphaMode ? 3 : 0, count = OpAlphaMode ? 1 : 3;
    int64_t sums[4];
    int64_t weights = KernelSums(UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, x - UndoX0, y - UndoY0, first,
                                 count, sums);
    if (weights == 0) return;
    for (int c = 0; c < count; c++) {
        int32_t avg = (int32_t)(sums[c] / weights);
        uint8_t* p = pixel + first + c;
        int32_t v = *p;
        int32_t s = v + ((v - avg) * SharpenAmount) / 50;
        *p = (uint8_t)ClampByte((m * s + (255 - m) * v) / 255);
    }
}

static const OpRowSpec SharpenRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SharpenAmount, nullptr, 12310, PARAM_INT, 0, 100, 0, 200, 0, ""},   // "Amount"
    {&SharpenRadius, nullptr, 12320, PARAM_INT, 0, 200, 0, 800, 0, ""},   // "Radius /10"
};
const OpSpec SharpenOpRow = {
    3154, "SharpDlg", 0,
    {SharpenSetup, nullptr, ApplyGenerations, SharpenWorker, nullptr, nullptr, GaussKernelFree},
    {},
    SharpenRows, 2};

static const OpRowSpec BlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BlurRadius, nullptr, 12410, PARAM_INT, 0, 200, 0, 800, 0, ""},   // "Radius /10"
};
const OpSpec BlurOpRow = {
    3155, "GblurDlg", 0,
    {BlurSetup, nullptr, ApplyGenerations, BlurWorker, nullptr, nullptr, GaussKernelFree},
    {},
    BlurRows, 1};
