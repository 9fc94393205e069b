// Points on the selection's outline: the box shapes walk their edges in proportion to their
// lengths, drawn shapes are walked evenly along the image point list, and each point then
// gets the direction from the next point back to it.
#include "ops/generators/shapepoints.h"

#include <cmath>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/labelalloc.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "opframework/opregion.h"

float ShapePathLength;

static const float ShapePi = 3.14159265359f;
static const float ShapeQuarter = ShapePi / 4.0f;

// The box geometry of the selection in normalised units.
struct ShapeBox {
    float HalfW, HalfH, CentreX, CentreY;
};

static ShapeBox SelectionShapeBox(float w, float h)
{
    const int32_t* b = SelectionBox;
    ShapeBox box;
    box.HalfW = (float)(b[BOX_RIGHT] - b[BOX_LEFT]) / w;
    box.HalfH = (float)(b[BOX_BOTTOM] - b[BOX_TOP]) / h;
    box.CentreX = (float)((b[BOX_RIGHT] - b[BOX_LEFT]) / 2 + b[BOX_LEFT]) / w * 2.0f - 1.0f;
    box.CentreY = (float)((b[BOX_BOTTOM] - b[BOX_TOP]) / 2 + b[BOX_TOP]) / h * 2.0f - 1.0f;
    return box;
}

// One corner's half arc: the signs of its quadrant and the angle it starts at, in quarters.
struct CornerArc {
    float SignX, SignY;
    float Start;
};
// Per edge in path order (top, right, bottom, left): the arc that opens it and the one that
// closes it.
static const CornerArc EdgeArcs[4][2] = {
    {{-1, -1, 5}, {+1, -1, 4}},
    {{+1, -1, 3}, {+1, +1, 2}},
    {{+1, +1, 1}, {-1, +1, 8}},
    {{-1, +1, 7}, {-1, -1, 6}},
};

// The point at parameter u of the box outline; roundness r (0..1) rounds its corners.
static void BoxOutlinePoint(const ShapeBox& box, float r, float u, float* x, float* y)
{
    float hw = box.HalfW, hh = box.HalfH;
    float eh = hw / (2.0f * hw + 2.0f * hh), ev = hh / (2.0f * hw + 2.0f * hh);
    int32_t edge;
    float s;
    if (u <= eh) {
        edge = 0, s = u / eh;
        *x = -hw + 2.0f * hw * s, *y = -hh;
    } else if (u <= eh + ev) {
        edge = 1, s = (u - eh) / ev;
        *x = hw, *y = -hh + 2.0f * hh * s;
    } else if (u <= 2.0f * eh + ev) {
        edge = 2, s = 1.0f - (u - eh - ev) / eh;
        *x = -hw + 2.0f * hw * s, *y = hh;
    } else {
        edge = 3, s = 1.0f - (u - 2.0f * eh - ev) / ev;
        *x = -hw, *y = -hh + 2.0f * hh * s;
    }
    if (r > 0.0f) {
        float t = edge < 2 ? s : 1.0f - s;   // progress along the edge in path order
        float half = r / 2.0f;
        const CornerArc* arc = nullptr;
        float p = 0.0f;
        if (t <= half) arc = &EdgeArcs[edge][0], p = t / half;
        else if (t > 1.0f - half) arc = &EdgeArcs[edge][1], p = (t - (1.0f - half)) / half;
        if (arc) {
            float theta = (arc->Start - p) * ShapeQuarter;
            float ox = arc->SignX * (1.0f - r) * hw, oy = arc->SignY * (1.0f - r) * hh;
            *x = ox + r * hw * sinf(theta);
            *y = oy + r * hh * cosf(theta);
        }
    }
    *x += box.CentreX;
    *y += box.CentreY;
}

static void SpiralPoints(ShapePoint* p, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        float u = (float)i / (float)count;
        float a = u * ShapePi * 6.0f;
        p[i].X = (1.0f - u) * cosf(a);
        p[i].Y = (1.0f - u) * sinf(a);
    }
}

static void EntirePoints(ShapePoint* p, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        float u = (float)i / (float)count;
        if (u <= 0.25f) p[i].X = 8.0f * u - 1.0f, p[i].Y = -1.0f;
        else if (u <= 0.5f) p[i].X = 1.0f, p[i].Y = 8.0f * (u - 0.25f) - 1.0f;
        else if (u <= 0.75f) p[i].X = 8.0f * (u - 0.5f) - 1.0f, p[i].Y = 1.0f;
        else p[i].X = -1.0f, p[i].Y = 8.0f * (u - 0.75f) - 1.0f;
    }
}

static void EllipsePoints(ShapePoint* p, int32_t count, const ShapeBox& box)
{
    for (int32_t i = 0; i < count; i++) {
        float a = 2.0f * ShapePi * ((float)i / (float)count);
        p[i].X = box.CentreX + box.HalfW * cosf(a);
        p[i].Y = box.CentreY + box.HalfH * sinf(a);
    }
}

