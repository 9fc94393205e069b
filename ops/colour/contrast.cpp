// Contrast: scales every channel around mid-grey by (amount + 100) / 100 through the channel
// lookup tables; the panel's generic row drives the amount.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"

int32_t ContrastAmount = 100;

static const OpRowSpec ContrastRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContrastAmount, nullptr, 14110, PARAM_INT, -100, 100, -99999, 99999, 0, ""},   // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ContrastBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {0, 6033, 14110, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow ContrastFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Contrast"},
};
static const OpCommandRow ContrastCommands[] = {
    PanelTrend(6034, 14110),
};
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ContrastKeywords[] = {
    // keyword, count, runs, arguments
    {"CONTRAST", 1, 1, {KwInt(0)}},
};
extern const OpSpec ContrastOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CONTRAST, {"C1Dlg", nullptr, ContrastBars, ContrastFill, ContrastCommands}, OPF_BANDS | OPF_COMBINES,
    {BuildCurrentLookupTables, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    ContrastRows, ContrastKeywords};
