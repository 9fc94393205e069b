// Polar/Rec: wraps the image's columns about its centre as angles and its rows outward as
// radii. Its setup is shared with Wonk and Circe, which take the image centre as pivot too.
#include "ops/geometry/geometryops.h"

#include <cmath>

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

int PolarSetup(ImageRecord* image, int32_t)
{
    WarpFrameTake(image);
    WonkTakeColumns();
    return 0;
}

void PolarAngleRadius(int32_t x, int32_t y, double* q, double* d)
{
    const int64_t dy = (int64_t)WarpHeight - y - WarpHeight / 2, dx = (int64_t)WarpWidth - x - WarpWidth / 2;
    *d = sqrt((double)(dx * dx + dy * dy));
    double turn = 0;
    if (*d != 0) {
        turn = acos((double)dy / *d) / 6.2831852;
        if (dx < 0) turn = 1 - turn;
    }
    *q = turn * (WarpHeight - 1);
}

void PolarRecMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    double q, d;
    PolarAngleRadius(x, y, &q, &d);
    *sourceX = q;
    *sourceY = 2 * d;
    *gain = 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PolarRecPanel[] = R"panel(caption "Polar/Rec"
    text -1 "No parameters for Polar/Rec"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PolarRecKeywords[] = {
    // keyword, count, runs, arguments
    {"POLARREC", OP_KEYWORD_STATEMENT, 1, {}},
};
const OpSpec PolarRecOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_POLAR_REC, {"POLARDLG", PolarRecPanel}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {PolarSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, PolarRecMap, nullptr},
    {},
    nullptr, PolarRecKeywords};

int PolarRecRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, PolarRecOpRow);
}
