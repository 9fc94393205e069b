// Oil Painting: each channel takes the most frequent of twenty value bins in the 7 x 7 square
// around the pixel, so colours flatten into dabs.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "ops/colour/undocopy.h"
#include "services/opids.h"

int32_t OilLayers = 95;

uint32_t OilPaintingWorker(uint32_t pixel, int32_t x, int32_t y)
{
    if (!UndoCopyPixels) return pixel;
    int32_t bins[3][20] = {};
    for (int32_t dy = -3; dy <= 3; dy++)
        for (int32_t dx = -3; dx <= 3; dx++) {
            const uint8_t* p = UndoCopyPixelClamped(x + dx, y + dy);
            for (int k = 0; k < 3; k++) bins[k][p[k] / 13]++;
        }
    int64_t o = (int64_t)OilLayers - 100;
    o = o < 0 ? -o : o;
    int32_t out[3];
    for (int k = 0; k < 3; k++) {
        int32_t best = 0;
        for (int32_t b = 1; b < 20; b++)
            if (bins[k][b] > bins[k][best]) best = b;
        int64_t v = best * 13 + o;
        out[k] = v > 255 ? 255 : (int32_t)v;
    }
    return WordWith(pixel, out[0], out[1], out[2]);
}

static const OpRowSpec OilPaintingRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&OilLayers, nullptr, 12560, PARAM_INT, 0, 100, 0, 500, 0, ""},   // "Oil Layers"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow OilPaintingBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 12560, 1, 100, PANEL_ROW_RANGE, nullptr},  // Oil Layers
};
static const OpFillRow OilPaintingFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Oil Layers"},
};
static const OpCommandRow OilPaintingCommands[] = {
    PanelTrend(6034, 12560),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char OilPaintingPanel[] = R"panel(caption "Oil Painting"
    row 6032 6033 6031 6034 "Oil Layers"
    text 6031 "Oil Layers"
)panel";
extern const OpSpec OilPaintingOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_OIL_PAINTING, {"OilDLG", OilPaintingPanel, OilPaintingBars, OilPaintingFill, OilPaintingCommands}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunctionAt, OilPaintingWorker, nullptr, nullptr, nullptr},
    {},
    OilPaintingRows};
