// The point and curve tools of area tracking: Freehand, Polygon, Poly-arc, Spline and Bezier,
// how each closes and how Edit Area reshapes a finished one, with the Bezier sampling in
// 1/512 fixed point and the rules that move a Bezier point with its partners.
#include <cmath>

#include "areas/tracker.h"
#include "display/viewtable.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/trackerint.h"
#include "core/messages.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "services/shellmsg.h"

// Turns mouse events into the outlines of five tools. Freehand and Polygon write ShapePoints
// directly; Poly-arc, Spline and Bezier collect control points in CurvePoints and rebuild the
// outline from them before drawing, and a finished shape goes to TrackFinish. ShapeIdle is the
// shared state: while set, a left press starts a new shape, or under Edit Area a left click opens
// the stored one, and a later left click applies the edit. The right button moves the shape, drags
// points in an edit, or ends a shape built from several clicks. PolyArcBending holds the stage of
// both Poly-arc and Bezier.
enum { MSG_NO_SELECTION_TO_EDIT = 72 };

// ---- Bezier sampling ----

typedef int32_t (*AppendPoint)(int32_t x, int32_t y, int32_t flag);

// The curve of control points c as segments of 129 samples each. Only the first segment
// starts a run, so a closed curve fills as one outline.
static void BezierSample(const OutlinePointList& c, OutlinePointList& out, AppendPoint append)
{
    out.Count = 0;
    int32_t n = c.Count;
    if (n <= 0 || !c.X) return;
    int32_t sx = c.X[0], sy = c.Y[0];
    for (int32_t k = 0; k <= n / 3; k++) {
        // The list holds the start, then three entries per segment: its end, the handle at its
        // start and the handle at its end. Segment 0 uses entries 0 to 3, segment 1 starts at
        // entry 1 and uses 4, 5 and 6.
        int32_t e = 3 * k + 1, h1 = 3 * k + 2, h2 = 3 * k + 3;
        // A curve still being clicked lacks its last entries. A missing end or first handle falls
        // back to the segment's start and a missing second handle to its end, so two points alone
        // draw a straight line.
        int32_t ex = e < n ? c.X[e] : sx, ey = e < n ? c.Y[e] : sy;
        int32_t ax = h1 < n ? c.X[h1] : sx, ay = h1 < n ? c.Y[h1] : sy;
        int32_t bx = h2 < n ? c.X[h2] : ex, by = h2 < n ? c.Y[h2] : ey;
        // The start is added once more ahead of the samples, because the point that opens the run
        // needs flag 0.
        append(sx, sy, k == 0 ? 0 : FLAG_DRAWN);
        for (int64_t t = 0; t <= 512; t += BEZIER_STEP) {
            int64_t t2 = t * t, t3 = t2 * t;
            // The four weights are the cubic Bernstein polynomials scaled so that 512 is one. At t
            // = 256 they are 64, 192, 192 and 64; at t = 0 and t = 512 a single weight is 512 and
            // the rest 0, so the samples meet both ends exactly.
            int64_t b3 = t3 >> 18;
            int64_t b0 = ((3 * t2) >> 9) - (t3 >> 18) - 3 * t + 512;
            int64_t b1 = ((3 * t3) >> 18) - ((6 * t2) >> 9) + 3 * t;
            int64_t b2 = ((3 * t2) >> 9) - ((3 * t3) >> 18);
            int64_t x = (b0 * sx + b1 * ax + b2 * bx + b3 * ex) >> 9;
            int64_t y = (b0 * sy + b1 * ay + b2 * by + b3 * ey) >> 9;
            append((int32_t)x, (int32_t)y, FLAG_DRAWN);
        }
        sx = ex, sy = ey;
    }
}

void BezierToWindowPoints(void)
{
    BezierSample(CurvePoints, ShapePoints, AddWindowPoint);
}

// Samples the image-coordinate control points with the same arithmetic as the window version, so
// both outlines have the same structure.
void BezierToImagePoints(void)
{
    BezierSample(ImageControlPoints, ImagePointList, AddImagePoint);
}

static void SetCurvePoint(int32_t i, int32_t x, int32_t y)
{
    // Callers pass Count - 1 or Count - 2 without looking, which is negative on a short list; such
    // an index is ignored.
    if (i < 0 || i >= CurvePoints.Count) return;
    CurvePoints.X[i] = x, CurvePoints.Y[i] = y;
}

