// Turbulence: random whorls, each twisting the pixels inside its circle, applied one after
// another. The whorls come from the seeded generator, so the same settings repeat.
#include "ops/geometry/geometryops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/opregion.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t TurbulenceWhorls = 20;
int32_t TurbulenceSwirliness = 50;
int32_t TurbulenceMovement = 100;
int32_t TurbulenceSeed = 5;

static int32_t* WhorlX;        // "xtur": centres
static int32_t* WhorlY;        // "ytur"
static double* WhorlRadius;    // "xdur": radii in pixels
static double* WhorlTwist;     // "ydur": twist at the centre, radians
static int32_t WhorlCount;

static void FreeWhorls(void)
{
    if (WhorlX) MemFree(WhorlX);
    if (WhorlY) MemFree(WhorlY);
    if (WhorlRadius) MemFree(WhorlRadius);
    if (WhorlTwist) MemFree(WhorlTwist);
    WhorlX = WhorlY = nullptr;
    WhorlRadius = WhorlTwist = nullptr;
    WhorlCount = 0;
}

int TurbulenceSetup(ImageRecord* image, int32_t)
{
    if (TurbulenceMovement == 0) return RefuseUnchanged();
    FreeWhorls();
    const int32_t n = TurbulenceWhorls > 0 ? TurbulenceWhorls : 0;
    const uint64_t ints = (uint64_t)n * 4, doubles = (uint64_t)n * 8;
    // A table that cannot be had frees the ones already taken at once.
    if (doubles < 0x7FFF0000u) {
        WhorlX = (int32_t*)MemAlloc((uint32_t)ints + 4, "xtur");
        WhorlY = WhorlX ? (int32_t*)MemAlloc((uint32_t)ints + 4, "ytur") : nullptr;
        WhorlRadius = WhorlY ? (double*)MemAlloc((uint32_t)doubles + 8, "xdur") : nullptr;
        WhorlTwist = WhorlRadius ? (double*)MemAlloc((uint32_t)doubles + 8, "ydur") : nullptr;
    }
    if (!WhorlTwist) {
        FreeWhorls();
        ShowNumberedMessage2(22, 0, "Turbulence");
        return -1;
    }
    WarpFrameTake(image);
    const int64_t left = OpRegion.Left, top = OpRegion.Top, right = OpRegion.Right, bottom = OpRegion.Bottom;
    const int64_t m = right - left > bottom - top ? right - left : bottom - top;
    const int64_t rx = SelectionRadii[0], swirl = TurbulenceSwirliness;
    const double mv = TurbulenceMovement / 400.0;
    RandomSeed((uint32_t)TurbulenceSeed);
    for (int32_t i = 0; i < n; i++) {
        WhorlX[i] = (int32_t)(left + RandomNext() * (right - left) / 32767);
        WhorlY[i] = (int32_t)(top + RandomNext() * (bottom - top) / 32767);
        int64_t t = RandomNext() * m / 32767;
        double radius = (double)rx + (double)swirl * (double)(t / 2 - rx) / 100;
        WhorlRadius[i] = radius == 0.0 ? 0.5 : radius;
        int64_t a = RandomNext() * 360 / 32767 - 180;
        WhorlTwist[i] = (double)a * mv / NonZeroDouble(50 - swirl * 0.4);
    }
    WhorlCount = n;
    return 0;
}

void TurbulenceMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double X = x, Y = y;
    for (int32_t i = 0; i < WhorlCount; i++) {
        const double r = WhorlRadius[i], u = (X - WhorlX[i]) / r, v = (Y - WhorlY[i]) / r, s = u * u + v * v;
        if (!(s < 1.0)) continue;
        const double d = sqrt(s), t = Atan2Safe(u, v) + WhorlTwist[i] * (1 - d) * (1 - d);
        X = WhorlX[i] + sin(t) * d * r;
        Y = WhorlY[i] + cos(t) * d * r;
    }
    *sourceX = X;
    *sourceY = Y;
    *gain = 0;
}

int TurbulenceFinish(ImageRecord*, int32_t)
{
    FreeWhorls();
    return 0;
}

static const OpRowSpec TurbulenceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TurbulenceWhorls, nullptr, 15280, PARAM_INT, 0, 100, 0, 800, 0, ""},         // "Whorls"
    {&TurbulenceSwirliness, nullptr, 15290, PARAM_INT, 0, 100, 0, 100, 0, ""},     // "Swirliness"
    {&TurbulenceMovement, nullptr, 15320, PARAM_INT, 0, 800, 0, 8000, 0, ""},      // "Movement"
    {&TurbulenceSeed, nullptr, 15330, PARAM_INT, 0, 1000, 0, 1000, 0, ""},         // "Seed"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow TurbulenceBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15280, 0, 0, 0, nullptr},  // Whorls
    {6022, 6023, 15290, 0, 0, 0, nullptr},  // Swirliness
    {6032, 6033, 15320, 0, 0, 0, nullptr},  // Movement
};
static const OpCommandRow TurbulenceCommands[] = {
    PanelTrend(6014, 15280),
    PanelTrend(6024, 15290),
    PanelTrend(6034, 15320),
    PanelTrend(6048, 15330),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char TurbulencePanel[] = R"panel(caption "Turbulence"
    edit 6046 "Random Seed"
    button 6048 "Trend"
    row 6012 6013 6011 6014 "Whorls"
    row 6022 6023 6021 6024 "Swirliness"
    row 6032 6033 6031 6034 "Movement"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec TurbulenceKeywords[] = {
    // keyword, count, runs, arguments
    {"TURBULENCE", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3)}},
};
extern const OpSpec TurbulenceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TURBULENCE, {"TurDlg", TurbulencePanel, TurbulenceBars, nullptr, TurbulenceCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {TurbulenceSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, TurbulenceMap, TurbulenceFinish},
    {},
    TurbulenceRows, TurbulenceKeywords};
