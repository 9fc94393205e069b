// Waves: two sine waves across the selection, one along x and one along y, each moving pixels
// along and across its direction, with shading that follows the slopes. The first sine depends
// on x only and the second on y only, so one is kept per column and the other per row.
#include "ops/geometry/geometryops.h"

#include <cmath>
#include <cstdlib>

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t WavesXLength = 1;
int32_t WavesXFront;
int32_t WavesXSide;
int32_t WavesYLength = 20;
int32_t WavesYFront;
int32_t WavesYSide = 30;
int32_t WavesShading = 20;
int32_t WavesXPhase;
int32_t WavesYPhase;

static double WaveA, WaveB;                  // wavelengths along x and along y, in pixels
static double WaveYf, WaveYs, WaveXf, WaveXs;
static double WaveYp, WaveXp;                // phases in radians
static double* WaveColumn;                   // the sine along x for each column, or null
static int32_t WaveColumns;
static int32_t WaveRow = -1;                 // the row whose sine along y is in WaveRowSine
static double WaveRowSine;

// A length of 0 (a script can store one) or an empty radius counts as 1.
static double Wavelength(int32_t radius, int32_t length)
{
    double w = (double)radius / (length != 0 ? length : 1) * 4;
    return w != 0 ? w : 1;
}

int WavesSetup(ImageRecord* image, int32_t)
{
    if (WavesXFront == 0 && WavesXSide == 0 && WavesYFront == 0 && WavesYSide == 0) return RefuseUnchanged();
    WarpFrameTake(image);
    WaveA = Wavelength(WarpRadiusX, WavesYLength);
    WaveB = Wavelength(WarpRadiusY, WavesXLength);
    WaveYf = WavesYFront / 100.0;
    WaveYs = WavesYSide / 100.0;
    WaveXf = WavesXFront / 100.0;
    WaveXs = WavesXSide / 100.0;
    WaveYp = WavesYPhase / 57.29578;
    WaveXp = WavesXPhase / 57.29578;
    WaveRow = -1;
    free(WaveColumn);
    WaveColumns = WarpWidth;
    WaveColumn = (double*)malloc(sizeof(double) * (size_t)WaveColumns);
    for (int32_t x = 0; WaveColumn && x < WaveColumns; x++)
        WaveColumn[x] = -sin(6.283185 * (x - WarpCentreX) / WaveA - WaveYp);
    return 0;
}

void WavesMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double a = WaveColumn && x >= 0 && x < WaveColumns ? WaveColumn[x] : -sin(6.283185 * (x - WarpCentreX) / WaveA - WaveYp);
    if (y != WaveRow) {
        WaveRowSine = -sin(6.283185 * (y - WarpCentreY) / WaveB + WaveXp);
        WaveRow = y;
    }
    double b = WaveRowSine;
    *sourceX = x + a * WaveYf * WaveA + b * WaveXs * WaveB;
    *sourceY = y + b * WaveXf * WaveB + a * WaveYs * WaveA;
    double g = (a * WaveYf + b * WaveXs + b * WaveXf + a * WaveYs) * WavesShading * 2;
    *gain = g > 1e9 ? 1000000000 : g < -1e9 ? -1000000000 : (int32_t)g;
}

static const OpRowSpec WavesRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&WavesXLength, nullptr, 11110, PARAM_INT, 1, 400, 1, 800, 0, ""},              // "X Length"
    {&WavesXFront, nullptr, 11120, PARAM_INT, -200, 200, -400, 400, 0, ""},         // "X Front"
    {&WavesXSide, nullptr, 11130, PARAM_INT, -200, 200, -400, 400, 0, ""},          // "X Side"
    {&WavesYLength, nullptr, 11140, PARAM_INT, 1, 400, 1, 800, 0, ""},              // "Y Length"
    {&WavesYFront, nullptr, 11150, PARAM_INT, -200, 200, -400, 400, 0, ""},         // "Y Front"
    {&WavesYSide, nullptr, 11160, PARAM_INT, -200, 200, -400, 400, 0, ""},          // "Y Side"
    {&WavesShading, nullptr, 11170, PARAM_INT, 0, 100, 0, 100, 0, ""},              // "Shading"
    {&WavesXPhase, nullptr, 11180, PARAM_INT, 0, 360, -99999, 99999, 360, ""},      // "X Phase"
    {&WavesYPhase, nullptr, 11190, PARAM_INT, 0, 360, -99999, 99999, 360, ""},      // "Y Phase"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow WavesBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 11110, 0, 0, 0, nullptr},  // X Length
    {6022, 6023, 11120, 0, 0, 0, nullptr},  // X Front
    {6032, 6033, 11130, 0, 0, 0, nullptr},  // X Side
    {6091, 6092, 11180, 0, 0, 0, nullptr},  // X Phase
    {6044, 6046, 11140, 0, 0, 0, nullptr},  // Y Length
    {6054, 6056, 11150, 0, 0, 0, nullptr},  // Y Front
    {6064, 6066, 11160, 0, 0, 0, nullptr},  // Y Side
    {6112, 6113, 11190, 0, 0, 0, nullptr},  // Y Phase
    {6074, 6075, 11170, 0, 0, 0, nullptr},  // Shading
};
static const OpCommandRow WavesCommands[] = {
    PanelTrend(6014, 11110),
    PanelTrend(6024, 11120),
    PanelTrend(6034, 11130),
    PanelTrend(6093, 11180),
    PanelTrend(6048, 11140),
    PanelTrend(6058, 11150),
    PanelTrend(6068, 11160),
    PanelTrend(6114, 11190),
    PanelTrend(6076, 11170),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char WavesPanel[] = R"panel(caption "Waves"
    row 6012 6013 6011 6014 "X Length"
    row 6022 6023 6021 6024 "X Front"
    row 6032 6033 6031 6034 "X Side"
    row 6091 6092 6090 6093 "X Phase"
    row 6044 6046 6042 6048 "Y Length"
    row 6054 6056 6052 6058 "Y Front"
    row 6064 6066 6062 6068 "Y Side"
    row 6112 6113 6111 6114 "Y Phase"
    row 6074 6075 6073 6076 "Shading"
    text 6011 "X waves"
    text 6042 "Y waves"
    text -1 "Presets"
    button 6080 "Heat Waves"
    button 6081 "Bumpy Glass"
    button 6082 "Calm Sea"
    button 6083 "Stretch"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec WavesKeywords[] = {
    // keyword, count, runs, arguments
    {"WAVES", 9, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8)}},
};
extern const OpSpec WavesOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_WAVES, {"WavDlg", WavesPanel, WavesBars, nullptr, WavesCommands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {WavesSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, WavesMap, nullptr},
    {},
    WavesRows, WavesKeywords};