// Moves one control point and the points tied to it. Rule 0 mirrors the opposite handle through
// the anchor; another rule turns it into line but keeps its own length.
void MoveBezierPoint(int32_t i, int32_t rule, int32_t x, int32_t y)
{
    OutlinePointList& c = CurvePoints;
    int32_t n = c.Count;
    if (i < 0 || i >= n) return;
    // Index 0 and the indexes 1, 4, 7 and so on are points on the curve. Their handles sit at i +
    // 2 and i + 4, for index 0 just at 2, and are shifted by the same amount so the curve keeps
    // its shape around the point.
    if (i == 0 || i % 3 == 1) {
        int32_t dx = x - c.X[i], dy = y - c.Y[i];
        const int32_t handles[2] = {i == 0 ? 2 : i + 2, i == 0 ? -1 : i + 4};
        for (int32_t h : handles)
            if (h >= 0 && h < n) c.X[h] += dx, c.Y[h] += dy;
        c.X[i] = x, c.Y[i] = y;
        return;
    }
    c.X[i] = x, c.Y[i] = y;
    // Handle 2 belongs to the start of the curve and has no opposite handle in the list.
    if (i == 2) return;
    // For an arriving handle (3, 6, ...) the anchor is two entries back and the opposite handle
    // two ahead. For a leaving handle (5, 8, ...) they are four and two back: handles 3 and 5
    // share anchor 1.
    int32_t anchor = i % 3 == 0 ? i - 2 : i - 4, opposite = i % 3 == 0 ? i + 2 : i - 2;
    if (anchor < 0 || anchor >= n || opposite < 0 || opposite >= n) return;
    int32_t ax = c.X[anchor], ay = c.Y[anchor];
    if (rule == 0) {
        // With the anchor at (100,100), a handle moved to (130,110) puts the opposite one at
        // (70,90).
        c.X[opposite] = 2 * ax - x, c.Y[opposite] = 2 * ay - y;
        return;
    }
    // Half a turn is added to the direction of the moved handle. With the anchor at (100,100), the
    // handle at (70,100) and an opposite handle 50 long, the opposite one goes to (150,100).
    double angle = std::atan2((double)(y - ay), (double)(x - ax)) + 3.1415926535;
    double ox = c.X[opposite] - ax, oy = c.Y[opposite] - ay;
    double length = std::sqrt(ox * ox + oy * oy);
    c.X[opposite] = ax + (int32_t)(length * std::cos(angle) + 0.5);
    c.Y[opposite] = ay + (int32_t)(length * std::sin(angle) + 0.5);
}

// ---- Shared pieces of the point tools ----

static void StartAt(const TrackEvent& e)
{
    RubberX0 = RubberX1 = ShapeCentreX = ShapeBoxX0 = ShapeBoxX1 = e.X;
    RubberY0 = RubberY1 = ShapeCentreY = ShapeBoxY0 = ShapeBoxY1 = e.Y;
}

static void PressCapture(const TrackEvent& e)
{
    TrackCapture(e.Window);
    TrackButtonDown = 1;
}

static void ReleaseCommon(void)
{
    TrackButtonDown = 0;
    ShapeMoving = 0;
    TrackRelease();
}

static void DrawPolygon(HostWindow window, int32_t style)
{
    if (TrackerHost.DrawPolygon) TrackerHost.DrawPolygon(window, style);
}

static void DrawCurve(HostWindow window)
{
    if (TrackerHost.DrawCurve) TrackerHost.DrawCurve(window, 2);
}

static void DrawBezier(HostWindow window)
{
    if (TrackerHost.DrawBezier) TrackerHost.DrawBezier(window);
}

// ShapeIdle is set before the hand-over so that the next press begins a new shape instead of
// extending this one.
static void FinishPoints(const TrackEvent& e)
{
    ShapeIdle = 1;
    TrackFinish(e.Window, e.View);
}

// The point (and its partner) moved to (x, y) in a list.
static void MovePicked(OutlinePointList& l, int32_t x, int32_t y)
{
    // Both indexes count from one, with 0 for none. The partner is set on the same spot as the
    // picked point, so two points that coincide stay together.
    if (EditHandle > 0 && EditHandle <= l.Count) l.X[EditHandle - 1] = x, l.Y[EditHandle - 1] = y;
    if (EditPartner > 0 && EditPartner <= l.Count) l.X[EditPartner - 1] = x, l.Y[EditPartner - 1] = y;
}

