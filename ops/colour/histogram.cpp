// Histogram: gathers the selection's red, green and blue histograms as display heights, and
// otherwise applies the three colour map curves; the curve edits of its panel (reset,
// equalise, the standard adjustment) and the grey profile that locks the curves together.
#include "ops/colour/colourops.h"

#include <cmath>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/colorutil.h"
#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t HistogramGather;
int32_t HistogramBrightness;
int32_t HistogramContrast;
uint32_t* ChannelHistograms[3];   // "rhis", "ghis", "bhis"
uint16_t* HistogramProfile;

int HistogramsAlloc(void)
{
    static const char* const Names[3] = {"rhis", "ghis", "bhis"};
    for (int c = 0; c < 3; c++) {
        if (!ChannelHistograms[c]) ChannelHistograms[c] = (uint32_t*)MemAlloc(256 * sizeof(uint32_t), Names[c]);
        if (!ChannelHistograms[c]) return 1;
        for (int v = 0; v < 256; v++) ChannelHistograms[c][v] = 25;   // flat until the first gather
    }
    HistogramRed = (int32_t*)ChannelHistograms[0];
    HistogramGreen = (int32_t*)ChannelHistograms[1];
    HistogramBlue = (int32_t*)ChannelHistograms[2];
    return 0;
}

void HistogramsFree(void)
{
    for (uint32_t*& h : ChannelHistograms) {
        if (h) MemFree(h);
        h = nullptr;
    }
    HistogramRed = HistogramGreen = HistogramBlue = nullptr;
}

int32_t HistogramScale(int64_t count, int64_t maximum)
{
    if (count >= maximum) return (int32_t)maximum;
    if (count < 0) return 0;
    return (int32_t)(maximum * std::log10(1.0 + 9.0 * ((double)count / (double)maximum)));
}

int HistogramWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask || !ChannelHistograms[0] || !ChannelHistograms[1] || !ChannelHistograms[2]) return 1;
    for (uint32_t* h : ChannelHistograms)
        for (int v = 0; v < 256; v++) h[v] = 0;
    const OpRegionRect r = OpRegion;
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        if (StepProgress(y - r.Top)) return 1;
        const uint8_t* row = pixels + (size_t)image->RowOffsets[y] * 4;
        const uint8_t* mrow = mask + (size_t)y * image->Width;
        for (int32_t x = r.Left; x <= r.Right; x++) {
            if (!mrow[x]) continue;
            for (int c = 0; c < 3; c++) ChannelHistograms[c][row[x * 4 + c]]++;
        }
    }
    int64_t most = 0;
    for (uint32_t* h : ChannelHistograms)
        for (int v = 0; v < 256; v++) most = h[v] > most ? h[v] : most;
    if (most)
        for (uint32_t* h : ChannelHistograms)
            for (int v = 0; v < 256; v++) h[v] = (uint32_t)((int64_t)HistogramScale(h[v], most) * 100 / most);
    OpHost.PanelRefresh();
    return 0;
}

static int HaveCurves(void)
{
    return ColorMapCurves[0] && ColorMapCurves[1] && ColorMapCurves[2];
}

void HistogramResetMap(void)
{
    if (HaveCurves())
        for (int16_t* curve : ColorMapCurves)
            for (int16_t v = 0; v < 256; v++) curve[v] = v;
    HistogramInputLow = 0;
    HistogramInputHigh = 255;
    HistogramBrightness = HistogramContrast = 0;
    OpHost.PanelRefresh();
    ColorMapRedraw();
}

// The running sums of large images pass 32 bits when multiplied by 255: 64 bits throughout.
void HistogramEqualize(void)
{
    if (!HaveCurves() || !ChannelHistograms[0] || !ChannelHistograms[1] || !ChannelHistograms[2]) return;
    uint64_t total[3], running[3] = {0, 0, 0};
    for (int c = 0; c < 3; c++) {
        total[c] = 0;
        for (int v = 0; v < 256; v++) total[c] += ChannelHistograms[c][v];
        if (!total[c]) total[c] = 1;
    }
    for (int v = 0; v < 256; v++) {
        for (int c = 0; c < 3; c++) running[c] += ChannelHistograms[c][v];
        if (HistogramIndependent) {
            for (int c = 0; c < 3; c++) ColorMapCurves[c][v] = (int16_t)(running[c] * 255 / total[c]);
        } else {
            uint64_t all = (running[0] + running[1] + running[2]) * 255 / (total[0] + total[1] + total[2]);
            for (int16_t* curve : ColorMapCurves) curve[v] = (int16_t)all;
        }
    }
    ColorMapRedraw();
}

void HistogramInputRange(int32_t brightness, int32_t contrast, int32_t* low, int32_t* high)
{
    int64_t d = (100 - (int64_t)contrast) * 127 / 100;
    int64_t shift = (int64_t)brightness * 256 / 100;
    *low = (int32_t)(127 - d - shift);
    *high = (int32_t)(128 + d - shift);
}

