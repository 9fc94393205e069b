// Swirl: turns the selection's ellipse about its centre, most at the centre and not at all on
// the ellipse; an angle of 100 turns the centre by one radian.
#include "ops/geometry/geometryops.h"

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t SwirlAngle = 100;

int SwirlSetup(ImageRecord* image, int32_t)
{
    if (SwirlAngle == 0) return RefuseUnchanged();
    WarpFactor = SwirlAngle / 100.0;
    WarpFrameTake(image);
    return 0;
}

void SwirlMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double r, t;
    WarpToRadial(x, y, &r, &t);
    WarpFromRadial(r, t + (1 - r) * WarpFactor, sourceX, sourceY);
    *gain = 0;
}

static const OpRowSpec SwirlRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SwirlAngle, nullptr, 11010, PARAM_INT, -360, 360, -99999, 99999, 360, ""},   // "Angle"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SwirlBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 11010, 0, 0, 0, nullptr},  // Angle
};
static const OpFillRow SwirlFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Angle"},
};
static const OpCommandRow SwirlCommands[] = {
    PanelTrend(6034, 11010),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SwirlPanel[] = R"panel(caption "Swirl"
    row 6032 6033 6031 6034 "Angle"
    text 6031 "Angle"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SwirlKeywords[] = {
    // keyword, count, runs, arguments
    {"SWIRL", 1, 1, {KwInt(0)}},
};
extern const OpSpec SwirlOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SWIRL, {"SwirlDlg", SwirlPanel, SwirlBars, SwirlFill, SwirlCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {SwirlSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, SwirlMap, nullptr},
    {},
    SwirlRows, SwirlKeywords};