// The list must hold at least one point, as the box starts from entry 0.
static void BoxOfList(const OutlinePointList& l, int32_t b[4])
{
    b[BOX_LEFT] = b[BOX_RIGHT] = l.X[0];
    b[BOX_TOP] = b[BOX_BOTTOM] = l.Y[0];
    for (int32_t i = 1; i < l.Count; i++) {
        b[BOX_LEFT] = l.X[i] < b[BOX_LEFT] ? l.X[i] : b[BOX_LEFT];
        b[BOX_RIGHT] = l.X[i] > b[BOX_RIGHT] ? l.X[i] : b[BOX_RIGHT];
        b[BOX_TOP] = l.Y[i] < b[BOX_TOP] ? l.Y[i] : b[BOX_TOP];
        b[BOX_BOTTOM] = l.Y[i] > b[BOX_BOTTOM] ? l.Y[i] : b[BOX_BOTTOM];
    }
}

// ---- Freehand ----

static void OpenFreehandEdit(const TrackEvent& e)
{
    SelectionToWindowPoints(e.Window);
    // When the shape is kept in image coordinates, the window points are made afresh from it for
    // the view of this event, stroke flags included.
    if (ImagePointList.Count > 0) {
        ShapePoints.Count = 0;
        for (int32_t i = 0; i < ImagePointList.Count; i++)
            AddWindowPoint(ViewImageToWindowX(ImagePointList.X[i], e.View), ViewImageToWindowY(ImagePointList.Y[i], e.View),
                           ImagePointList.Stroke[i]);
    }
    if (ShapePoints.Count <= 0) {
        ShowNumberedMessage(MSG_NO_SELECTION_TO_EDIT, 0);
        return;
    }
    BoxOfList(ShapePoints, DragStartBox);
    // A flat or single-point outline would leave a box of no width or height, with nothing to
    // scale from, so it is widened by one.
    if (DragStartBox[BOX_RIGHT] == DragStartBox[BOX_LEFT]) DragStartBox[BOX_RIGHT] = DragStartBox[BOX_LEFT] + 1;
    if (DragStartBox[BOX_BOTTOM] == DragStartBox[BOX_TOP]) DragStartBox[BOX_BOTTOM] = DragStartBox[BOX_TOP] + 1;
    // DragStartBox stays as the reference while WindowBox takes the changes; ApplyFreehandEdit
    // maps from the one to the other.
    for (int i = 0; i < 4; i++) WindowBox[i] = DragStartBox[i];
    WindowCentre[0] = Midpoint(WindowBox[BOX_LEFT], WindowBox[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(WindowBox[BOX_TOP], WindowBox[BOX_BOTTOM]);
    DrawPolygon(e.Window, 1);
    ShapeIdle = 0;
    ShapeView = e.Window;
}

static int32_t MapAxis(int32_t v, int32_t fromLo, int32_t fromHi, int32_t toLo, int32_t toHi)
{
    int64_t span = (int64_t)fromHi - fromLo;
    if (span == 0) span = 1;
    // A value of 30 in the range 10 to 50, mapped onto 10 to 90, gives 10 + 20 * 80 / 40 = 50. The
    // 64-bit arithmetic holds the product before clamping.
    return ClampCoordinate(toLo + ((int64_t)v - fromLo) * ((int64_t)toHi - toLo) / span);
}

// The outline is scaled once, when the edit is accepted. During the drag just the box changes, so
// rounding does not build up from move to move.
static void ApplyFreehandEdit(const TrackEvent& e)
{
    const int32_t* r = DragStartBox;
    const int32_t* b = WindowBox;
    for (int32_t i = 0; i < ShapePoints.Count; i++) {
        ShapePoints.X[i] = MapAxis(ShapePoints.X[i], r[BOX_LEFT], r[BOX_RIGHT], b[BOX_LEFT], b[BOX_RIGHT]);
        ShapePoints.Y[i] = MapAxis(ShapePoints.Y[i], r[BOX_TOP], r[BOX_BOTTOM], b[BOX_TOP], b[BOX_BOTTOM]);
    }
    FinishPoints(e);
}

void TrackFreehand(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN:
        PressCapture(e);
        if (AreaEditOn) break;
        StartAt(e);
        ShapePoints.Count = 0;
        AddWindowPoint(e.X, e.Y, 0);
        break;
    case AREA_MOUSE_MOVE:
        // A move of the whole shape is tested first, since it can run while drawing or editing
        // would also accept the event.
        if (ShapeMoving) {
            SharedMove(e);
            DrawPolygon(e.Window, 0);
        } else if (!AreaEditOn) {
            if (!TrackButtonDown) break;
            AddWindowPoint(e.X, e.Y, FLAG_DRAWN);
            // Only the new segment is drawn, so a long outline costs the same per move.
            if (TrackerHost.DrawSegment) TrackerHost.DrawSegment(e.Window, RubberX0, RubberY0, e.X, e.Y);
            RubberX0 = e.X, RubberY0 = e.Y;
        } else if (EditHandle) {
            MoveEditHandle(e.X, e.Y);
            DrawPolygon(e.Window, 1);
        }
        break;
    case AREA_LEFT_UP:
        ReleaseCommon();
        if (!AreaEditOn) {
            if (ClosingApplies() && ShapePoints.Count > 0) {
                AddWindowPoint(ShapePoints.X[0], ShapePoints.Y[0], FLAG_DRAWN);
                DrawPolygon(e.Window, 0);
            }
            // Drawing has carried R0 along to the last mouse position; it is put back to the start
            // of the outline before the shape is finished.
            RubberX0 = ShapeCentreX, RubberY0 = ShapeCentreY;
            FinishPoints(e);
        } else if (ShapeIdle) {
            OpenFreehandEdit(e);
        } else {
            ApplyFreehandEdit(e);
        }
        break;
    case AREA_OTHER_DOWN:
        // The shared right-button move gets the event first, and handles are tried only if it
        // declines.
        if (SharedMove(e)) break;
        if (!AreaEditOn || ShapeIdle) break;
        // Cleared before the hit test so that a handle left from an earlier drag is not taken for
        // a new hit.
        EditHandle = 0;
        HitTestEditFrame(e.X, e.Y, e.Window);
        if (!EditHandle) break;
        TrackCapture(e.Window);
        MoveEditHandle(e.X, e.Y);
        DrawPolygon(e.Window, 1);
        break;
    case AREA_OTHER_UP:
        if (SharedMove(e)) break;
        if (EditHandle) TrackRelease();
        EditHandle = 0;
        break;
    case AREA_REDRAW: DrawPolygon(e.Window, 1); break;
    default: break;
    }
}

// ---- Polygon ----

// Opens a point edit of the stored shape; 0, or 1 when there is nothing to edit (message 72).
static int OpenPointEdit(const TrackEvent& e)
{
    SelectionToWindowPoints(e.Window);
    if (ShapePoints.Count <= 0) {
        ShowNumberedMessage(MSG_NO_SELECTION_TO_EDIT, 0);
        return 1;
    }
    DrawPolygon(e.Window, 2);
    ShapeIdle = 0;
    ShapeView = e.Window;
    return 0;
}

// A drag or click sets the first side or vertex, later left clicks add one vertex apiece, and a
// right click ends the polygon. Under Edit Area the right button drags single vertices and the
// left one opens and accepts the edit.
void TrackPolygon(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN:
        PressCapture(e);
        if (AreaEditOn) break;
        if (ShapeIdle) {
            ShapePoints.Count = 0;
            RubberX0 = RubberX1 = ShapeCentreX = e.X;
            RubberY0 = RubberY1 = ShapeCentreY = e.Y;
        } else {
            RubberX1 = e.X, RubberY1 = e.Y;
        }
        DrawXorRubberLine(e.Window);
        break;
    case AREA_MOUSE_MOVE:
        if (ShapeMoving) {
            // The rubber line is taken off before the shape moves and goes back on after the
            // redraw, since an XOR line has to be erased where it was drawn.
            EraseRubberLine(e.Window);
            SharedMove(e);
            DrawPolygon(e.Window, 0);
            DrawXorRubberLine(e.Window);
        } else if (!AreaEditOn) {
            if (!TrackButtonDown) break;
            // Must come before R1 changes: erasing draws the line again between its current ends,
            // and with new ends the old line would stay on the screen.
            EraseRubberLine(e.Window);
            RubberX1 = e.X, RubberY1 = e.Y;
            DrawXorRubberLine(e.Window);
        } else if (EditHandle) {
            MovePicked(ShapePoints, e.X, e.Y);
            DrawPolygon(e.Window, 2);
        }
        break;
    case AREA_LEFT_UP:
        ReleaseCommon();
        if (!AreaEditOn) {
            EraseRubberLine(e.Window);
            if (ShapeIdle) {
                // The first release stores the press point as the start of a run. A plain click at
                // (10,10) adds that one point, while a drag from (10,10) to (60,10) adds both ends
                // of the first side.
                AddWindowPoint(RubberX0, RubberY0, 0);
                if (e.X != RubberX0 || e.Y != RubberY0) AddWindowPoint(e.X, e.Y, FLAG_DRAWN);
            } else {
                AddWindowPoint(e.X, e.Y, FLAG_DRAWN);
            }
            DrawPolygon(e.Window, 0);
            // The next side starts at the vertex just added.
            RubberX0 = RubberX1 = e.X, RubberY0 = RubberY1 = e.Y;
            ShapeIdle = 0;
            ShapeView = e.Window;
        } else if (ShapeIdle) {
            OpenPointEdit(e);
        } else {
            FinishPoints(e);
        }
        break;
    case AREA_OTHER_DOWN:
        if (SharedMove(e)) break;
        if (!AreaEditOn || ShapeIdle) break;
        EditHandle = 0;
        HitTestWindowPoint(e.X, e.Y);
        if (EditHandle) TrackCapture(e.Window);
        break;
    case AREA_OTHER_UP:
        if (SharedMove(e)) break;
        if (EditHandle) {
            TrackRelease();
            EditHandle = 0;
            break;
        }
        // A right click ends the polygon being drawn.
        if (TrackButtonDown || AreaEditOn || ShapeIdle) break;
        ShapeIdle = 1;
        if (ClosingApplies() && ShapePoints.Count > 0) {
            AddWindowPoint(ShapeCentreX, ShapeCentreY, FLAG_DRAWN);
            DrawPolygon(e.Window, 0);
        }
        TrackFinish(e.Window, e.View);
        break;
    case AREA_REDRAW: DrawPolygon(e.Window, 2); break;
    default: break;
    }
}

