// Color Fill: paints the fill colour into the selection through the channel lookup tables
// (constant R, G and B tables), mixed in by the mask level and the pixel transfer mode.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"

int32_t FillColor[3] = {0, 0, 255};   // settings key "ColorFill"

static const OpRowSpec ColorFillRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FillColor[0], nullptr, 13910, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red"
    {&FillColor[1], nullptr, 13920, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green"
    {&FillColor[2], nullptr, 13930, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue"
};
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ColorFillKeywords[] = {
    // keyword, count, runs, arguments
    {"COLORFILL", 3, 1, {KwInt(0), KwInt(1), KwInt(2)}},
};
extern const OpSpec ColorFillOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_COLOR_FILL, "ColorDlg", OPF_BANDS | OPF_COMBINES,
    {BuildCurrentLookupTables, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {OP_PANEL(ColorFillPanelOpen), OP_PANEL(ColorFillDialogInit), OP_PANEL(ColorFillMouseDown),
     OP_PANEL(ColorFillPaint), OP_PANEL(ColorFillParamLookup), OP_PANEL(ColorFillScrollChanged),
     OP_PANEL(ColorFillCommand), OP_PANEL(ColorFillEditLookup), OP_PANEL(ColorFillEditChanged)},
    ColorFillRows, ColorFillKeywords};
