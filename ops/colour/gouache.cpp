// Gouache: each pixel takes the contrast-boosted average of a disc around it, but only where
// that darkens it, so dark strokes spread and highlights stay.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/colour/undocopy.h"
#include "services/opids.h"

int32_t GouacheRadius = 12;
int32_t GouacheIntensity = 10;
int64_t GouacheRadiusSquared;

int GouacheSetup(ImageRecord* image, int32_t viewIndex)
{
    GouacheRadiusSquared = (int64_t)GouacheRadius * GouacheRadius;
    GrowOpRegion(image, viewIndex, GouacheRadius);
    return 0;
}

static int32_t Boost(int64_t average)
{
    int64_t v = (average - 128) * ((int64_t)GouacheIntensity + 100) / 100 + 128;
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

// Sums of every second column and row of the disc in the copy: R, G, B, A and the count.
static void DiscSums(int32_t x, int32_t y, int64_t sums[5])
{
    int32_t r = GouacheRadius < 0 ? 0 : GouacheRadius;
    int32_t cx = x - UndoX0, cy = y - UndoY0;
    int32_t x0 = MaxInt(cx - r, 0), x1 = MinInt(cx + r, UndoWidth - 1);
    int32_t y0 = MaxInt(cy - r, 0), y1 = MinInt(cy + r, UndoHeight - 1);
    for (int32_t sy = y0; sy <= y1; sy += 2) {
        int64_t dy2 = (int64_t)(sy - cy) * (sy - cy);
        const uint8_t* row = UndoCopyPixels + (size_t)UndoCopyRows[sy] * 4;
        for (int32_t sx = x0; sx <= x1; sx += 2) {
            if ((int64_t)(sx - cx) * (sx - cx) + dy2 > GouacheRadiusSquared) continue;
            const uint8_t* p = row + (size_t)sx * 4;
            for (int k = 0; k < 4; k++) sums[k] += p[k];
            sums[4]++;
        }
    }
}

void GouacheWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (!m || !UndoCopyPixels) return;
    int64_t sums[5] = {0, 0, 0, 0, 0};
    DiscSums(x, y, sums);
    int64_t n = sums[4];
    if (!n) return;
    if (OpAlphaMode) {
        int32_t average = (int32_t)(sums[3] / n);
        if (average < pixel[3]) pixel[3] = (uint8_t)((average * m + pixel[3] * (255 - m)) / 255);
        return;
    }
    int32_t fresh[3];
    for (int k = 0; k < 3; k++) fresh[k] = Boost(sums[k] / n);
    if (fresh[0] + fresh[1] + fresh[2] >= pixel[0] + pixel[1] + pixel[2]) return;
    for (int k = 0; k < 3; k++) pixel[k] = (uint8_t)((fresh[k] * m + pixel[k] * (255 - m)) / 255);
}

static const OpRowSpec GouacheRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GouacheRadius, nullptr, 12420, PARAM_INT, 0, 20, 0, 80, 0, ""},   // "Radius"
    {&GouacheIntensity, nullptr, 12430, PARAM_INT, 0, 100, 0, 500, 0, ""},   // "Intensity"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow GouacheBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 12420, 0, 0, 0, nullptr},  // Radius
    {6044, 6046, 12430, 0, 0, 0, nullptr},  // Intensity
};
static const OpFillRow GouacheFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Radius"},
    {PANEL_FILL_CAPTION, 6042, 0, 0, "Intensity"},
};
static const OpCommandRow GouacheCommands[] = {
    PanelTrend(6034, 12420),
    PanelTrend(6048, 12430),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char GouachePanel[] = R"panel(caption "Gouache"
    row 6032 6033 6031 6034 "Radius"
    row 6044 6046 6042 6048 "Intensity"
    text 6031 "Radius"
    text 6042 "Intensity"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec GouacheKeywords[] = {
    // keyword, count, runs, arguments
    {"GOUACHE", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec GouacheOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_GOUACHE, {"GUADLG", GouachePanel, GouacheBars, GouacheFill, GouacheCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {GouacheSetup, nullptr, ApplyGenerations, GouacheWorker, nullptr, nullptr, nullptr},
    {},
    GouacheRows, GouacheKeywords};
