// Radial Wave: concentric waves over the selection's ellipse push pixels along their radius
// and may shade them. It brings its own workers: one samples colours, the other adds the
// wave's displacement to a warp layer's map.
#include "ops/geometry/geometryops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/numeric.h"
#include "display/mappixel.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t RadialWaveDistortion = 25;
int32_t RadialWaveLength = 5;
int32_t RadialWaveHalfWaves = 10;
int32_t RadialWaveRadius;
int32_t RadialWavePhase;
int32_t RadialWaveShading = 20;

static double WaveK, WaveInner, WaveOuter, WavePhase, WaveAmp;

int RadialWaveSetup(ImageRecord* image, int32_t)
{
    if ((RadialWaveDistortion == 0 && RadialWaveShading == 0) || RadialWaveHalfWaves == 0 || RadialWaveLength == 0)
        return RefuseUnchanged();
    WarpFrameTake(image);
    // The radii as the selection gives them; a zero radius leaves r0 at its floor.
    double rx = SelectionRadii[0], ry = SelectionRadii[1];
    double r0 = sqrt(rx * rx + ry * ry);
    if (r0 < 0.001) r0 = 0.001;
    WaveInner = RadialWaveRadius / 1000.0;
    WaveK = 1.0 / RadialWaveLength;
    WaveOuter = WaveInner + RadialWaveHalfWaves * WaveK / 2;
    WavePhase = RadialWavePhase * WaveK / 360;
    WaveAmp = WaveK * r0 * RadialWaveDistortion / 100;
    return 0;
}

// The wave at (x, y): 0 outside the ring; else 1 with the elliptical offsets and the sine.
static int WaveAt(int32_t x, int32_t y, double* u, double* v, double* sine)
{
    *u = (double)(x - WarpCentreX) / WarpRadiusX;
    *v = (double)(y - WarpCentreY) / WarpRadiusY;
    double r = sqrt(*u * *u + *v * *v);
    if (r < WaveInner || r > WaveOuter) return 0;
    *sine = sin((r - WaveInner - WavePhase) * 6.283185306 / WaveK);
    return 1;
}

static int32_t Truncate(double v)
{
    return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : (int32_t)v;
}

static int32_t Inside(int64_t v, int32_t size)
{
    return v < 0 ? 0 : v >= size ? size - 1 : (int32_t)v;
}

void RadialWaveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    double u, v, S;
    if (!UndoCopyPixels || !WaveAt(x, y, &u, &v, &S)) return;
    const double s = S * WaveAmp, sx = x + u * s, sy = y + v * s;
    const int32_t ix = Truncate(sx), iy = Truncate(sy);
    const int32_t wx = (int32_t)((sx - ix) * 256), wy = (int32_t)((sy - iy) * 256);
    const int32_t c0 = Inside((int64_t)ix - UndoX0, UndoWidth), q0 = Inside((int64_t)iy - UndoY0, UndoHeight);
    const int32_t c1 = c0 + 1 < UndoWidth ? c0 + 1 : c0, q1 = q0 + 1 < UndoHeight ? q0 + 1 : q0;
    const int64_t w[4] = {(int64_t)(256 - wx) * (256 - wy), (int64_t)wx * (256 - wy), (int64_t)(256 - wx) * wy, (int64_t)wx * wy};
    const int64_t total = w[0] + w[1] + w[2] + w[3];
    const uint8_t* a[4] = {UndoCopyPixels + ((size_t)UndoCopyRows[q0] + c0) * 4, UndoCopyPixels + ((size_t)UndoCopyRows[q0] + c1) * 4,
                           UndoCopyPixels + ((size_t)UndoCopyRows[q1] + c0) * 4, UndoCopyPixels + ((size_t)UndoCopyRows[q1] + c1) * 4};
    int32_t n[4];
    for (int c = 0; c < 4; c++) {
        int64_t sum = a[0][c] * w[0] + a[1][c] * w[1] + a[2][c] * w[2] + a[3][c] * w[3];
        n[c] = ClampByte(total ? (int32_t)(sum / total) : a[0][c]);
    }
    if (RadialWaveShading != 0) {
        const int64_t f = (int64_t)(RadialWaveShading * S * RadialWaveDistortion / 100) + 100;
        for (int c = 0; c < 3; c++) {
            int64_t t = n[c] * f / 100;
            n[c] = t < 0 ? 0 : t > 255 ? 255 : (int32_t)t;
        }
    }
    for (int c = 0; c < 4; c++) pixel[c] = (uint8_t)((level * n[c] + (255 - level) * pixel[c]) / 255);
}

