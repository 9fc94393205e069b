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
const OpSpec KaleidoscopeOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_KALEIDOSCOPE, "KaiDlg", OPF_ALPHA | OPF_MAP_CAPABLE,
    {nullptr, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, KaleidoscopeMap, nullptr},
    {},
    KaleidoscopeRows, 3};