// Drawn shapes: even steps in normalised units along the open path of the image points.
// 0 walked; 1 when the list has fewer than three points (the caller then skips the angles).
static int PathPoints(ShapePoint* p, int32_t count, float w, float h)
{
    const OutlinePointList& list = ImagePointList;
    int32_t n = list.Count;
    if (n < 1 || !list.X || !list.Y) return 0;
    if (n < 3) {
        ShapePathLength = 0.0f;
        return 1;
    }
    float* q = (float*)LabelAlloc(2 * (n + 5), (int32_t)sizeof(float), "floats");
    if (!q) return 0;
    float* qx = q;
    float* qy = q + n + 5;
    float total = 0.0f, pixels = 0.0f;
    for (int32_t k = 0; k < n; k++) {
        qx[k] = (float)list.X[k] / w;
        qy[k] = (float)list.Y[k] / h;
        if (k == 0) continue;
        total += hypotf(qx[k] - qx[k - 1], qy[k] - qy[k - 1]);
        pixels += hypotf((float)(list.X[k] - list.X[k - 1]), (float)(list.Y[k] - list.Y[k - 1]));
    }
    ShapePathLength = pixels;
    float step = total / (float)count;
    float cx = qx[0], cy = qy[0], d = 0.0f;
    int32_t k = 1;
    for (int32_t i = 0; i < count; i++) {
        p[i].X = 2.0f * cx - 1.0f;
        p[i].Y = 2.0f * cy - 1.0f;
        d += step;
        float len = 0.0f;
        while (k < n && d > (len = hypotf(qx[k] - qx[k - 1], qy[k] - qy[k - 1]))) {
            d -= len;
            k++;
        }
        if (k >= n) {
            cx = qx[n - 1], cy = qy[n - 1];
        } else if (len > 0.0f) {
            cx = qx[k - 1] + (qx[k] - qx[k - 1]) * d / len;
            cy = qy[k - 1] + (qy[k] - qy[k - 1]) * d / len;
        } else {
            cx = qx[k - 1], cy = qy[k - 1];
        }
    }
    LabelFree(q);
    return 0;
}

// The direction from each point's successor back to it; the last continues the trend.
static void OutlineAngles(ShapePoint* p, int32_t count)
{
    if (count < 3) return;
    float angle = 0.0f;
    for (int32_t i = 0; i + 1 < count; i++) {
        float dx = p[i].X - p[i + 1].X, dy = p[i].Y - p[i + 1].Y;
        if (dx != 0.0f || dy != 0.0f) {
            float len = sqrtf(dx * dx + dy * dy);
            float c = dy / len;
            angle = acosf(c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c);
            if (dx < 0.0f) angle = 2.0f * ShapePi - angle;
        }
        p[i].Angle = angle;
    }
    p[count - 1].Angle = 2.0f * p[count - 2].Angle - p[count - 3].Angle;
}

ShapePoint* PointsOnSelectionShape(int32_t count, float width, float height, int32_t mode)
{
    if (count < 1) return nullptr;
    ShapePoint* p = (ShapePoint*)LabelAlloc(count, (int32_t)sizeof(ShapePoint), "lineposits");
    if (!p) return nullptr;
    if (mode == SHAPE_POINTS_SPIRAL) {
        SpiralPoints(p, count);
        return p;
    }
    const int32_t* b = SelectionBox;
    int32_t bw = b[BOX_RIGHT] - b[BOX_LEFT], bh = b[BOX_BOTTOM] - b[BOX_TOP];
    ShapeBox box = SelectionShapeBox(width, height);
    switch (AreaToolMode) {
    case AREA_RECT:
    case AREA_ROUNDRECT: {
        float r = AreaToolMode == AREA_ROUNDRECT ? (float)RoundRectPercent / 100.0f : 0.0f;
        for (int32_t i = 0; i < count; i++) BoxOutlinePoint(box, r, (float)i / (float)count, &p[i].X, &p[i].Y);
        if (AreaToolMode == AREA_RECT) ShapePathLength = (float)(2 * bw + 2 * bh);
        else ShapePathLength = (float)(2 * (OpRegion.Right - OpRegion.Left) + 2 * (OpRegion.Bottom - OpRegion.Top));
        break;
    }
    case AREA_ELLIPSE: {
        EllipsePoints(p, count, box);
        float a = (float)(bw / 2), c = (float)(bh / 2);
        ShapePathLength = ShapePi * sqrtf(a * a + c * c);
        break;
    }
    case AREA_FREEHAND:
    case AREA_POLYGON:
    case AREA_ISHAPE:
    case AREA_POLYARC:
    case AREA_SPLINE:
    case AREA_BEZIER:
        if (PathPoints(p, count, width, height)) return p;
        break;
    case AREA_ENTIRE:
        EntirePoints(p, count);
        ShapePathLength = 2.0f * width + 2.0f * height;
        break;
    default:
        break;
    }
    OutlineAngles(p, count);
    return p;
}
