// Roll: scrolls the image with wrap-around. Positions are reduced by a 64-bit modulo, so a
// roll stored by a script or a settings file may be any size.
#include "ops/geometry/geometryops.h"

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int32_t RollX;
int32_t RollY;
int32_t RollScrollWarps = 1;

int RollSetup(ImageRecord* image, int32_t)
{
    if (RollX == 0 && RollY == 0) return RefuseUnchanged();
    WarpFrameTake(image);
    return 0;
}

// v + roll brought into 0 .. size - 1.
static int32_t Wrap(int32_t v, int32_t roll, int32_t size)
{
    int64_t s = ((int64_t)v + roll) % size;
    return (int32_t)(s < 0 ? s + size : s);
}

void RollMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    *sourceX = Wrap(x, RollX, WarpWidth);
    *sourceY = Wrap(y, RollY, WarpHeight);
    *gain = 0;
}

// On a warp layer: with "Scroll Warps" the stored positions scroll with the image like
// colours; without, the roll is added to them as any mapping is.
static void RollMapPixel(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    if (RollScrollWarps) GeometrySamplePixel(pixel, x, y, level);
    else GeometryMapPixel(pixel, x, y, level);
}

static const OpRowSpec RollRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RollX, nullptr, 17153, PARAM_INT, -9000, 9000, -9000, 9000, 0, ""},   // "Roll X"
    {&RollY, nullptr, 17154, PARAM_INT, -9000, 9000, -9000, 9000, 0, ""},   // "Roll Y"
    {&RollScrollWarps, nullptr, 16111, PARAM_INT, 0, 1, 0, 1, 0, ""},       // "Scroll Warps"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RollBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17153, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll X
    {6022, 6023, 17154, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll Y
};
static const OpFillRow RollFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 1047, 16111, 0, nullptr},
};
static const OpCommandRow RollCommands[] = {
    PanelCheck(1047, 0, &RollScrollWarps),
    PanelTrend(6014, 17153),
    PanelTrend(6024, 17154),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RollPanel[] = R"panel(caption "Roll"
    row 6012 6013 6011 6014 "Roll X"
    row 6022 6023 6021 6024 "Roll Y"
    check 1047 "Scroll Warps"
    text 6011 "X Roll"
    text 6021 "Y Roll"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RollKeywords[] = {
    // keyword, count, runs, arguments
    {"ROLL", 3, 1, {KwInt(0), KwInt(1), KwInt(2)}},
};
extern const OpSpec RollOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ROLL, {"ROLLGEOM", RollPanel, RollBars, RollFill, RollCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {RollSetup, nullptr, ApplyGeometry, GeometrySamplePixel, RollMapPixel, RollMap, nullptr},
    {},
    RollRows, RollKeywords};
