// Explode: each pixel of the region becomes a weighted average of itself and of the selected
// pixels, as they were before the run, on the straight line toward the selection's centre
// (a positive length) or away from it (a negative one).
#include <cmath>

#include "areas/selection.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/pathblur.h"
#include "services/opids.h"

int32_t ExplodeLength = 25;
int32_t ExplodeAmount = 80;
int32_t ExplodeStep;    // +1 toward the centre, -1 away from it
int32_t ExplodeReach;   // |ExplodeLength|

enum { EXPLODE_MAX_LENGTH = 2000 };

static int32_t ExplodeWidth, ExplodeHeight;

int ExplodeSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&ExplodeLength, -EXPLODE_MAX_LENGTH, EXPLODE_MAX_LENGTH);
    HoldToRange(&ExplodeAmount, 0, 100);
    if (ExplodeAmount == 0 || ExplodeLength == 0) return RefuseNoChange(viewIndex, 1);
    ExplodeWidth = image->Width, ExplodeHeight = image->Height;
    ExplodeReach = ExplodeLength < 0 ? -ExplodeLength : ExplodeLength;
    // Only streaks toward the outside reach beyond the selection.
    if (ExplodeLength > 0) GrowOpRegion(image, viewIndex, ExplodeReach);
    AmountComplement = 100 - ExplodeAmount;
    ExplodeStep = ExplodeLength > 0 ? 1 : -1;
    return 0;
}

void ExplodeWorker(uint8_t* p, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !SelectionMask) return;
    const int32_t dx = x - SelectionCentre[0], dy = y - SelectionCentre[1], L = ExplodeLength;
    const int32_t r = (int32_t)sqrt((double)dx * dx + (double)dy * dy);
    PathSums s = {};
    for (int32_t j = 0; j != L && j != r; j += ExplodeStep) {
        const int32_t sx = (int32_t)(x - (double)(j * dx) / r), sy = (int32_t)(y - (double)(j * dy) / r);
        PathSample(s, sx, sy, ExplodeReach - (j < 0 ? -j : j), ExplodeWidth, ExplodeHeight);
    }
    PathFinish(p, s, ExplodeReach, ExplodeAmount);
}

static const OpRowSpec ExplodeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExplodeLength, nullptr, 10710, 0, -200, 200, -2000, 2000, 0, ""},   // "Length"
    {&ExplodeAmount, nullptr, 10720, 0, 0, 100, 0, 100, 0, ""},           // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ExplodeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 10710, 0, 0, 0, nullptr},  // Length
    {6022, 6023, 10720, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow ExplodeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Length"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Amount"},
};
static const OpCommandRow ExplodeCommands[] = {
    PanelTrend(6014, 10710),
    PanelTrend(6024, 10720),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ExplodePanel[] = R"panel(caption "Explode"
    row 6012 6013 6011 6014 "Length"
    row 6022 6023 6021 6024 "Amount"
    text 6011 "Length"
    text 6021 "Amount"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ExplodeKeywords[] = {
    // keyword, count, runs, arguments
    {"EXPBLUR", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec ExplodeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_EXPLODE, {"ExpDlg", ExplodePanel, ExplodeBars, ExplodeFill, ExplodeCommands}, OPF_WHOLE_IMAGE | OPF_BANDS | OPF_KEEPS_TO_AREA,
    {ExplodeSetup, nullptr, ApplyGenerations, ExplodeWorker, nullptr, nullptr, nullptr},
    {},
    ExplodeRows, ExplodeKeywords};
