// The point lists of area shapes (window and image coordinates, the previous shape, the copy
// kept for interpolation between frames), the tracing of a mask's outline back into them,
// the tracker's handle hit tests, the curve control points with the Poly-arc and Spline
// generators, and the glyph helpers: quadratic flattening and the 1-bit polygon rasteriser.
// A point's flag 0 starts a new piece; a non-zero flag draws from the previous point.
#pragma once
#include <cstdint>

#include "display/outline.h"

struct ImageRecord;

// One stored point: image pixels, or thousandths of the box for I-shapes.
struct AreaPoint {
    int32_t X;
    int32_t Y;
    uint16_t Flag;
};

enum {
    POINT_LIST_START = 256,   // a list grows to 2 x capacity + 256 entries
    FLAG_DRAWN = 255,
    HIT_DISTANCE = 4,         // a handle or point is hit strictly within 4 pixels
    ARC_POINTS = 40           // one Poly-arc arc
};

// ShapePoints (display/outline.h) is the window point list ("xline"), PrevShapePoints the
// last shape's window points ("Lxline") and CurvePoints the window control points ("xspline").
extern OutlinePointList& ImagePointList;      // "Ixline": image pixels, the fill's input
extern OutlinePointList& PreviousShapeList;   // image pixels of the previous shape
extern OutlinePointList& ImageControlPoints;  // "Ixspline": control points in image pixels
extern AreaPoint* KeptShape;                  // "bIline": image points kept from the last frame
extern int32_t KeptShapeCount;
extern int32_t EditHandle;                    // picked handle or point, 1-based, 0 none
extern int32_t EditPartner;                   // 1-based point that moves with it, 0 none

// Lists forgotten, not freed (tests).
void PointListsReset(void);

// ---- Appending: the new count, or the old one when no memory could be had ----
int32_t AddWindowPoint(int32_t x, int32_t y, int32_t flag);
int32_t AddImagePoint(int32_t x, int32_t y, int32_t flag);
int32_t AddLastShapePoint(int32_t x, int32_t y, int32_t flag);
int32_t AddOrExtendImagePoint(int32_t x, int32_t y, int32_t flag);
int32_t AddControlPoint(int32_t x, int32_t y, int32_t flag);
int32_t AddImageControlPoint(int32_t x, int32_t y, int32_t flag);
// The one growth rule of every list; names are the three blocks' names.
int32_t PointListAppend(OutlinePointList* list, const char* const names[3], int32_t x, int32_t y, int32_t flag);
void PointListFree(OutlinePointList* list);

void FreeAreaPointLists(void);
void FreeSplinePoints(void);

// ---- The shape kept between frames ----
// 0, or 1 when the copy cannot be allocated; an empty list keeps nothing.
int KeepShapeForInterpolation(void);
// Moves the image points toward the kept shape for frame f of first..last and frees it.
// 1 when there is no kept shape or no image list.
int InterpolateKeptShape(int32_t frame, int32_t firstFrame, int32_t lastFrame);

// ---- Tracing ----
// Rebuilds the image and window point lists from the mask's outline. 0, or 1.
int TraceMaskOutline(ImageRecord* image, HostWindow window);
// The chains of a mask's outline inside the range as image points (the tracing itself).
// 0, or 1 when the work copy cannot be had.
int TraceMaskChains(const uint8_t* mask, int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                    int32_t bottom);

// ---- The tracker's picking ----
void HitTestEditFrame(int32_t x, int32_t y, HostWindow window);
void MoveEditHandle(int32_t x, int32_t y);
void HitTestWindowPoint(int32_t x, int32_t y);
void HitTestControlPoint(int32_t x, int32_t y);

// ---- Curves ----
void PolyArcWindowPoints(int16_t closed);
void PolyArcImagePoints(int16_t closed);
// Part of the point lists' interface, kept for its callers; the program itself does not call it.
void PolyArcSegmentImage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SplineWindowPoints(int16_t closed);
void SplineImagePoints(int16_t closed);

// ---- Glyph helpers ----
typedef int32_t FixedPoint;   // 16.16 as the glyph interfaces give it: whole part high, fraction low
struct QuadSegment {
    FixedPoint Ax, Ay, Bx, By, Cx, Cy;
};
struct PolyPoint {
    int32_t X, Y;
};
// Part of the point lists' interface, kept for its callers; the program itself does not call it.
int32_t FixedToLong(FixedPoint value);
// Part of the point lists' interface, kept for its callers; the program itself does not call it.
FixedPoint LongToFixed(int32_t value);
// Writes the points of the segment to out (x, y pairs); the number of points. Callers pass
// level -1 and count 0.
int32_t FlattenQuadratic(int32_t* out, const QuadSegment* segment, int32_t level, int32_t count);
// Fills the contours by the even-odd rule into the 1-bit bitmap and strokes their edges;
// every vertex plus the offset is appended to the window point list. 0, or 1.
int RasterisePolygons(uint8_t* bitmap, const PolyPoint* points, const int32_t* counts, int32_t contourCount,
                      int32_t width, int32_t rows, int32_t rowBytes, int32_t xOffset, int32_t yOffset);
