// Surface Warp: moves every pixel along one direction by an amount that follows the brightness
// of a second image stretched over the selection box, with shading in step.
#include "ops/geometry/geometryops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/opstate.h"
#include "ops/geometry/samplers.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t SurfaceWarpDirection = 45;
int32_t SurfaceWarpAmount = 20;
int32_t SurfaceWarpMidLevel = 127;
int32_t SurfaceWarpShading = 5;

static double SurfaceDx, SurfaceDy;   // displacement per unit of brightness

int SurfaceWarpSetup(ImageRecord* image, int32_t)
{
    if (SurfaceWarpAmount == 0) return RefuseUnchanged();
    WarpFrameTake(image);
    const double phi = -SurfaceWarpDirection / 57.29577951;
    const double hw = (SelectionBox[2] - (double)SelectionBox[0]) / 2, hh = (SelectionBox[3] - (double)SelectionBox[1]) / 2;
    const double d = sqrt(hw * hw + hh * hh) * SurfaceWarpAmount / 100;
    SurfaceDx = sin(phi) * d;
    SurfaceDy = cos(phi) * d;
    return 0;
}

void SurfaceWarpMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    const uint32_t c = SampleSourceStretched(x, y);
    const double luma = (c & 0xFF) * 0.33 + (c >> 8 & 0xFF) * 0.46 + (c >> 16 & 0xFF) * 0.21;
    const double e = (luma - SurfaceWarpMidLevel) / 255;
    double g = SurfaceWarpShading * e * 5, sx = x + SurfaceDx * e, sy = y + SurfaceDy * e;
    const uint32_t a = c >> 24;
    if (SourceImage && SourceImage->HasAlpha && a != 255) {
        sx = x + (sx - x) * a / 255;
        sy = y + (sy - y) * a / 255;
        g = a * g / 255;
    }
    *sourceX = sx;
    *sourceY = sy;
    *gain = g > 1e9 ? 1000000000 : g < -1e9 ? -1000000000 : (int32_t)g;
}

static const OpRowSpec SurfaceWarpRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SurfaceWarpDirection, nullptr, 15340, PARAM_INT, 0, 360, 0, 360, 360, ""},   // "Direction"
    {&SurfaceWarpAmount, nullptr, 15350, PARAM_INT, 0, 100, 0, 100, 0, ""},       // "Amount"
    {&SurfaceWarpMidLevel, nullptr, 15360, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Mid Level"
    {&SurfaceWarpShading, nullptr, 15370, PARAM_INT, 0, 100, 0, 100, 0, ""},       // "Shading"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SurfaceWarpBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15340, 0, 0, 0, nullptr},  // Direction
    {6022, 6023, 15350, 0, 0, 0, nullptr},  // Amount
    {6032, 6033, 15360, 0, 0, 0, nullptr},  // Mid Level
    {6044, 6046, 15370, 0, 0, 0, nullptr},  // Shading
};
static const OpFillRow SurfaceWarpFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow SurfaceWarpCommands[] = {
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
    PanelTrend(6014, 15340),
    PanelTrend(6024, 15350),
    PanelTrend(6034, 15360),
    PanelTrend(6048, 15370),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SurfaceWarpPanel[] = R"panel(caption "Surface Warp"
    row 6012 6013 6011 6014 "Direction"
    row 6022 6023 6021 6024 "Amount"
    row 6032 6033 6031 6034 "Mid Level"
    row 6044 6046 6042 6048 "Shading"
    combo 6500 "Source"
    button 6502 "Load Source"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SurfaceWarpKeywords[] = {
    // keyword, count, runs, arguments
    {"SURFWARP", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3)}},
};
extern const OpSpec SurfaceWarpOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SURFACE_WARP, {"WrpDlg", SurfaceWarpPanel, SurfaceWarpBars, SurfaceWarpFill, SurfaceWarpCommands}, OPF_NEEDS_SOURCE | OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {SurfaceWarpSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, SurfaceWarpMap, nullptr},
    {},
    SurfaceWarpRows, SurfaceWarpKeywords};
