// The colour wand: the connected region of similar colour around a seed, filled breadth
// first with two frontier lists of one entry per pixel, so it never reallocates or recurses.
// A pixel's colour test is that of the radio the user chose: the RGB, HSL or tolerance one.
#include "areas/wand.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "areas/areaneighbours.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "core/memory.h"
#include "shell/progress.h"
#include "shell/settings.h"

int32_t WandSeed[2];
int32_t WandResample;
int32_t WandSoft;
int32_t WandEightWay;

// The reference colour of the test, with its hue, saturation and brightness.
static HueColor WandReference;

enum { HSB_MEMO_BITS = 14 };
// Direct-mapped conversions of the HSL test: colour + 1, then the hue, saturation, brightness.
struct HsbMemo {
    uint32_t Colour;
    int16_t Hue, Saturation, Brightness;
};
static HsbMemo* WandMemo;

void WandReset(void)
{
    WandSeed[0] = WandSeed[1] = 0;
    WandResample = WandSoft = WandEightWay = 0;
}

static HueColor HsbOf(const uint8_t* p)
{
    HueColor c = {};
    c.Red = p[0], c.Green = p[1], c.Blue = p[2];
    uint32_t colour = ((uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]) + 1;
    HsbMemo* slot = WandMemo ? &WandMemo[(colour * 2654435761u) >> (32 - HSB_MEMO_BITS)] : nullptr;
    if (slot && slot->Colour == colour) {
        c.Hue = slot->Hue, c.Saturation = slot->Saturation, c.Lightness = slot->Brightness;
        return c;
    }
    RgbToHsb(&c);
    if (slot) *slot = {colour, c.Hue, c.Saturation, c.Lightness};
    return c;
}

static void SetReference(const uint8_t* p)
{
    if (WandMode == WAND_HSL) {
        WandReference = HsbOf(p);
        return;
    }
    WandReference = {};
    WandReference.Red = p[0], WandReference.Green = p[1], WandReference.Blue = p[2];
}

// A match from the differences' sum: 255 for the reference colour itself, never below 1.
static uint8_t MatchValue(int32_t sum)
{
    int32_t v = 255 - sum;
    return (uint8_t)(v < 1 ? 1 : v > 255 ? 255 : v);
}

uint8_t WandMatch(const uint8_t* pixel)
{
    const HueColor& r = WandReference;
    int32_t dr = abs(pixel[0] - r.Red), dg = abs(pixel[1] - r.Green), db = abs(pixel[2] - r.Blue);
    switch (WandMode) {
    case WAND_RGB:
        if (dr > WandRgbRange[0] || dg > WandRgbRange[1] || db > WandRgbRange[2]) return 0;
        return MatchValue(dr + dg + db);
    case WAND_HSL: {
        HueColor c = HsbOf(pixel);
        int32_t dh = abs(c.Hue - r.Hue), ds = abs(c.Saturation - r.Saturation), dl = abs(c.Lightness - r.Lightness);
        int32_t hue = dh > 180 ? 360 - dh : dh;
        if (hue > WandHsbRange[0] || ds > WandHsbRange[1] || dl > WandHsbRange[2]) return 0;
        return MatchValue(dh + ds + dl);
    }
    case WAND_TOLERANCE:
        if ((int32_t)std::sqrt((double)(dr * dr + dg * dg + db * db)) > TOLRange) return 0;
        return MatchValue(dr + dg + db);
    default: return 0;
    }
}

// The soft ramp's divisor: the sum of the test's ranges; for the tolerance three times the
// distance, which the channel differences of a taken pixel always stay below.
static int32_t SoftDivisor(void)
{
    int32_t d = WandMode == WAND_HSL ? WandHsbRange[0] + WandHsbRange[1] + WandHsbRange[2]
              : WandMode == WAND_RGB ? WandRgbRange[0] + WandRgbRange[1] + WandRgbRange[2]
                                     : 3 * TOLRange;
    return d > 0 ? d : 1;
}

// The work blocks of one fill.
struct WandWork {
    uint32_t* Frontier;   // "fc0": pixel indexes
    uint32_t* Next;       // "fc1"
    uint8_t* State;       // "fillstate": 0 untested or rejected, 1 rejected for good, 2 taken
    uint8_t* Match;       // "filltoll"
};

static void FreeWork(WandWork* w)
{
    if (w->Frontier) MemFree(w->Frontier);
    if (w->Next) MemFree(w->Next);
    if (w->State) MemFree(w->State);
    if (w->Match) MemFree(w->Match);
    *w = {};
}

