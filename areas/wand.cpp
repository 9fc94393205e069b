// The colour wand: the connected region of similar colour around a seed, filled run by run
// (or, when every taken pixel becomes the reference, breadth first with two frontier lists of
// one entry per pixel), never recursing. A pixel's colour test is that of the radio the user
// chose: the RGB, HSL or tolerance one.
#include "areas/wand.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "core/memory.h"
#include "services/progress.h"

int32_t (&WandSeed)[2] = SelectionState.WandSeed;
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

// The state and match planes (zero-filled), and the frontier lists for a breadth-first fill.
static int AllocWork(WandWork* w, uint64_t pixels, bool frontiers)
{
    *w = {};
    if (pixels * 4 > 0xFFFFFFF0u) return 1;
    if (frontiers) {
        w->Frontier = (uint32_t*)MemAlloc((uint32_t)(pixels * 4), "fc0");
        w->Next = (uint32_t*)MemAlloc((uint32_t)(pixels * 4), "fc1");
    }
    w->State = (uint8_t*)MemAlloc((uint32_t)pixels, "fillstate");
    w->Match = (uint8_t*)MemAlloc((uint32_t)pixels, "filltoll");
    if ((!frontiers || (w->Frontier && w->Next)) && w->State && w->Match) return 0;
    FreeWork(w);
    return 1;
}

namespace {

struct Span {
    int32_t Y, Left, Right;
};

// A growing stack of spans; false when it cannot grow.
struct SpanStack {
    Span* Items = nullptr;
    size_t Count = 0, Capacity = 0;
    bool Push(Span s)
    {
        if (Count == Capacity) {
            size_t grown = Capacity ? 2 * Capacity : 4096;
            Span* more = (Span*)realloc(Items, grown * sizeof(Span));
            if (!more) return false;
            Items = more, Capacity = grown;
        }
        Items[Count++] = s;
        return true;
    }
    ~SpanStack() { free(Items); }
};

struct FillPicture {
    const uint8_t* Pixels;
    const uint32_t* Rows;
    int32_t Width, Height;
    WandWork* Work;
    // Tests an untested pixel once; whether it was taken now.
    bool Take(int32_t x, int32_t y)
    {
        const size_t n = (size_t)y * (size_t)Width + (size_t)x;
        if (Work->State[n]) return false;
        uint8_t m = WandMatch(Pixels + ((size_t)Rows[y] + (size_t)x) * 4);
        Work->State[n] = m ? 2 : 1, Work->Match[n] = m;
        return m != 0;
    }
    // The run of untested matching pixels through (x, y), which was just taken.
    Span Extend(int32_t x, int32_t y)
    {
        int32_t l = x, r = x;
        while (l > 0 && Take(l - 1, y)) l--;
        while (r < Width - 1 && Take(r + 1, y)) r++;
        return Span{y, l, r};
    }
};

// Without resampling a pixel's answer never changes, so the region is the seed's component of
// the matching pixels whatever the order: filled run by run, each pixel tested once.
int SpanFill(FillPicture& f, int32_t seedX, int32_t seedY)
{
    SpanStack stack;
    if (!stack.Push(f.Extend(seedX, seedY))) return 1;
    const int32_t reach = WandEightWay ? 1 : 0;
    while (stack.Count) {
        const Span s = stack.Items[--stack.Count];
        for (int32_t ny = s.Y - 1; ny <= s.Y + 1; ny += 2) {
            if (ny < 0 || ny >= f.Height) continue;
            int32_t x = s.Left - reach > 0 ? s.Left - reach : 0;
            const int32_t last = s.Right + reach < f.Width - 1 ? s.Right + reach : f.Width - 1;
            for (; x <= last; x++) {
                if (!f.Take(x, ny)) continue;
                Span run = f.Extend(x, ny);
                if (!stack.Push(run)) return 1;
                x = run.Right + 1;
            }
        }
    }
    return 0;
}

// With resampling each taken pixel becomes the reference for its neighbours, so the order
// matters: breadth first, ring by ring from the seed.
void BreadthFill(FillPicture& f, WandWork& w, uint32_t seed)
{
    const int32_t width = f.Width, height = f.Height;
    w.Frontier[0] = seed;
    uint32_t frontier = 1;
    const int eight = WandEightWay != 0;
    while (frontier) {
        uint32_t next = 0;
        for (uint32_t i = 0; i < frontier; i++) {
            const uint32_t p = w.Frontier[i];
            const int32_t x = (int32_t)(p % (uint32_t)width), y = (int32_t)(p / (uint32_t)width);
            SetReference(f.Pixels + ((size_t)f.Rows[y] + (size_t)x) * 4);
            for (int32_t dy = -1; dy <= 1; dy++) {
                if ((dy < 0 && y == 0) || (dy > 0 && y == height - 1)) continue;
                for (int32_t dx = -1; dx <= 1; dx++) {
                    if ((dx == 0 && dy == 0) || (!eight && dx && dy)) continue;
                    if ((dx < 0 && x == 0) || (dx > 0 && x == width - 1)) continue;
                    const uint32_t n = (uint32_t)((int64_t)p + (int64_t)dy * width + dx);
                    if (w.State[n]) continue;
                    uint8_t m = WandMatch(f.Pixels + ((size_t)f.Rows[y + dy] + (size_t)(x + dx)) * 4);
                    if (!m) continue;   // tested again from another reference
                    w.Match[n] = m, w.State[n] = 2;
                    w.Next[next++] = n;
                }
            }
        }
        uint32_t* t = w.Frontier;
        w.Frontier = w.Next, w.Next = t;
        frontier = next;
    }
}

}  // namespace

int WandFill(uint8_t* mask, const uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, int32_t height,
             int32_t seedX, int32_t seedY)
{
    if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return 0;
    const uint64_t count = (uint64_t)width * (uint64_t)height;
    SetReference(pixels + ((size_t)rowOffsets[seedY] + (size_t)seedX) * 4);
    WandWork w;
    if (AllocWork(&w, count, WandResample != 0) != 0) return 1;
    if (WandMode == WAND_HSL) WandMemo = (HsbMemo*)calloc((size_t)1 << HSB_MEMO_BITS, sizeof(HsbMemo));
    memset(mask, 0, (size_t)count);
    const uint32_t seed = (uint32_t)seedY * (uint32_t)width + (uint32_t)seedX;
    w.State[seed] = 2, w.Match[seed] = 255;
    FillPicture f = {pixels, rowOffsets, width, height, &w};
    int rc = 0;
    if (WandResample)
        BreadthFill(f, w, seed);
    else
        rc = SpanFill(f, seedX, seedY);
    const int32_t divisor = SoftDivisor();
    for (uint64_t i = 0; i < count && rc == 0; i++) {
        if (w.State[i] != 2) continue;
        if (!WandSoft) {
            mask[i] = 255;
            continue;
        }
        int32_t v = 255 - (255 - w.Match[i]) * 255 / divisor;
        mask[i] = (uint8_t)(v < 1 ? 1 : v);
    }
    if (rc == 0) mask[seed] = 255;
    free(WandMemo);
    WandMemo = nullptr;
    FreeWork(&w);
    return rc;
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
