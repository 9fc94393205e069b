// Rubber bands and selection outlines over views: the one outline on screen (its window and
// the rectangle that covers it), the growable point buffer the drawers build polylines in,
// the geometry of every drawer on plain values, and the refresh of a band of a view's rows.
// The drawing itself is Win32 (display/win/outline.cpp). Also the current operation's outline:
// the figure an operation shows live over a view while it is current.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"
#include "services/selectionstate.h"

enum {
    POINT_BUFFER_START = 100,   // points of the first buffer; it grows to 2 x capacity + 100
    OUTLINE_MIN_SPAN = 12,      // boxes narrower or lower than this are widened by 6 a side
    OUTLINE_WIDEN = 6,
    OUTLINE_CROSS = 8,          // half the centre cross; also the margin around handles
    OUTLINE_POINT_MARGIN = 8,   // bounds around the points of curves and mode-2 polygons
    XOR_ZOOM_MARGIN = 2
};

struct OutlinePoint {
    int32_t X, Y;
};

struct PointBufferRecord {
    OutlinePoint* Points;   // "Dpoi"
    int32_t Count;
    int32_t Capacity;
};

extern PointBufferRecord PointBuffer;
extern HostWindow& OutlineWindow;    // the window that holds the outline on screen, or none
extern OutlineRect& OutlineBounds;   // what that outline covers

// 0; 1 when the buffer could not be made or grown (the point is lost).
int PointBufferAppend(int32_t x, int32_t y);

// The covering rectangle of a box (corners in any order): widened by 6 on each side of an
// axis shorter than 12, right and bottom exclusive.
OutlineRect OutlineBoundsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The rectangle widened to cover OutlineBoundsRect of the box.
OutlineRect OutlineBoundsUnion(OutlineRect r, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The rectangle widened to cover (x - margin, y - margin) .. (x + 1 + margin, y + 1 + margin).
void OutlineBoundsGrow(OutlineRect* r, int32_t x, int32_t y, int32_t margin);
// The rectangle widened to 8 pixels beyond the handles of the box (left, top, right, bottom).
void OutlineBoundsAroundHandles(OutlineRect* r, const int32_t box[4]);

// ---- Geometry of the drawers ----
// The zoom band's rectangle: the sorted corners 2 pixels outside, clamped to the client
// area 0..right, 0..bottom.
OutlineRect XorZoomRectPlace(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t right, int32_t bottom);
// Template point (thousandths, 0..1000) mapped into the box with the corners as given, so a
// box dragged right to left mirrors the shape.
OutlinePoint IShapeMapPoint(int32_t tx, int32_t ty, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A point of a shape dragged by its handles, carried from the drag-start box into the
// selection box (both left, top, right, bottom).
OutlinePoint HandleDragMapPoint(int32_t x, int32_t y, const int32_t start[4], const int32_t box[4]);
// Whether point k gets its own handle: not when it equals its stroke's first point.
// *strokeStart (start it at 0) follows the strokes; stroke 0 marks k as starting one.
int PointGetsHandle(const int32_t* xs, const int32_t* ys, int32_t k, int32_t stroke, int32_t* strokeStart);
// 1 when control point i of a Bezier shape ends an arm; *from is the arm's other end.
int BezierArmFrom(int32_t i, int32_t* from);
// The integer box of an ellipse from floating-point corners in any order, and its centre.
void EllipseBox(double x0, double y0, double x1, double y1, int32_t box[4], int32_t* cx, int32_t* cy);

// ---- What the outline drawers read of the selection (the area tools fill it) ----
extern OutlinePointList& ShapePoints;      // the current shape, window coordinates ("xline")
extern OutlinePointList& PrevShapePoints;  // the previous shape ("Lxline")
extern OutlinePointList& IShapeTemplate;   // thousandths of the box ("xshape")
extern OutlinePointList& CurvePoints;      // control points of arcs, splines, Beziers ("xspline")
extern int32_t (&WindowBox)[4];            // the selection box in the view's window: left, top,
extern int32_t (&WindowCentre)[2];         // right, bottom, where the handles stand
extern int32_t DragStartBox[4];            // the box when a handle drag began
extern int32_t& RoundRectPercent;          // corner roundness of round rectangles
extern int32_t ShapeHandlesShown;          // the shape can be resized by its handles
extern int32_t PrevOutlineShown;           // the previous shape's outline stays while combining

// ---- Refreshing a view ----
// Renders window rows y0..y1 (clamped to the client area) of the view again and shows them.
// 0; 1 when the view has no image or the render or painting failed.
int ViewRefreshRegion(int32_t viewIndex, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The platform half: render the rows into the view's screen bitmap and paint it. The Win32
// painter on Windows; null elsewhere (nothing can be shown).
extern int (*ViewRefreshPaint)(int32_t viewIndex, int32_t y0, int32_t y1);
#if defined(_WIN32)
int ViewRefreshPaintWin(int32_t viewIndex, int32_t y0, int32_t y1);   // display/win/outline.cpp
#endif

// The buffer forgotten, no outline on screen (tests).
void OutlineReset(void);

// ---- The current operation's outline ----
// An operation that shows its placement live over a view (a figure dragged with the right
// button) brings these calls with its registry row; the views, the area tools and the op panel
// reach that figure only here, for whichever operation is current.
struct OpOutlineCalls {
    // Over the view's fresh picture: drawn anew when it is shown in that view; 1 when it was.
    int (*RedrawInView)(int32_t viewIndex);
    // Drawn again where it is shown.
    void (*Redraw)(void);
    // A right-button drag in the view by (dx, dy, y up): 1 when the figure is in that view and
    // its placement followed.
    int (*DragBy)(int32_t viewIndex, int32_t dx, int32_t dy);
    // The panel leaves the operation: a shown figure is wiped from its view.
    void (*PanelLeaving)(void);
    // Shut-down reached the panel: nothing is drawn from now on.
    void (*PanelShutdown)(void);
};
// The operation opId has the outline (the registry registers a row that brings one).
void OpOutlineRegister(int32_t opId, const OpOutlineCalls* calls);
// No operation has an outline (tests).
void OpOutlineReset(void);
// 1 when the current operation has the outline.
int CurrentOpHasOutline(void);
// The current operation's calls; with no outline they do nothing (0).
int CurrentOpOutlineRedrawInView(int32_t viewIndex);
void CurrentOpOutlineRedraw(void);
int CurrentOpOutlineDragBy(int32_t viewIndex, int32_t dx, int32_t dy);
// The panel leaves operation opId: its outline, when it has one, is wiped.
void OpOutlineLeaving(int32_t opId);
// Shut-down reached the panel: the outline is drawn no more, whichever operation is current.
void OpOutlineShutdown(void);