// ---- Poly-arc ----

static void PolyArcReset(void)
{
    PolyArcBending = PolyArcClosing = 0;
}

// The control points run start, middle, end, middle, end, so the entry before the last is the
// middle of the latest arc.
static void SetMiddle(int32_t x, int32_t y)
{
    SetCurvePoint(CurvePoints.Count - 2, x, y);
}

static void PolyArcRedraw(HostWindow window, int16_t closed)
{
    PolyArcWindowPoints(closed);
    DrawCurve(window);
}

// Opens a control-point edit of the stored curve; 0, or 1 with message 72.
static int OpenCurveEdit(const TrackEvent& e, void (*rebuild)(int16_t))
{
    SelectionToWindowPoints(e.Window);
    if (CurvePoints.Count <= 0) {
        // A stored shape without control points can still be edited: its outline points become the
        // control points.
        for (int32_t i = 0; i < ShapePoints.Count; i++) AddControlPoint(ShapePoints.X[i], ShapePoints.Y[i], ShapePoints.Stroke[i]);
        if (CurvePoints.Count <= 0) {
            ShowNumberedMessage(MSG_NO_SELECTION_TO_EDIT, 0);
            return 1;
        }
    }
    if (rebuild) rebuild(1);
    DrawCurve(e.Window);
    ShapeIdle = 0;
    ShapeView = e.Window;
    return 0;
}

