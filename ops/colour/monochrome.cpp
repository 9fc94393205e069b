// Monochrome: every pixel becomes a grey of its weighted luminance, or of the plain average of
// its channels.
#include "ops/colour/colourops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t MonochromeLuminance = 1;

uint32_t MonochromeWorker(uint32_t pixel)
{
    int32_t r = WordRed(pixel), g = WordGreen(pixel), b = WordBlue(pixel);
    // The grey is held in single precision before it is cut, as both builds must agree.
    float v = MonochromeLuminance ? (float)(0.3 * r + 0.59 * g + 0.11 * b + 0.5) : (float)((r + g + b) / 3.0 + 0.5);
    int32_t grey = ClampByte((int32_t)v);
    return WordWith(pixel, grey, grey, grey);
}

static const OpRowSpec MonochromeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MonochromeLuminance, nullptr, 15060, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Luminance"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow MonochromeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 15060, 0, nullptr},
};
static const OpCommandRow MonochromeCommands[] = {
    PanelCheck(6011, 15060),
    PanelRow(6012, PCK_INVERSE, 15060),
    PanelTrend(6014, 15060),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MonochromePanel[] = R"panel(caption "Monochrome"
    check 6011 "Luminance"
    check 6012 "R,G,B Average"
    button 6014 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MonochromeKeywords[] = {
    // keyword, count, runs, arguments
    {"MONOCHROME", 1, 1, {KwFlag(0)}},
};
extern const OpSpec MonochromeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MONOCHROME, {"MonDlg", MonochromePanel, nullptr, MonochromeFill, MonochromeCommands}, OPF_BANDS,
    {nullptr, nullptr, ApplyColorFunction, MonochromeWorker, nullptr, nullptr, nullptr},
    {},
    MonochromeRows, MonochromeKeywords};
