// Bend: bows the image along a half circle that is 0 at both ends of the base edge and one
// half in its middle.
#include "ops/geometry/geometryops.h"

#include <cmath>

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

float BendAmount = 0.2f;
int32_t BendBase = 3;
int32_t BendWrap = 1;
int32_t BendInsertAlpha = 1;

float BendCurve(float t)
{
    float d = 0.25f - (t - 0.5f) * (t - 0.5f);
    return d > 0 ? sqrtf(d) : 0.0f;
}

int BendSetup(ImageRecord* image, int32_t)
{
    if (BendAmount == 0.0f) return RefuseUnchanged();
    WarpFrameTake(image);
    if (image && image->HasAlpha && BendInsertAlpha) GeometryInsertAlpha = 1;
    return 0;
}

// Position along an edge of n pixels, 0 .. 1; a one-pixel edge has only its start.
static float Along(int32_t v, int32_t n)
{
    return n > 1 ? (float)v / (float)(n - 1) : 0.0f;
}

void BendMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    float m = BendAmount, w = (float)WarpWidth, h = (float)WarpHeight;
    float sx = (float)x, sy = (float)y;
    switch (BendBase) {
    case 0: sx = WarpEdgeRule(x - m * BendCurve(Along(y, WarpHeight)) * w, WarpWidth, BendWrap); break;
    case 1: sx = WarpEdgeRule(x + m * BendCurve(Along(y, WarpHeight)) * w, WarpWidth, BendWrap); break;
    case 2: sy = WarpEdgeRule(y - m * BendCurve(Along(x, WarpWidth)) * h, WarpHeight, BendWrap); break;
    default: sy = WarpEdgeRule(y + m * BendCurve(Along(x, WarpWidth)) * h, WarpHeight, BendWrap); break;
    }
    *sourceX = sx;
    *sourceY = sy;
    *gain = 0;
}

static const OpRowSpec BendRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BendAmount, nullptr, 17173, PARAM_FLOAT, -1, 0, -1, 0, 0, ""},     // "Bend Amount"
    {&BendBase, nullptr, 17176, PARAM_INT, 0, 3, 0, 3, 0, ""},           // "Bend Base"
    {&BendWrap, nullptr, 17174, PARAM_INT, 0, 1, 0, 1, 0, ""},           // "Bend Wrap"
    {&BendInsertAlpha, nullptr, 17175, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Alpha Insertion"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow BendCommands[] = {
    PanelRow(10102, PCK_FLOAT, 0, &BendAmount),
    PanelRadioAlways(1059, 0, 0, &BendBase),
    PanelRadioAlways(1060, 0, 1, &BendBase),
    PanelRadioAlways(1061, 0, 2, &BendBase),
    PanelRadioAlways(1062, 0, 3, &BendBase),
    PanelCheck(1067, 0, &BendInsertAlpha),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BendPanel[] = R"panel(caption "Bend"
    text -1 "Bend Amount (0.0 to N)"
    edit 10102 ""
    text -1 "Base of Bend"
    radiogroup 1059 "Left"
    radio 1060 "Right"
    radio 1061 "Top"
    radio 1062 "Bottom"
    check 1047 "Wrap"
    check 1067 "Insert Alpha"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BendKeywords[] = {
    // keyword, count, runs, arguments
    {"BEND", 4, 1, {KwReal(0), KwInt(1), KwFlag(2), KwFlag(3)}},
};
extern const OpSpec BendOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BEND, {"BEND", BendPanel, nullptr, nullptr, BendCommands}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {BendSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, BendMap, nullptr},
    {},
    BendRows, BendKeywords};