// The control-point edit shared by Poly-arc and Spline; 1 when the event was taken.
static int CurveEdit(const TrackEvent& e, void (*rebuild)(int16_t))
{
    if (!AreaEditOn) return 0;
    switch (e.Event) {
    case AREA_LEFT_DOWN: PressCapture(e); return 1;
    case AREA_LEFT_UP:
        ReleaseCommon();
        if (ShapeIdle) {
            OpenCurveEdit(e, rebuild);
        } else {
            PolyArcReset();
            FinishPoints(e);
        }
        return 1;
    case AREA_OTHER_DOWN:
        if (ShapeIdle) return 1;
        EditHandle = 0;
        HitTestControlPoint(e.X, e.Y);
        if (EditHandle) TrackCapture(e.Window);
        return 1;
    case AREA_MOUSE_MOVE:
        if (!EditHandle) return 1;
        // The control point moves first, then the outline is rebuilt from it as a closed curve and
        // drawn.
        MovePicked(CurvePoints, e.X, e.Y);
        rebuild(1);
        DrawCurve(e.Window);
        return 1;
    case AREA_OTHER_UP:
        if (EditHandle) TrackRelease();
        EditHandle = 0;
        return 1;
    case AREA_REDRAW: DrawCurve(e.Window); return 1;
    default: return 1;
    }
}

