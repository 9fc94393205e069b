// Glare: pixels brighter than a threshold set by the amount are darkened (or brightened) in
// proportion to how far their channel sum passes it.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t GlareIncrease;
int32_t GlareAmount = 50;

uint32_t GlareWorker(uint32_t pixel)
{
    // Settings files and scripts store the amount unchecked; 101..119 would make T / 100 zero.
    int32_t amount = ClampInt(GlareAmount, 0, 100);
    int32_t t = AbsInt(10 * amount - 1100);
    int32_t r = WordRed(pixel), g = WordGreen(pixel), b = WordBlue(pixel);
    int32_t s = r + g + b;
    if (s <= t) return pixel;
    int32_t k = (s - t) / (t / 100);
    if (!GlareIncrease) k = -k;
    return WordWith(pixel, ClampByte(r + k), ClampByte(g + k), ClampByte(b + k));
}

static const OpRowSpec GlareRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GlareIncrease, nullptr, 12530, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Glare Setting"
    {&GlareAmount, nullptr, 12540, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Glare Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow GlareBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6022, 6023, 12540, 0, 0, 0, nullptr},  // Glare Amount
};
static const OpFillRow GlareFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 12530, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 12530, 1, nullptr},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Amount"},
};
static const OpCommandRow GlareCommands[] = {
    PanelRadio(6011, 12530, 0),
    PanelRadio(6012, 12530, 1),
    PanelTrend(6014, 12530),
    PanelTrend(6024, 12540),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char GlarePanel[] = R"panel(caption "Glare"
    row 6022 6023 6021 6024 "Glare Amount"
    radio 6011 "Glare Setting 0"
    radio 6012 "Glare Setting 1"
    text 6021 "Amount"
    button 6014 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec GlareKeywords[] = {
    // keyword, count, runs, arguments
    {"GLARE", 2, 1, {KwFlag(0), KwInt(1)}},
};
extern const OpSpec GlareOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_GLARE, {"REGDlg", GlarePanel, GlareBars, GlareFill, GlareCommands}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunction, GlareWorker, nullptr, nullptr, nullptr},
    {},
    GlareRows, GlareKeywords};
