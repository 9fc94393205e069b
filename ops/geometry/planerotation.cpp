// Turning a point of the plane by degrees. The result goes to two globals because every
// caller reads both coordinates straight after the turn.
#include "ops/geometry/planerotation.h"

#include <cmath>

double RotatedX, RotatedY;

void RotateXYDegrees(float angle, double x, double y)
{
    if (angle == 0.0f || angle == 360.0f) {
        RotatedX = x;
        RotatedY = y;
        return;
    }
    double a = angle * (PiRotate / 180.0);
    RotatedX = x * cos(a) - y * sin(a);
    RotatedY = x * sin(a) + y * cos(a);
}