// Presses alternate between two stages. With PolyArcBending set, the press begins a chord from the
// last end; with it clear, the press takes hold of the middle of the chord just placed and bends
// it.
static void PolyArcPress(const TrackEvent& e)
{
    PressCapture(e);
    if (ShapeIdle) {
        CurvePoints.Count = ShapePoints.Count = 0;
        StartAt(e);
        RubberLineShown = 0;
        DrawXorRubberLine(e.Window);
        PolyArcBending = 1;
        PolyArcClosing = 0;
    } else if (PolyArcBending) {
        RubberX1 = e.X, RubberY1 = e.Y;
        DrawXorRubberLine(e.Window);
    } else {
        SetMiddle(e.X, e.Y);
        PolyArcRedraw(e.Window, 0);
    }
}

static void PolyArcMove(const TrackEvent& e)
{
    if (ShapeMoving) {
        SharedMove(e);
        PolyArcRedraw(e.Window, 0);
        return;
    }
    if (!TrackButtonDown) return;
    if (!ShapeIdle && !PolyArcBending) {
        SetMiddle(e.X, e.Y);
        PolyArcRedraw(e.Window, 0);
        return;
    }
    EraseRubberLine(e.Window);
    // Until the first release the start itself follows the mouse, so both ends of the rubber line
    // and the stored start move together.
    if (ShapeIdle) {
        RubberX0 = ShapeCentreX = e.X;
        RubberY0 = ShapeCentreY = e.Y;
    }
    RubberX1 = e.X, RubberY1 = e.Y;
    DrawXorRubberLine(e.Window);
}

static void PolyArcRelease(const TrackEvent& e)
{
    ReleaseCommon();
    if (ShapeIdle) {
        EraseRubberLine(e.Window);
        AddControlPoint(e.X, e.Y, 0);
        PolyArcRedraw(e.Window, 0);
        ShapeIdle = 0;
        ShapeView = e.Window;
    } else if (PolyArcBending) {
        EraseRubberLine(e.Window);
        RubberX1 = e.X, RubberY1 = e.Y;
        // A new chord gets its middle halfway between its ends, so it is drawn straight until the
        // next press drags that middle.
        AddControlPoint(Midpoint(RubberX0, e.X), Midpoint(RubberY0, e.Y), FLAG_DRAWN);
        AddControlPoint(e.X, e.Y, FLAG_DRAWN);
        PolyArcRedraw(e.Window, 0);
        PolyArcBending = 0;
    } else {
        SetMiddle(e.X, e.Y);
        PolyArcRedraw(e.Window, PolyArcClosing);
        PolyArcBending = 1;
        // This was the bend of the closing arc, so the shape is complete and is handed over at
        // once.
        if (PolyArcClosing) {
            EditHandle = 0;
            PolyArcReset();
            FinishPoints(e);
        }
    }
    // R1 still holds the end of the latest chord, also after a bend, and becomes the start of the
    // next one.
    RubberX0 = RubberX1, RubberY0 = RubberY1;
}

static void PolyArcRightUp(const TrackEvent& e)
{
    if (TrackButtonDown || ShapeIdle) return;
    // The last chord has not been bent yet. Its end becomes the middle and the start becomes its
    // end, so points A, M, B turn into A, B, A: an arc through B back to A, with no point added.
    if (!PolyArcBending) {
        ShapeIdle = 1;
        int32_t n = CurvePoints.Count;
        if (n > 1) {
            if (n > 2) SetMiddle(RubberX1, RubberY1);
            SetCurvePoint(n - 1, ShapeCentreX, ShapeCentreY);
        }
        PolyArcRedraw(e.Window, 1);
        PolyArcReset();
        TrackFinish(e.Window, e.View);
    } else if (!ClosingApplies()) {
        PolyArcReset();
        FinishPoints(e);
    } else {
        // A closing chord back to the start is added and the shape stays open, so that one more
        // left press can bend it; PolyArcRelease then finishes.
        PolyArcClosing = 1;
        RubberX1 = ShapeCentreX, RubberY1 = ShapeCentreY;
        AddControlPoint(Midpoint(RubberX0, ShapeCentreX), Midpoint(RubberY0, ShapeCentreY), FLAG_DRAWN);
        AddControlPoint(ShapeCentreX, ShapeCentreY, FLAG_DRAWN);
        PolyArcRedraw(e.Window, 1);
        PolyArcBending = 0;
    }
}

