// NTSC Filter: what a picture loses on its way through a television signal. Each colour is
// blurred along the row by a box as wide as that channel's bandwidth allows (blue least), and
// strongly saturated colours are pulled toward their grey so the chroma stays in range.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/neighbourhood.h"
#include "ops/generators/generatorops.h"
#include "services/opids.h"

int32_t NtscFilter = 1;
int32_t NtscLimit = 1;
int32_t NtscFilterWidths[3];

// The running box sums of the pixel last filtered: the next pixel of the row adds one sample
// and drops one per channel instead of summing the whole box again.
static struct {
    int Valid;
    int32_t X, Y;
    int32_t Sum[3];
} Box;

int NtscFilterSetup(ImageRecord* image, int32_t viewIndex)
{
    if (!NtscLimit && !NtscFilter) return RefuseNoChange(viewIndex, 1);
    static const int32_t divisors[3] = {146, 288, 53};
    for (int c = 0; c < 3; c++) {
        int32_t w = image->Width / divisors[c];
        NtscFilterWidths[c] = w < 2 ? 2 : w;
    }
    Box.Valid = 0;
    return 0;
}

static int32_t Channel(uint32_t word, int c)
{
    return (int32_t)(word >> (8 * c)) & 255;
}

static void FilterAt(int32_t x, int32_t y, int32_t out[3])
{
    const int next = Box.Valid && Box.Y == y && Box.X + 1 == x;
    for (int c = 0; c < 3; c++) {
        const int32_t w = NtscFilterWidths[c], first = x - (w / 2 - 1);
        if (next) {
            Box.Sum[c] += Channel(FetchSourcePixelClamped(first + w - 1, y), c) - Channel(FetchSourcePixelClamped(first - 1, y), c);
        } else {
            Box.Sum[c] = 0;
            for (int32_t i = 0; i < w; i++) Box.Sum[c] += Channel(FetchSourcePixelClamped(first + i, y), c);
        }
        out[c] = Box.Sum[c] / w;
    }
    Box.Valid = 1;
    Box.X = x;
    Box.Y = y;
}

uint32_t NtscFilterWorker(uint32_t pixel, int32_t x, int32_t y)
{
    int32_t v[3] = {Channel(pixel, 0), Channel(pixel, 1), Channel(pixel, 2)};
    if (NtscFilter) FilterAt(x, y, v);
    if (NtscLimit) {
        int32_t m = (v[0] + v[1] + v[2]) / 3;
        int32_t s = AbsInt(v[0] - m) + AbsInt(v[1] - m) + AbsInt(v[2] - m);
        if (s > 272)
            for (int c = 0; c < 3; c++) v[c] = ClampByte(m + (v[c] - m) * 272 / s);
    }
    return (pixel & 0xFF000000u) | (uint32_t)v[0] | (uint32_t)v[1] << 8 | (uint32_t)v[2] << 16;
}

static const OpRowSpec NtscFilterRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&NtscFilter, nullptr, 16060, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "NTSC Filter"
    {&NtscLimit, nullptr, 16070, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "NTSC Limit"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow NtscFilterFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 16070, 0, nullptr},
};
static const OpCommandRow NtscFilterCommands[] = {
    PanelCheck(6011, 16070),
    PanelCheck(6012, 16060),
    PanelTrend(6021, 16070),
    PanelTrend(6022, 16060),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char NtscFilterPanel[] = R"panel(caption "NTSC Filter"
    check 6011 "NTSC Limit"
    button 6021 "Trend"
    check 6012 "NTSC Filter"
    button 6022 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec NtscFilterKeywords[] = {
    // keyword, count, runs, arguments
    {"NTSC", 2, 1, {KwFlag(0), KwFlag(1)}},
};
extern const OpSpec NtscFilterOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_NTSC_FILTER, {"NTSCDlg", NtscFilterPanel, nullptr, NtscFilterFill, NtscFilterCommands}, 0,
    {NtscFilterSetup, nullptr, ApplyColorFunctionAt, NtscFilterWorker, nullptr, nullptr, nullptr},
    {},
    NtscFilterRows, NtscFilterKeywords};