void HistogramSetAdjustment(int32_t brightness, int32_t contrast)
{
    HistogramBrightness = brightness;
    HistogramContrast = contrast;
    HistogramInputRange(brightness, contrast, &HistogramInputLow, &HistogramInputHigh);
}

void HistogramApplyAdjustment(void)
{
    if (!HaveCurves()) return;
    uint8_t copy[3][256];
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++) copy[c][v] = (uint8_t)ColorMapCurves[c][v];
    int32_t lo = 255, hi = 0;
    for (int32_t v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++) {
            if (ColorMapCurves[c][v] > 0) lo = v;
            if (ColorMapCurves[c][v] < 255) hi = v;
        }
    if (lo >= hi) lo = 0, hi = 255;
    int64_t span = (int64_t)HistogramInputHigh - HistogramInputLow;
    if (!span) span = 1;
    for (int32_t v = 0; v < 256; v++) {
        int64_t j = lo + ((int64_t)v - HistogramInputLow) * (hi - lo) / span;
        for (int c = 0; c < 3; c++) ColorMapCurves[c][v] = (int16_t)(j < 0 ? 0 : j > 255 ? 255 : copy[c][j]);
    }
    ColorMapRedraw();
}

int HistogramProfileBuild(void)
{
    if (HistogramProfile) return 1;
    if (!HaveCurves()) return 0;
    HistogramProfile = (uint16_t*)LabelAlloc(201, sizeof(uint16_t), "histprof");
    if (!HistogramProfile) {
        ShowNumberedMessage(22, 0);
        return 0;
    }
    for (int v = 0; v < 256; v++)
        HistogramProfile[v * 200 / 255] =
            (uint16_t)((ColorMapCurves[0][v] + ColorMapCurves[1][v] + ColorMapCurves[2][v]) / 3);
    return 1;
}

void HistogramProfileFree(void)
{
    if (HistogramProfile) LabelFree(HistogramProfile);
    HistogramProfile = nullptr;
}

// The curves locked to the grey profile, which the profile window then edits.
void HistogramProfileEdit(void)
{
    if (!HistogramProfileBuild()) return;
    // The profile holds 0..255 only, so the window may edit it as signed points.
    OpHost.ProfileWindowOpen((int16_t*)HistogramProfile, "Histogram RGB Locked (Gray) Profile", 0, 255);
    for (int v = 0; v < 256; v++) {
        int16_t g = (int16_t)HistogramProfile[v * 200 / 255];
        ColorMapCurves[2][v] = ColorMapCurves[1][v] = ColorMapCurves[0][v] = g;
    }
    ColorMapRedraw();
}

// Gathering measures the picture as the row says; otherwise the run maps every pixel through
// the colour map's lookup tables instead.
static int HistogramRunInstead(OpRunSlots* run)
{
    if (HistogramGather) return -1;
    if (int refused = BuildLookupTables(LOOKUP_COLOR_MAP, 0)) return refused;
    run->ApplyDriver = ApplyPerPixel;
    run->Worker = LookupTablePixel;
    return 0;
}

static const OpRowSpec HistogramRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HistogramGather, nullptr, 14510, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Gather"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow HistogramBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 0, -100, 100, PANEL_ROW_RANGE, &HistogramBrightness},  // Brightness
    {6044, 6046, 0, -100, 100, PANEL_ROW_RANGE, &HistogramContrast},  // Contrast
};
static const OpFillRow HistogramFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6052, 14510, 0, nullptr},
};
static const OpCommandRow HistogramCommands[] = {
    PanelCheck(6052, 14510),
    PanelTrend(6054, 14510),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char HistogramPanel[] = R"panel(caption "Histogram"
    space 150
    group 6324 "Standard Adjustments"
    row 6032 6033 6031 0 "Brightness"
    row 6044 6046 6042 0 "Contrast"
    button 6034 "Apply"
    endgroup
    check 6052 "Gather Histogram" 6054
    check 6062 "Independent R,G,B"
    button 6011 "Show Map"
    button 6012 "Reset Map"
    button 6013 "Histogram Equalize"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec HistogramKeywords[] = {
    // keyword, count, runs, arguments
    {"HISTO", 1, 1, {KwFlag(0)}},
};
extern const OpSpec HistogramOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place, run instead
    OP_HISTOGRAM, {"HistDlg", HistogramPanel, HistogramBars, HistogramFill, HistogramCommands}, 0,
    {NoOpCallback, nullptr, ApplyAnalysis, HistogramWorker, nullptr, nullptr, nullptr},
    {},
    HistogramRows, HistogramKeywords, nullptr, HistogramRunInstead};