void TrackPolyArc(const TrackEvent& e)
{
    if (CurveEdit(e, PolyArcWindowPoints)) return;
    switch (e.Event) {
    case AREA_LEFT_DOWN: PolyArcPress(e); break;
    case AREA_MOUSE_MOVE: PolyArcMove(e); break;
    case AREA_LEFT_UP: PolyArcRelease(e); break;
    case AREA_OTHER_DOWN: SharedMove(e); break;
    case AREA_OTHER_UP:
        if (!SharedMove(e)) PolyArcRightUp(e);
        break;
    case AREA_REDRAW: DrawCurve(e.Window); break;
    default: break;
    }
}

// ---- Spline ----

static void SplineRedraw(HostWindow window, int16_t closed)
{
    SplineWindowPoints(closed);
    DrawCurve(window);
}

void TrackSpline(const TrackEvent& e)
{
    if (CurveEdit(e, SplineWindowPoints)) return;
    switch (e.Event) {
    case AREA_LEFT_DOWN:
        PressCapture(e);
        if (ShapeIdle) {
            CurvePoints.Count = ShapePoints.Count = 0;
            StartAt(e);
            // A new spline starts with no line on the screen, whatever the previous shape left in
            // the flag.
            RubberLineShown = 0;
        } else {
            EraseRubberLine(e.Window);
            RubberX1 = e.X, RubberY1 = e.Y;
        }
        DrawXorRubberLine(e.Window);
        break;
    case AREA_MOUSE_MOVE:
        if (ShapeMoving) {
            EraseRubberLine(e.Window);
            SharedMove(e);
            SplineRedraw(e.Window, 0);
            DrawXorRubberLine(e.Window);
        } else if (TrackButtonDown) {
            EraseRubberLine(e.Window);
            RubberX1 = e.X, RubberY1 = e.Y;
            DrawXorRubberLine(e.Window);
        }
        break;
    case AREA_LEFT_UP:
        ReleaseCommon();
        // The point is taken where the button is released. ShapeIdle is read here before the next
        // line clears it, as the first point alone gets flag 0.
        AddControlPoint(e.X, e.Y, ShapeIdle ? 0 : FLAG_DRAWN);
        ShapeIdle = 0;
        ShapeView = e.Window;
        EraseRubberLine(e.Window);
        SplineRedraw(e.Window, 0);
        RubberX0 = RubberX1 = e.X, RubberY0 = RubberY1 = e.Y;
        break;
    case AREA_OTHER_DOWN: SharedMove(e); break;
    case AREA_OTHER_UP:
        // SharedMove has to be asked first, because the release may be the end of a move and not
        // the end of the spline.
        if (SharedMove(e) || TrackButtonDown || ShapeIdle) break;
        ShapeIdle = 1;
        if (ClosingApplies() && CurvePoints.Count > 0) {
            // Closing repeats the first control point at the end of the list and rebuilds the
            // curve as a closed one.
            AddControlPoint(CurvePoints.X[0], CurvePoints.Y[0], FLAG_DRAWN);
            SplineRedraw(e.Window, 1);
        }
        TrackFinish(e.Window, e.View);
        break;
    case AREA_REDRAW: DrawCurve(e.Window); break;
    default: break;
    }
}

// ---- Bezier ----

static void BezierRedraw(HostWindow window)
{
    BezierToWindowPoints();
    DrawBezier(window);
}

// Each press adds one control point and the drag then places it, in the order BezierSample reads:
// start, end, handle of the start, handle of the end, then the next end.
static void BezierPress(const TrackEvent& e)
{
    PressCapture(e);
    // A Bezier left unfinished in another view is finished there first.
    if (!ShapeIdle && ShapeView && ShapeView != e.Window) {
        int32_t other = ViewIndexFromWindow(ShapeView);
        // Setting ShapeIdle also sends the code below into its branch for a new curve. If the old
        // window no longer has a view, the unfinished curve is dropped.
        ShapeIdle = 1;
        PolyArcBending = 0;
        // Called with the old window and view, since FinishPoints would use those of the current
        // event.
        if (other >= 0) TrackFinish(ShapeView, other);
    }
    if (!ShapeIdle) {
        AddControlPoint(e.X, e.Y, FLAG_DRAWN);
        RubberX1 = e.X, RubberY1 = e.Y;
    } else {
        CurvePoints.Count = ShapePoints.Count = 0;
        PolyArcBending = 0;
        StartAt(e);
        AddControlPoint(e.X, e.Y, 0);
    }
    BezierRedraw(e.Window);
}

