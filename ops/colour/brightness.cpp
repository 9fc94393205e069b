// Brightness: scales every channel from black by (amount + 100) / 100 through the channel
// lookup tables; the panel's generic row drives the amount.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"

int32_t BrightnessAmount = 100;

static const OpRowSpec BrightnessRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BrightnessAmount, nullptr, 14210, PARAM_INT, -100, 100, -99999, 99999, 0, ""},   // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow BrightnessBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {0, 6033, 14210, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow BrightnessFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Brightness"},
};
static const OpCommandRow BrightnessCommands[] = {
    PanelTrend(6034, 14210),
};
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BrightnessKeywords[] = {
    // keyword, count, runs, arguments
    {"BRIGHT", 1, 1, {KwInt(0)}},
};
extern const OpSpec BrightnessOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BRIGHTNESS, {"BrightDlg", nullptr, BrightnessBars, BrightnessFill, BrightnessCommands}, OPF_BANDS | OPF_COMBINES,
    {BuildCurrentLookupTables, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    BrightnessRows, BrightnessKeywords};
