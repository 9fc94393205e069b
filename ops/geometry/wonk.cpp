// Wonk: unrolls the picture about the image centre; each column of the result is an angle and
// each row a radius. The angle terms depend on the column only and are kept per column.
#include "ops/geometry/geometryops.h"

#include <cmath>
#include <cstdlib>

#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/geometry/warpframe.h"
#include "services/opids.h"

static const double WonkPi = 3.14159265397;
static double* WonkCos;   // cos and sin of each column's angle, or null
static double* WonkSin;
static int32_t WonkColumns;

// A one-pixel-wide or -high image has a single angle or radius: its divisor counts as 1.
static double ColumnAngle(int32_t x)
{
    return x * 2 * WonkPi / (WarpWidth > 1 ? WarpWidth - 1 : 1) - WonkPi;
}

void WonkTakeColumns(void)
{
    free(WonkCos);
    free(WonkSin);
    WonkColumns = WarpWidth;
    WonkCos = (double*)malloc(sizeof(double) * (size_t)WonkColumns);
    WonkSin = (double*)malloc(sizeof(double) * (size_t)WonkColumns);
    for (int32_t x = 0; WonkCos && WonkSin && x < WonkColumns; x++) {
        WonkCos[x] = cos(ColumnAngle(x));
        WonkSin[x] = sin(ColumnAngle(x));
    }
}

void WonkMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    const double hx = WarpWidth / 2.0, hy = WarpHeight / 2.0;
    const double t = (double)y / (WarpHeight > 1 ? WarpHeight - 1 : 1);
    double c, s;
    if (WonkCos && WonkSin && x >= 0 && x < WonkColumns) {
        c = WonkCos[x], s = WonkSin[x];
    } else {
        c = cos(ColumnAngle(x)), s = sin(ColumnAngle(x));
    }
    *sourceX = hx + c * t * hx;
    *sourceY = hy + s * t * hy;
    *gain = 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char WonkPanel[] = R"panel(caption "Wonk"
    text -1 "No parameters for Wonk"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec WonkKeywords[] = {
    // keyword, count, runs, arguments
    {"WONK", OP_KEYWORD_STATEMENT, 1, {}},
};
const OpSpec WonkOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_WONK, {"WONKDLG", WonkPanel}, OPF_ALPHA | OPF_MAP_CAPABLE | OPF_BANDS,
    {PolarSetup, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, WonkMap, nullptr},
    {},
    nullptr, WonkKeywords};

int WonkRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, WonkOpRow);
}