static void BezierEditMove(const TrackEvent& e)
{
    int32_t i = EditHandle - 1;
    // Shift mirrors the opposite handle, Ctrl just keeps it in line, and without either key the
    // picked point moves alone, leaving its neighbours where they are.
    if (IsShiftDown())
        MoveBezierPoint(i, 0, e.X, e.Y);
    else if (IsCtrlDown())
        MoveBezierPoint(i, 1, e.X, e.Y);
    else
        SetCurvePoint(i, e.X, e.Y);
    // The partner follows whichever rule was used, so coinciding ends of a curve do not come
    // apart.
    if (EditPartner > 0) SetCurvePoint(EditPartner - 1, e.X, e.Y);
    BezierRedraw(e.Window);
}

static void BezierEdit(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN: PressCapture(e); break;
    case AREA_LEFT_UP:
        ReleaseCommon();
        if (ShapeIdle) {
            SelectionToWindowPoints(e.Window);
            BezierRedraw(e.Window);
            ShapeIdle = 0;
            ShapeView = e.Window;
        } else {
            FinishPoints(e);
        }
        break;
    case AREA_OTHER_DOWN:
        if (ShapeIdle) break;
        EditHandle = 0;
        HitTestControlPoint(e.X, e.Y);
        break;
    case AREA_MOUSE_MOVE:
        if (EditHandle) BezierEditMove(e);
        break;
    case AREA_OTHER_UP:
        EditHandle = 0;
        // Where closing does not apply, releasing the right button also accepts the edit, without
        // waiting for a left click.
        if (!ClosingApplies() && !ShapeIdle) FinishPoints(e);
        break;
    case AREA_REDRAW: DrawBezier(e.Window); break;
    default: break;
    }
}

static void BezierRightUp(const TrackEvent& e)
{
    if (ShapeIdle) return;
    // A curve that needs no closing is finished by the right click, even while the left button is
    // down.
    if (!ClosingApplies()) {
        ShapeMoving = 0;
        EditHandle = 0;
        FinishPoints(e);
        return;
    }
    if (TrackButtonDown) return;
    if (PolyArcBending == 0) {
        // The start is repeated as the end of a closing segment. With four points in the list it
        // becomes entry 4, and the next two presses fill entries 5 and 6, the handles of that
        // segment.
        if (CurvePoints.Count > 0) AddControlPoint(CurvePoints.X[0], CurvePoints.Y[0], FLAG_DRAWN);
        BezierRedraw(e.Window);
        PolyArcBending = 1;
    } else {
        // A second right click finishes without waiting for the closing handles; BezierSample has
        // used fallbacks for those missing.
        PolyArcBending = 0;
        FinishPoints(e);
    }
}

void TrackBezier(const TrackEvent& e)
{
    if (AreaEditOn) {
        BezierEdit(e);
        return;
    }
    switch (e.Event) {
    case AREA_LEFT_DOWN: BezierPress(e); break;
    case AREA_MOUSE_MOVE:
        if (ShapeMoving) {
            SharedMove(e);
            BezierRedraw(e.Window);
        } else if (TrackButtonDown) {
            SetCurvePoint(CurvePoints.Count - 1, e.X, e.Y);
            BezierRedraw(e.Window);
        }
        break;
    case AREA_LEFT_UP:
        ReleaseCommon();
        ShapeIdle = 0;
        ShapeView = e.Window;
        SetCurvePoint(CurvePoints.Count - 1, e.X, e.Y);
        BezierRedraw(e.Window);
        // After closing, PolyArcBending counts the left releases: the first handle takes it from 1
        // to 2, the second finds 2 and finishes the curve.
        if (PolyArcBending >= 2) {
            PolyArcBending = 0;
            FinishPoints(e);
        } else if (PolyArcBending == 1) {
            PolyArcBending = 2;
        }
        break;
    case AREA_OTHER_DOWN:
        // The shared move is offered only where closing applies; elsewhere the right button is
        // left to finish the curve.
        if (ClosingApplies()) SharedMove(e);
        break;
    case AREA_OTHER_UP:
        if (!SharedMove(e)) BezierRightUp(e);
        break;
    case AREA_REDRAW: DrawBezier(e.Window); break;
    default: break;
    }
}