static int AllocWork(WandWork* w, uint64_t pixels)
{
    *w = {};
    if (pixels * 4 > 0xFFFFFFF0u) return 1;
    w->Frontier = (uint32_t*)MemAlloc((uint32_t)(pixels * 4), "fc0");
    w->Next = (uint32_t*)MemAlloc((uint32_t)(pixels * 4), "fc1");
    w->State = (uint8_t*)MemAlloc((uint32_t)pixels, "fillstate");
    w->Match = (uint8_t*)MemAlloc((uint32_t)pixels, "filltoll");
    if (w->Frontier && w->Next && w->State && w->Match) return 0;
    FreeWork(w);
    return 1;
}

int WandFill(uint8_t* mask, const uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, int32_t height,
             int32_t seedX, int32_t seedY)
{
    if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return 0;
    const uint64_t count = (uint64_t)width * (uint64_t)height;
    auto at = [&](int32_t x, int32_t y) { return pixels + ((size_t)rowOffsets[y] + (size_t)x) * 4; };
    SetReference(at(seedX, seedY));
    WandWork w;
    if (AllocWork(&w, count) != 0) return 1;
    if (WandMode == WAND_HSL) WandMemo = (HsbMemo*)calloc((size_t)1 << HSB_MEMO_BITS, sizeof(HsbMemo));
    memset(w.State, 0, (size_t)count);
    memset(mask, 0, (size_t)count);
    const uint32_t seed = (uint32_t)seedY * (uint32_t)width + (uint32_t)seedX;
    w.State[seed] = 2, w.Match[seed] = 255;
    w.Frontier[0] = seed;
    uint32_t frontier = 1;
    // Without resampling a pixel's answer never changes: a rejection is final.
    const uint8_t rejected = WandResample ? 0 : 1;
    const int eight = WandEightWay != 0;
    while (frontier) {
        uint32_t next = 0;
        for (uint32_t i = 0; i < frontier; i++) {
            const uint32_t p = w.Frontier[i];
            const int32_t x = (int32_t)(p % (uint32_t)width), y = (int32_t)(p / (uint32_t)width);
            if (WandResample) SetReference(at(x, y));
            for (int32_t dy = -1; dy <= 1; dy++) {
                if ((dy < 0 && y == 0) || (dy > 0 && y == height - 1)) continue;
                for (int32_t dx = -1; dx <= 1; dx++) {
                    if ((dx == 0 && dy == 0) || (!eight && dx && dy)) continue;
                    if ((dx < 0 && x == 0) || (dx > 0 && x == width - 1)) continue;
                    const uint32_t n = (uint32_t)((int64_t)p + (int64_t)dy * width + dx);
                    if (w.State[n]) continue;
                    uint8_t m = WandMatch(at(x + dx, y + dy));
                    if (!m) {
                        w.State[n] = rejected;
                        continue;
                    }
                    w.Match[n] = m, w.State[n] = 2;
                    w.Next[next++] = n;
                }
            }
        }
        uint32_t* t = w.Frontier;
        w.Frontier = w.Next, w.Next = t;
        frontier = next;
    }
    const int32_t divisor = SoftDivisor();
    for (uint64_t i = 0; i < count; i++) {
        if (w.State[i] != 2) continue;
        if (!WandSoft) {
            mask[i] = 255;
            continue;
        }
        int32_t v = 255 - (255 - w.Match[i]) * 255 / divisor;
        mask[i] = (uint8_t)(v < 1 ? 1 : v);
    }
    mask[seed] = 255;
    free(WandMemo);
    WandMemo = nullptr;
    FreeWork(&w);
    return 0;
}

int BuildWandMask(ImageRecord* image)
{
    int imageLocked = 0;
    if (StepProgress(1) != 0) return 1;
    uint8_t* mask = PrepareMask(image, &imageLocked);
    if (!mask) return 1;
    if (StepProgress(2) != 0) {
        FinishMask(image, imageLocked);
        return 1;
    }
    WandSeed[0] = SelectionCentre[0], WandSeed[1] = SelectionCentre[1];
    if (WandFill(mask, image->Pixels, image->RowOffsets, image->Width, image->Height, WandSeed[0], WandSeed[1]) != 0) {
        FinishMask(image, imageLocked);
        return 1;
    }
    ComputeMaskBounds(image, -1);
    int rc = StepProgress(4) != 0;
    FinishMask(image, imageLocked);
    return rc;
}
