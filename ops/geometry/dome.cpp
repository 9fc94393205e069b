// Dome: a lens over the selection's ellipse. A positive distortion magnifies the middle, a
// negative one shrinks it; the ellipse itself stays where it is.
#include "ops/geometry/geometryops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t DomeDistortion = 200;

int DomeSetup(ImageRecord* image, int32_t)
{
    if (DomeDistortion == 0) return RefuseUnchanged();
    WarpFactor = DomeDistortion / 100.0;
    WarpFrameTake(image);
    return 0;
}

void DomeMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double r, t, d = WarpFactor;
    WarpToRadial(x, y, &r, &t);
    double q = d >= 0 ? r / NonZeroDouble((1 - r) * d + 1) : r * (1 - (1 - r) * (1 - r) * d / 2);
    WarpFromRadial(q, t, sourceX, sourceY);
    *gain = 0;
}

static const OpRowSpec DomeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DomeDistortion, nullptr, 10810, PARAM_INT, 0, 500, -9000, 9000, 0, ""},   // "Distortion"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow DomeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10810, 0, 0, 0, nullptr},  // Distortion
};
static const OpFillRow DomeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Distortion%"},
};
static const OpCommandRow DomeCommands[] = {
    PanelTrend(6034, 10810),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char DomePanel[] = R"panel(caption "Dome"
    row 6032 6033 6031 6034 "Distortion"
    text 6031 "Distortion%"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec DomeKeywords[] = {
    // keyword, count, runs, arguments
    {"DOME", 1, 1, {KwInt(0)}},
};
extern const OpSpec DomeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_DOME, {"DomeDlg", DomePanel, DomeBars, DomeFill, DomeCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {DomeSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, DomeMap, nullptr},
    {},
    DomeRows, DomeKeywords};
