// Points spread along the outline of the current area selection, each with the outline's
// direction there: the particle emitter, the Stroke operation and the plug-in host use them.
#pragma once
#include <cstdint>

struct ShapePoint {
    float X, Y;     // normalised: -1 at the left or top edge, +1 at the right or bottom edge
    float Angle;    // radians from the downward axis, 0..2pi
};
static_assert(sizeof(ShapePoint) == 12, "three float32 values a point");

enum { SHAPE_POINTS_SPIRAL = 5 };

extern float ShapePathLength;   // length of the outline in pixels, as last measured

// count points on the selection's outline (mode 5: on a spiral of three turns) for an image
// of that size, in a labelled block "lineposits" the caller frees with LabelFree; null when
// count is below 1 or there is no memory.
ShapePoint* PointsOnSelectionShape(int32_t count, float width, float height, int32_t mode);
