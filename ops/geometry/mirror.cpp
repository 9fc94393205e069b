// Mirror: the half of the selection's ellipse beyond a line through its centre, at the chosen
// angle, becomes the mirror image of the other half.
#include "ops/geometry/geometryops.h"

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t MirrorAngle;

void MirrorMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    WarpFrameFromSelection();
    WarpFoldSector(x, y, MirrorAngle / 57.2957795, 3.141592653589, 1, sourceX, sourceY);
    *gain = 0;
}

static const OpRowSpec MirrorRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MirrorAngle, nullptr, 12480, PARAM_INT, 0, 360, 0, 360, 360, ""},   // "Mirror Angle"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow MirrorBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12480, 0, 0, 0, nullptr},  // Mirror Angle
};
static const OpCommandRow MirrorCommands[] = {
    PanelTrend(6014, 12480),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MirrorPanel[] = R"panel(caption "Mirror"
    row 6012 6013 6011 6014 "Mirror Angle"
    text 6011 "Angle"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MirrorKeywords[] = {
    // keyword, count, runs, arguments
    {"MIRROR", 1, 1, {KwInt(0)}},
};
extern const OpSpec MirrorOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MIRROR, {"MirDlg", MirrorPanel, MirrorBars, nullptr, MirrorCommands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {nullptr, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, MirrorMap, nullptr},
    {},
    MirrorRows, MirrorKeywords};
