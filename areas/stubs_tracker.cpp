// Stand-ins for the tracker's Bezier curve until the area tools land: no curve is made, so a
// Bezier shape selects nothing.
#include "areas/areaneighbours.h"
#include "areas/pointlists.h"

void BezierToWindowPoints(void)
{
    ShapePoints.Count = 0;
}

void BezierToImagePoints(void)
{
    ImagePointList.Count = 0;
}