void RadialWaveBuildMap(uint8_t* pixel, int32_t x, int32_t y, int32_t)
{
    double u, v, S;
    if (!WaveAt(x, y, &u, &v, &S)) return;
    const double s = S * WaveAmp;
    EncodeMapX(pixel, (float)(DecodeMapX(pixel) + s * u));
    EncodeMapY(pixel, (float)(DecodeMapY(pixel) + s * v));
}

static const OpRowSpec RadialWaveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RadialWaveDistortion, nullptr, 11210, PARAM_INT, 0, 100, 0, 100, 0, ""},          // "Distortion"
    {&RadialWaveLength, nullptr, 11220, PARAM_INT, 0, 100, 0, 900, 0, ""},              // "Length"
    {&RadialWaveHalfWaves, nullptr, 11230, PARAM_INT, 0, 200, 0, 800, 0, ""},           // "Half-waves"
    {&RadialWaveRadius, nullptr, 11240, PARAM_INT, 0, 1000, 0, 1000, 0, ""},            // "Radius"
    {&RadialWavePhase, nullptr, 11250, PARAM_INT, 0, 360, -99999, 99999, 360, ""},      // "Phase"
    {&RadialWaveShading, nullptr, 11260, PARAM_INT, 0, 100, 0, 100, 0, ""},             // "Shading"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RadialWaveBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 11210, 0, 0, 0, nullptr},  // Distortion
    {6022, 6023, 11220, 0, 0, 0, nullptr},  // Length
    {6032, 6033, 11230, 0, 0, 0, nullptr},  // Half-waves
    {6044, 6046, 11240, 0, 0, 0, nullptr},  // Radius
    {6054, 6056, 11250, 0, 0, 0, nullptr},  // Phase
    {6064, 6066, 11260, 0, 0, 0, nullptr},  // Shading
};
static const OpFillRow RadialWaveFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Distortion%"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Frequency"},
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Half Waves"},
    {PANEL_FILL_CAPTION, 6042, 0, 0, "Radius"},
    {PANEL_FILL_CAPTION, 6052, 0, 0, "Phase"},
    {PANEL_FILL_CAPTION, 6062, 0, 0, "Shading"},
};
static const OpCommandRow RadialWaveCommands[] = {
    PanelTrend(6014, 11210),
    PanelTrend(6024, 11220),
    PanelTrend(6034, 11230),
    PanelTrend(6048, 11240),
    PanelTrend(6058, 11250),
    PanelTrend(6068, 11260),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RadialWavePanel[] = R"panel(caption "Radial Wave"
    row 6012 6013 6011 6014 "Distortion"
    row 6022 6023 6021 6024 "Length"
    row 6032 6033 6031 6034 "Half-waves"
    row 6044 6046 6042 6048 "Radius"
    row 6054 6056 6052 6058 "Phase"
    row 6064 6066 6062 6068 "Shading"
    text 6011 "Distortion%"
    text 6021 "Frequency"
    text 6031 "Half Waves"
    text 6042 "Radius"
    text 6052 "Phase"
    text 6062 "Shading"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RadialWaveKeywords[] = {
    // keyword, count, runs, arguments
    {"RADWAVE", 6, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5)}},
};
extern const OpSpec RadialWaveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RADIAL_WAVE, {"C6Dlg", RadialWavePanel, RadialWaveBars, RadialWaveFill, RadialWaveCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {RadialWaveSetup, nullptr, ApplyGeometry, RadialWaveWorker, RadialWaveBuildMap, nullptr, nullptr},
    {},
    RadialWaveRows, RadialWaveKeywords};
