// Antique: green and blue toned down toward a warm cast, or (Un-Antique) brought back up.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t AntiqueMode = 1;

uint32_t AntiqueWorker(uint32_t pixel)
{
    int32_t g = WordGreen(pixel), b = WordBlue(pixel);
    if (AntiqueMode) {
        g = ClampByte(g * 215 / 255);
        b = ClampByte(b * 175 / 255);
    } else {
        g = ClampByte(g * 255 / 215);
        b = ClampByte(b * 255 / 175);
    }
    return WordWith(pixel, WordRed(pixel), g, b);
}

static const OpRowSpec AntiqueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AntiqueMode, nullptr, 12470, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Antique Mode"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow AntiqueFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 12470, 0, nullptr},
};
static const OpCommandRow AntiqueCommands[] = {
    PanelCheck(6011, 12470),
    PanelRow(6012, PCK_INVERSE, 12470),
    PanelTrend(6014, 12470),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AntiquePanel[] = R"panel(caption "Antique"
    check 6011 "Antique Mode"
    check 6012 "Un-Antique"
    button 6014 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AntiqueKeywords[] = {
    // keyword, count, runs, arguments
    {"ANTIQUE", 1, 1, {KwFlag(0)}},
};
extern const OpSpec AntiqueOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ANTIQUE, {"TiqDlg", AntiquePanel, nullptr, AntiqueFill, AntiqueCommands}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunction, AntiqueWorker, nullptr, nullptr, nullptr},
    {},
    AntiqueRows, AntiqueKeywords};
