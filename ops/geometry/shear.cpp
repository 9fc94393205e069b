// Shear: slides rows or columns in proportion to their distance from the chosen base edge,
// wrapping once or leaving the pixels whose source falls off the image (transparent when alpha
// is inserted).
#include "ops/geometry/geometryops.h"

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

float ShearAmount = 1.0f;
int32_t ShearBase = 3;
int32_t ShearWrap = 1;
int32_t ShearInsertAlpha = 1;

int ShearSetup(ImageRecord* image, int32_t)
{
    if (ShearAmount == 0.0f) return RefuseUnchanged();
    WarpFrameTake(image);
    if (image && image->HasAlpha && ShearInsertAlpha) GeometryInsertAlpha = 1;
    return 0;
}

// The moved coordinate s against its size: wrapped once, or marked outside.
float WarpEdgeRule(float s, int32_t size, int32_t wrap)
{
    if (wrap) {
        if (s < 0) s += (float)size;
        else if (s >= (float)size) s -= (float)size;
    } else if (!(s >= 0 && s < (float)size)) {
        GeometryOutside = 1;
    }
    return s;
}

void ShearMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    float m = ShearAmount, w = (float)WarpWidth, h = (float)WarpHeight;
    float sx = (float)x, sy = (float)y;
    switch (ShearBase) {
    case 0: sy = WarpEdgeRule(y + m * (x / w) * h, WarpHeight, ShearWrap); break;
    case 1: sy = WarpEdgeRule(y + m * (1 - x / w) * h, WarpHeight, ShearWrap); break;
    case 2: sx = WarpEdgeRule(x + m * (y / h) * w, WarpWidth, ShearWrap); break;
    default: sx = WarpEdgeRule(x + m * (1 - y / h) * w, WarpWidth, ShearWrap); break;
    }
    *sourceX = sx;
    *sourceY = sy;
    *gain = 0;
}

static const OpRowSpec ShearRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShearAmount, nullptr, 17170, PARAM_FLOAT, -1, 0, -1, 0, 0, ""},     // "Shear Amount"
    {&ShearBase, nullptr, 17169, PARAM_INT, 0, 3, 0, 3, 0, ""},           // "Shear Base"
    {&ShearWrap, nullptr, 17171, PARAM_INT, 0, 1, 0, 1, 0, ""},           // "Shear Wrap"
    {&ShearInsertAlpha, nullptr, 17172, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Alpha Insertion"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow ShearCommands[] = {
    PanelRow(10102, PCK_FLOAT, 0, &ShearAmount),
    PanelRadioAlways(1059, 0, 0, &ShearBase),
    PanelRadioAlways(1060, 0, 1, &ShearBase),
    PanelRadioAlways(1061, 0, 2, &ShearBase),
    PanelRadioAlways(1062, 0, 3, &ShearBase),
    PanelCheck(1067, 0, &ShearInsertAlpha),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ShearPanel[] = R"panel(caption "Shear"
    text -1 "Shear Amount (0.0 to N)"
    edit 10102 ""
    text -1 "Base of Shear"
    radiogroup 1059 "Left"
    radio 1060 "Right"
    radio 1061 "Top"
    radio 1062 "Bottom"
    check 1047 "Wrap"
    check 1067 "Insert Alpha"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ShearKeywords[] = {
    // keyword, count, runs, arguments
    {"SHEAR", 4, 1, {KwReal(0), KwInt(1), KwFlag(2), KwFlag(3)}},
};
extern const OpSpec ShearOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SHEAR, {"SHEAR", ShearPanel, nullptr, nullptr, ShearCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {ShearSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, ShearMap, nullptr},
    {},
    ShearRows, ShearKeywords};
