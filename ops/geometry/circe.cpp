// Circe: Polar/Rec with the roles of the source's rows and columns exchanged.
#include "ops/geometry/geometryops.h"

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

void CirceMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double q, d;
    PolarAngleRadius(x, y, &q, &d);
    *sourceX = 2 * d;
    *sourceY = q;
    *gain = 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CircePanel[] = R"panel(caption "Circe"
    text -1 "No parameters for Circe"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec CirceKeywords[] = {
    // keyword, count, runs, arguments
    {"CIRCE", OP_KEYWORD_STATEMENT, 1, {}},
};
const OpSpec CirceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CIRCE, {"CIRCEDLG", CircePanel}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {PolarSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, CirceMap, nullptr},
    {},
    nullptr, CirceKeywords};

int CirceRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, CirceOpRow);
}
