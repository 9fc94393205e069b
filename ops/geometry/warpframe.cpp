// The shared frame of the coordinate-map operations.
#include "ops/geometry/warpframe.h"

#include <cmath>

#include "areas/selection.h"
#include "core/image.h"
#include "core/numeric.h"

// Maps pixel positions to a radius and angle on the selection's ellipse and back, from shared
// state. One of the two setup functions has to run first, because the conversions read the centre
// and radii on every call. WarpFoldSector passes through both conversions and changes only the
// angle in between.
int32_t WarpWidth = 1;
int32_t WarpHeight = 1;
double WarpFactor;

int32_t WarpCentreX, WarpCentreY;
int32_t WarpRadiusX = 1, WarpRadiusY = 1;

void WarpFrameTake(const ImageRecord* image)
{
    WarpWidth = image && image->Width > 0 ? image->Width : 1;
    WarpHeight = image && image->Height > 0 ? image->Height : 1;
    WarpFrameFromSelection();
}

void WarpFrameFromSelection(void)
{
    WarpCentreX = SelectionCentre[0];
    WarpCentreY = SelectionCentre[1];
    WarpRadiusX = SelectionRadii[0] != 0 ? SelectionRadii[0] : 1;
    WarpRadiusY = SelectionRadii[1] != 0 ? SelectionRadii[1] : 1;
}

void WarpToRadial(int32_t x, int32_t y, double* r, double* t)
{
    double u = (double)(x - WarpCentreX) / WarpRadiusX, v = (double)(y - WarpCentreY) / WarpRadiusY;
    *r = sqrt(u * u + v * v);
    *t = Atan2Safe(u, v);
}

void WarpFromRadial(double r, double t, double* sourceX, double* sourceY)
{
    *sourceX = WarpCentreX + sin(t) * r * WarpRadiusX;
    *sourceY = WarpCentreY + cos(t) * r * WarpRadiusY;
}

void WarpFoldSector(int32_t x, int32_t y, double rho, double w, int mirrorOdd, double* sourceX, double* sourceY)
{
    double r, t;
    WarpToRadial(x, y, &r, &t);
    // Counting from pi - t makes the return step below its own inverse; each wrap adds one turn at
    // most.
    double phi = 3.1415926535 - t;
    if (phi < 0) phi += 6.283185307178;
    phi -= rho;
    if (phi < 0) phi += 6.283185307178;
    double m = fmod(phi, w);
    if (mirrorOdd) {
        double k = floor(phi / w);
        // Held to the int range: only the parity matters, and a huge quotient must not overflow.
        int64_t n = k > 1e15 ? 0 : k < -1e15 ? 0 : (int64_t)k;
        // With w at 60 degrees, phi = 100 lies in sector 1, so m = 40 becomes 20 and neighbouring
        // sectors meet without a jump.
        if (n & 1) m = w - m;
    }
    WarpFromRadial(r, 3.1415926535 - m - rho, sourceX, sourceY);
}
