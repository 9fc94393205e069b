// Caricature: the opposite lens to Dome, pushing the middle of the selection's ellipse out
// toward its edge (or, negative, pulling it in).
#include "ops/geometry/geometryops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t CaricatureDistortion = 95;

int CaricatureSetup(ImageRecord* image, int32_t)
{
    if (CaricatureDistortion == 0) return RefuseUnchanged();
    WarpFactor = CaricatureDistortion / 100.0;
    WarpFrameTake(image);
    return 0;
}

void CaricatureMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double r, t, d = WarpFactor;
    WarpToRadial(x, y, &r, &t);
    double q = d >= 0 ? r * ((1 - r) * (1 - r) * d + 1) : r / NonZeroDouble(1 - (1 - r) * d);
    WarpFromRadial(q, t, sourceX, sourceY);
    *gain = 0;
}

static const OpRowSpec CaricatureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CaricatureDistortion, nullptr, 10910, PARAM_INT, 0, 300, -9000, 9000, 0, ""},   // "Distortion"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow CaricatureBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10910, 0, 0, 0, nullptr},  // Distortion
};
static const OpFillRow CaricatureFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Distortion%"},
};
static const OpCommandRow CaricatureCommands[] = {
    PanelTrend(6034, 10910),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CaricaturePanel[] = R"panel(caption "Caricature"
    row 6032 6033 6031 6034 "Distortion"
    text 6031 "Distortion%"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec CaricatureKeywords[] = {
    // keyword, count, runs, arguments
    {"CARIC", 1, 1, {KwInt(0)}},
};
extern const OpSpec CaricatureOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CARICATURE, {"CaricDlg", CaricaturePanel, CaricatureBars, CaricatureFill, CaricatureCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {CaricatureSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, CaricatureMap, nullptr},
    {},
    CaricatureRows, CaricatureKeywords};
