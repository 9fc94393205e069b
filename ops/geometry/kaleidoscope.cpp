// Kaleidoscope: folds the selection's ellipse into equal sectors that repeat the first one,
// mirrored in turn or as plain rotated copies.
#include "ops/geometry/geometryops.h"

#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t KaleidoscopeMirrors = 6;
int32_t KaleidoscopeRotational;
int32_t KaleidoscopeRotation;

// Without a setup of its own it reads the selection's frame at each pixel.
void KaleidoscopeMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    WarpFrameFromSelection();
    double w = 6.283185307178 / NonZeroDivisor(KaleidoscopeMirrors);
    WarpFoldSector(x, y, KaleidoscopeRotation / 57.2957795, w, !KaleidoscopeRotational, sourceX, sourceY);
    *gain = 0;
}

static const OpRowSpec KaleidoscopeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KaleidoscopeMirrors, nullptr, 12440, PARAM_INT, 2, 500, 2, 99999, 0, ""},       // "Mirror"
    {&KaleidoscopeRotational, nullptr, 12450, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Rotate"
    {&KaleidoscopeRotation, nullptr, 12460, PARAM_INT, 0, 360, 0, 360, 360, ""},      // "Rotation"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow KaleidoscopeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12440, 0, 0, 0, nullptr},  // Mirror
    {6032, 6033, 12460, 0, 0, 0, nullptr},  // Rotation
};
static const OpFillRow KaleidoscopeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6021, 12450, 0, nullptr},
};
static const OpCommandRow KaleidoscopeCommands[] = {
    PanelCheck(6021, 12450),
    PanelTrend(6014, 12440),
    PanelTrend(6024, 12450),
    PanelTrend(6034, 12460),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char KaleidoscopePanel[] = R"panel(caption "Kaleidoscope"
    row 6012 6013 6011 6014 "Mirror"
    row 6032 6033 6031 6034 "Rotation"
    check 6021 "Rotational"
    button 6024 "Trend"
    text 6011 "Mirrors"
    text 6031 "Rotate"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec KaleidoscopeKeywords[] = {
    // keyword, count, runs, arguments
    {"KALEIDO", 3, 1, {KwInt(0), KwFlag(1), KwInt(2)}},
};
extern const OpSpec KaleidoscopeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_KALEIDOSCOPE, {"KaiDlg", KaleidoscopePanel, KaleidoscopeBars, KaleidoscopeFill, KaleidoscopeCommands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {nullptr, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, KaleidoscopeMap, nullptr},
    {},
    KaleidoscopeRows, KaleidoscopeKeywords};
