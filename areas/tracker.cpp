// The entry of area tracking: every mouse event of a view comes here and goes to the current
// tool's handler. This file holds the state, the rules every tool shares, the box tools with
// their from-corner and hold constraints, the single-click tools, the drags of the current
// operation's outline and the redrawing of the current outline.
#include "areas/tracker.h"

#include <cmath>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/trackerint.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "services/opids.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

// Each mouse event enters through TrackAreaShape, which unpacks it into a TrackEvent, lets
// HoldPress delay or replay a press, and passes it to the handler that ToolRows gives for the
// mode. The handlers build the shape in shared globals: the rubber points are what is drawn, the
// ShapeBox values are the finished box. TrackFinish publishes the result and starts the selection,
// so those globals must be complete before it is called. The rubber points are references into
// SelectionState, so a write through either name changes both.
int32_t& RubberX0 = SelectionState.Rubber[0];
int32_t& RubberY0 = SelectionState.Rubber[1];
int32_t& RubberX1 = SelectionState.Rubber[2];
int32_t& RubberY1 = SelectionState.Rubber[3];
int32_t ShapeCentreX, ShapeCentreY;
int32_t ShapeBoxX0, ShapeBoxY0, ShapeBoxX1, ShapeBoxY1;
int32_t DragLastX, DragLastY;
int32_t ShapeMoving;
int16_t TrackButtonDown;
int32_t ClickArmed;
int16_t ShapeIdle = 1;
HostWindow ShapeView;
int32_t AreaEditOn;
int16_t PolyArcBending;
int16_t PolyArcClosing;
int32_t NumRectAccepted;
HostWindow NumRectView;
int32_t NumRectViewIndex = -1;
int32_t NumRectDialogOpen;
int32_t NumRectWindowBox[4];
int16_t AreaAutoClose;
int32_t LastDrawToolMode = AREA_FREEHAND;
int32_t AreaHoldMode;
int32_t AspectKind;
int32_t AspectWidth = 1;
int32_t AspectHeight = 1;
int32_t RubberLineShown;
int32_t PressHeld;
int32_t PressHeldX, PressHeldY;

// What the views read of the tracker to redraw over a fresh picture.
int32_t AreaShapePresent;
int32_t PrevShapeShown;
int32_t AreaRedrawSuppressed;
int32_t AreaRectOutlineShown;
HostWindow AreaRectOutlineWindow;
int32_t AreaRectOutlineBox[4];
int32_t AreaTextOutlineShown;
HostWindow AreaTextOutlineWindow;
int32_t AreaTextOutlineX;
int32_t AreaTextOutlineY;

TrackerHostCallbacks TrackerHost;

#if defined(_WIN32)
// The constructor runs before main. TrackerHost is defined above in the same source file and
// starts zeroed, so the entries filled in here are not overwritten later in start-up.
static struct TrackerHostInit {
    TrackerHostInit() { TrackerHostInstallWin(&TrackerHost); }
} TrackerHostInitOnce;
#endif

// An empty initializer sets each callback to null. The callers here test an entry before using it,
// so tracking still runs its state changes with no host.
void TrackerHostReset(void)
{
    TrackerHost = TrackerHostCallbacks{};
}

// Puts the tracking state back to its start values but leaves the TrackerHost callbacks alone;
// TrackerHostReset clears those. The rubber points are cleared in SelectionState too, through the
// references.
void TrackerReset(void)
{
    RubberX0 = RubberY0 = RubberX1 = RubberY1 = 0;
    ShapeCentreX = ShapeCentreY = 0;
    ShapeBoxX0 = ShapeBoxY0 = ShapeBoxX1 = ShapeBoxY1 = 0;
    DragLastX = DragLastY = 0;
    ShapeMoving = 0;
    TrackButtonDown = 0;
    ClickArmed = 0;
    ShapeIdle = 1;
    ShapeView = nullptr;
    AreaEditOn = 0;
    PolyArcBending = PolyArcClosing = 0;
    NumRectAccepted = 0;
    NumRectView = nullptr;
    NumRectViewIndex = -1;
    NumRectDialogOpen = 0;
    for (int i = 0; i < 4; i++) NumRectWindowBox[i] = AreaRectOutlineBox[i] = 0;
    AreaAutoClose = 0;
    LastDrawToolMode = AREA_FREEHAND;
    AreaHoldMode = AspectKind = 0;
    AspectWidth = AspectHeight = 1;
    RubberLineShown = 0;
    PressHeld = PressHeldX = PressHeldY = 0;
    AreaShapePresent = PrevShapeShown = AreaRedrawSuppressed = 0;
    AreaRectOutlineShown = AreaTextOutlineShown = 0;
    AreaRectOutlineWindow = AreaTextOutlineWindow = nullptr;
    AreaTextOutlineX = AreaTextOutlineY = 0;
    FontTrackReset();
}

// ---- Shared steps ----

void TrackCapture(HostWindow window)
{
    if (TrackerHost.Capture) TrackerHost.Capture(window);
}

void TrackRelease(void)
{
    if (TrackerHost.Release) TrackerHost.Release();
}

// These modes share TrackBox. TrackFinish publishes a box for them and DragsOutItsShape holds back
// their press, so a new box tool has to be added here as well as to ToolRows.
static int IsBoxMode(int32_t mode)
{
    return mode == AREA_ISHAPE || mode == AREA_RECT || mode == AREA_ROUNDRECT || mode == AREA_ELLIPSE;
}

// The box and centre the selection reads: the dragged frame as it is (an I-shape mirrors
// with it), the window box in order.
static void PublishBox(void)
{
    // The frame keeps the drag direction while the window box is sorted. A drag from (50, 40) to
    // (10, 90) gives a frame with left 50 and right 10, but a window box with left 10 and right
    // 50.
    ShapeFrame[BOX_LEFT] = ShapeBoxX0, ShapeFrame[BOX_TOP] = ShapeBoxY0;
    ShapeFrame[BOX_RIGHT] = ShapeBoxX1, ShapeFrame[BOX_BOTTOM] = ShapeBoxY1;
    WindowBox[BOX_LEFT] = ShapeBoxX0 < ShapeBoxX1 ? ShapeBoxX0 : ShapeBoxX1;
    WindowBox[BOX_RIGHT] = ShapeBoxX0 < ShapeBoxX1 ? ShapeBoxX1 : ShapeBoxX0;
    WindowBox[BOX_TOP] = ShapeBoxY0 < ShapeBoxY1 ? ShapeBoxY0 : ShapeBoxY1;
    WindowBox[BOX_BOTTOM] = ShapeBoxY0 < ShapeBoxY1 ? ShapeBoxY1 : ShapeBoxY0;
    WindowCentre[0] = ShapeCentreX, WindowCentre[1] = ShapeCentreY;
}

// The common end of a shape. Box tools, the wand and the numeric rectangle hand over their box
// through PublishBox; the other modes leave WindowBox and ShapeFrame as they were.
void TrackFinish(HostWindow window, int32_t viewIndex)
{
    int32_t mode = AreaToolMode;
    if (IsBoxMode(mode) || mode == AREA_WAND || mode == AREA_NUMRECT) PublishBox();
    ShapeHandlesShown = 0;
    AreaShapePresent = 1;
    StartAreaSelection(window, viewIndex, WorkMethod == 0);
}

static void ShiftList(OutlinePointList& l, int32_t dx, int32_t dy)
{
    for (int32_t i = 0; i < l.Count; i++) l.X[i] += dx, l.Y[i] += dy;
}

// Rubber points, centre, box and both window lists move by the same step, so they stay aligned
// with each other. ImagePointList is not shifted.
void ShiftShape(int32_t dx, int32_t dy)
{
    RubberX0 += dx, RubberX1 += dx, RubberY0 += dy, RubberY1 += dy;
    ShapeCentreX += dx, ShapeCentreY += dy;
    ShapeBoxX0 += dx, ShapeBoxX1 += dx, ShapeBoxY0 += dy, ShapeBoxY1 += dy;
    ShiftList(ShapePoints, dx, dy);
    ShiftList(CurvePoints, dx, dy);
}

// The flag flips on each call, even with no host callback, so calls must come in pairs with the
// same points: the second one removes the line.
void DrawXorRubberLine(HostWindow window)
{
    if (TrackerHost.DrawXorLine) TrackerHost.DrawXorLine(window, RubberX0, RubberY0, RubberX1, RubberY1);
    RubberLineShown = !RubberLineShown;
}

// Call this before changing the rubber points, since the erase redraws the line at their current
// values.
void EraseRubberLine(HostWindow window)
{
    if (RubberLineShown) DrawXorRubberLine(window);
}

// Returns 1 when the event is used up and the tool should do nothing more. The whole-shape move
// starts only while the left button is down and Edit Area is off; otherwise the other button is
// left to the tool.
int SharedMove(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_OTHER_DOWN:
        if (!TrackButtonDown || AreaEditOn) return 0;
        ShapeMoving = 1;
        DragLastX = e.X, DragLastY = e.Y;
        return 1;
    case AREA_MOUSE_MOVE:
        if (!ShapeMoving) return 0;
        ShiftShape(e.X - DragLastX, e.Y - DragLastY);
        // The last position follows each move, so only the new step is added: going from 100 to
        // 103 and then 107 shifts by 3 and then 4.
        DragLastX = e.X, DragLastY = e.Y;
        return 0;   // the tool redraws
    case AREA_OTHER_UP:
        if (!ShapeMoving) return 0;
        ShapeMoving = 0;
        // The left button may still be down here, so the capture is given up only if an edit
        // handle had been grabbed.
        if (EditHandle) TrackRelease();
        EditHandle = 0;
        return 1;
    default: return 0;
    }
}

int ClosingApplies(void)
{
    return (AreaAutoFill && CurrentOpId != OP_STROKE) || AreaAutoClose;
}

// ---- Hold constraints ----

void ApplyAspectConstraint(int32_t* dx, int32_t* dy)
{
    // For kinds other than 1 and 2 both extents take the larger value, so (30, 12) becomes (30,
    // 30).
    if (AspectKind != 1 && AspectKind != 2) {
        int32_t m = *dx > *dy ? *dx : *dy;
        *dx = *dy = m;
        return;
    }
    // The length of the drag becomes the horizontal extent and the ratio gives the vertical one.
    // With terms 4 and 3, an extent of (30, 40) has length 50 and becomes (50, 37), as 37.5 is cut
    // down. The products are taken in double so that they cannot overflow an int32_t.
    double l = std::sqrt((double)*dx * *dx + (double)*dy * *dy);
    int32_t length = (int32_t)l;
    // The terms are corrected in the globals themselves, so the change lasts, and the division
    // below never has a zero divisor.
    if (AspectWidth < 1) AspectWidth = 1;
    if (AspectHeight < 1) AspectHeight = 1;
    float ratio = (float)AspectHeight / (float)AspectWidth;
    *dx = length;
    *dy = (int32_t)((float)length * ratio);
}

// One extent is raised and neither is reduced. With no image the proportion is 320 to 240: (100,
// 50) gives 75 for the height and becomes (100, 75), while (100, 90) needs a wider box and becomes
// (120, 90).
void FitToImageProportion(int32_t* w, int32_t* h, int32_t viewIndex)
{
    ImageRecord* view = viewIndex >= 0 && viewIndex < ViewCount && ViewTable ? ViewTable[viewIndex].Image : nullptr;
    ImageRecord* image = view;
    if (AreaHoldMode == 3) {
        // The first use without a source image adopts the view's image, and later calls keep using
        // that one even from another view.
        if (!SourceImage) SourceImage = view;
        image = SourceImage;
    }
    int64_t widthTerm = 320, heightTerm = 240;
    if (image) {
        // A zero here would be a divisor in the height formula, so a tiny value takes its place.
        double xden = image->XResDen ? (double)image->XResDen : 0.0001;
        double ynum = image->YResNum ? (double)image->YResNum : 0.0001;
        // The height is rescaled by horizontal over vertical resolution, so that pixels which are
        // not square keep their true proportion. At 200 across and 100 down, 300 rows count as
        // 600.
        double height = (double)image->Height * image->XResNum / xden / ynum * image->YResDen;
        widthTerm = image->Width > 0 ? image->Width : 1;
        heightTerm = (int64_t)height;
        // heightTerm is a divisor further down, so a height that truncates to zero is raised to 1.
        if (heightTerm == 0) heightTerm = 1;
    }
    int64_t h2 = (int64_t)*w * heightTerm / widthTerm;
    if (h2 > *h) {
        *h = ClampCoordinate(h2);
    } else if (h2 < *h) {
        int64_t w2 = (int64_t)*h * widthTerm / heightTerm;
        if (w2 > *w) *w = ClampCoordinate(w2);
    }
}

// ---- Box tools ----

static int32_t CornerSetting(int32_t mode)
{
    switch (mode) {
    case AREA_ISHAPE: return CornerShape;
    case AREA_RECT: return CornerRect;
    case AREA_ROUNDRECT: return CornerRound;
    default: return CornerOval;
    }
}

static int32_t BoxKind(int32_t mode)
{
    switch (mode) {
    case AREA_ISHAPE: return TRACK_BOX_ISHAPE;
    case AREA_ROUNDRECT: return TRACK_BOX_ROUNDRECT;
    case AREA_ELLIPSE: return TRACK_BOX_ELLIPSE;
    default: return TRACK_BOX_RECT;
    }
}

// The handles are flagged as shown only while an Edit Area edit is open, so ShapeIdle must be up
// to date before this is called.
static void DrawBoxShape(HostWindow window, int32_t mode)
{
    ShapeHandlesShown = AreaEditOn && !ShapeIdle;
    if (TrackerHost.DrawBox) TrackerHost.DrawBox(window, BoxKind(mode), RubberX0, RubberY0, RubberX1, RubberY1);
}

// A new box starts with no size, its corners and centre all at the press. The wand uses the same
// step to turn its click into a one-point box.
static void SetAllPoints(int32_t x, int32_t y)
{
    RubberX0 = RubberX1 = ShapeCentreX = ShapeBoxX0 = ShapeBoxX1 = x;
    RubberY0 = RubberY1 = ShapeCentreY = ShapeBoxY0 = ShapeBoxY1 = y;
}

// Zero counts as positive, so a square drag that has moved along one axis only still gets a side
// on the other.
static int32_t SignOf(int32_t v)
{
    return v < 0 ? -1 : 1;
}

static int32_t Abs32(int32_t v)
{
    return v < 0 ? -v : v;
}

// The box dragged to (x, y) under the corner, square and hold rules.
static void BoxFromMouse(const TrackEvent& e)
{
    int32_t x = e.X, y = e.Y, dx, dy;
    int corner = CornerSetting(e.Mode) != 0;
    // Alt reverses the tool's corner setting. It is read again on each event, so pressing it
    // during a drag switches the rule at the next move.
    if (IsAltDown()) corner = !corner;
    if (!corner) {
        dx = x - ShapeCentreX, dy = y - ShapeCentreY;
        // Negating the extents puts rubber point 0 under the mouse and point 1 opposite. With the
        // centre at 100 and the mouse at 130, dx is -30, so RubberX0 becomes 130 and RubberX1
        // becomes 70.
        if (e.Mode == AREA_ISHAPE) dx = -dx, dy = -dy;
    } else {
        RubberX1 = ShapeBoxX1 = x;
        RubberY1 = ShapeBoxY1 = y;
        // The longer side sets the other. From (10, 10) to (60, 30) the sides are 50 and 20, so
        // RubberY1 becomes 60.
        if (e.Mode == AREA_RECT && AreaHoldMode == 1) {
            int32_t ax = Abs32(x - RubberX0), ay = Abs32(y - RubberY0);
            if (ax > ay)
                RubberY1 = RubberY0 + ax * SignOf(y - RubberY0);
            else
                RubberX1 = RubberX0 + ay * SignOf(x - RubberX0);
            ShapeBoxX1 = RubberX1, ShapeBoxY1 = RubberY1;
        }
        // The hold rules below work on half-extents, which the centre case already has, so the
        // corner box is halved to match.
        dx = (RubberX1 - RubberX0) / 2, dy = (RubberY1 - RubberY0) / 2;
        ShapeCentreX = Midpoint(RubberX0, RubberX1), ShapeCentreY = Midpoint(RubberY0, RubberY1);
    }
    if (AreaHoldMode == 1) ApplyAspectConstraint(&dx, &dy);
    if (AreaHoldMode == 2 || AreaHoldMode == 3) FitToImageProportion(&dx, &dy, e.View);
    if (!corner) {
        RubberX0 = ShapeCentreX - dx, RubberX1 = ShapeCentreX + dx;
        RubberY0 = ShapeCentreY - dy, RubberY1 = ShapeCentreY + dy;
        ShapeBoxX0 = RubberX0, ShapeBoxY0 = RubberY0, ShapeBoxX1 = RubberX1, ShapeBoxY1 = RubberY1;
    } else if (AreaHoldMode) {
        // The far corner is rebuilt from the anchor only under a hold rule, because halving loses
        // odd pixels: a width of 51 becomes 25 and then 50. Without a hold the corner stays
        // exactly at the mouse.
        RubberX1 = ShapeBoxX0 + 2 * dx, RubberY1 = ShapeBoxY0 + 2 * dy;
        ShapeCentreX = Midpoint(ShapeBoxX0, RubberX1), ShapeCentreY = Midpoint(ShapeBoxY0, RubberY1);
        ShapeBoxX1 = RubberX1, ShapeBoxY1 = RubberY1;
    }
    DrawBoxShape(e.Window, e.Mode);
}

// A stored edge in the view's window: mask pixels scaled to the view's image, right and
// bottom edges exclusive.
static int32_t StoredEdgeX(int32_t v, int far, const TrackEvent& e)
{
    int32_t mw = MaskWidth ? MaskWidth : 1;
    // For a right or bottom edge, far adds 1 to include the last pixel. With a mask 100 wide and
    // an image 200 wide, a right edge of 49 maps to image x 100. The product is 64-bit so that
    // large images do not overflow.
    return ViewImageToWindowX((int32_t)((int64_t)(v + far) * e.Image->Width / mw), e.View);
}

static int32_t StoredEdgeY(int32_t v, int far, const TrackEvent& e)
{
    int32_t mh = MaskHeight ? MaskHeight : 1;
    return ViewImageToWindowY((int32_t)((int64_t)(v + far) * e.Image->Height / mh), e.View);
}

// An I-shape takes its ends in reverse, with point 0 at the right bottom, because its drawing
// depends on the direction of the rubber points.
static void RubberFromEditBox(int32_t mode)
{
    int32_t* b = WindowBox;
    if (mode == AREA_ISHAPE) {
        RubberX0 = b[BOX_RIGHT], RubberY0 = b[BOX_BOTTOM], RubberX1 = b[BOX_LEFT], RubberY1 = b[BOX_TOP];
    } else {
        RubberX0 = b[BOX_LEFT], RubberY0 = b[BOX_TOP], RubberX1 = b[BOX_RIGHT], RubberY1 = b[BOX_BOTTOM];
    }
    ShapeCentreX = WindowCentre[0], ShapeCentreY = WindowCentre[1];
}

// The edit starts from the stored selection box, not from the last drag, so it fits the view even
// after the zoom or the view has changed.
static void OpenBoxEdit(const TrackEvent& e)
{
    WindowBox[BOX_LEFT] = StoredEdgeX(SelectionBox[BOX_LEFT], 0, e);
    WindowBox[BOX_RIGHT] = StoredEdgeX(SelectionBox[BOX_RIGHT], 1, e);
    WindowBox[BOX_TOP] = StoredEdgeY(SelectionBox[BOX_TOP], 0, e);
    WindowBox[BOX_BOTTOM] = StoredEdgeY(SelectionBox[BOX_BOTTOM], 1, e);
    WindowCentre[0] = Midpoint(WindowBox[BOX_LEFT], WindowBox[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(WindowBox[BOX_TOP], WindowBox[BOX_BOTTOM]);
    for (int i = 0; i < 4; i++) DragStartBox[i] = SelectionBox[i];
    RubberFromEditBox(e.Mode);
    // This must be cleared before the drawing below, which shows the handles only when ShapeIdle
    // is 0.
    ShapeIdle = 0;
    ShapeView = e.Window;
    DrawBoxShape(e.Window, e.Mode);
}

static void ApplyBoxEdit(const TrackEvent& e)
{
    // The edit worked on the rubber points, but PublishBox reads the ShapeBox values, so they are
    // copied before TrackFinish.
    ShapeBoxX0 = RubberX0, ShapeBoxY0 = RubberY0, ShapeBoxX1 = RubberX1, ShapeBoxY1 = RubberY1;
    // An I-shape keeps the centre that the edit left in place; for the other boxes it is worked
    // out again as the middle.
    if (e.Mode != AREA_ISHAPE) ShapeCentreX = Midpoint(RubberX0, RubberX1), ShapeCentreY = Midpoint(RubberY0, RubberY1);
    TrackFinish(e.Window, e.View);
    if (e.Mode != AREA_ISHAPE) ShapeIdle = 1;
}

// Without Edit Area a left drag makes the box and its release finishes it. With Edit Area the
// first left release opens the stored box, the other button then drags its handles, and the next
// left release applies the edit.
static void TrackBox(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN:
        TrackCapture(e.Window);
        TrackButtonDown = 1;
        if (!AreaEditOn) {
            SetAllPoints(e.X, e.Y);
            DrawBoxShape(e.Window, e.Mode);
        }
        break;
    case AREA_MOUSE_MOVE:
        if (ShapeMoving) {
            // SharedMove shifts the box and its anchor together, so when the other button is
            // released the left drag goes on from the moved position.
            SharedMove(e);
            DrawBoxShape(e.Window, e.Mode);
        } else if (!AreaEditOn) {
            if (TrackButtonDown) BoxFromMouse(e);
        } else if (EditHandle) {
            MoveEditHandle(e.X, e.Y);
            // Point 0 takes the right bottom corner here; PublishBox puts the window box back in
            // order when the edit is applied.
            RubberX0 = WindowBox[BOX_RIGHT], RubberX1 = WindowBox[BOX_LEFT];
            RubberY0 = WindowBox[BOX_BOTTOM], RubberY1 = WindowBox[BOX_TOP];
            ShapeCentreX = WindowCentre[0], ShapeCentreY = WindowCentre[1];
            DrawBoxShape(e.Window, e.Mode);
        }
        break;
    case AREA_LEFT_UP:
        TrackButtonDown = 0;
        ShapeMoving = 0;
        TrackRelease();
        if (!AreaEditOn) {
            // The box is computed once more from the release position, so it ends there even if no
            // move event came just before.
            BoxFromMouse(e);
            TrackFinish(e.Window, e.View);
        } else if (ShapeIdle) {
            OpenBoxEdit(e);
        } else {
            ApplyBoxEdit(e);
        }
        break;
    case AREA_OTHER_DOWN:
        if (SharedMove(e)) break;
        if (AreaEditOn && !ShapeIdle) {
            // Cleared before the hit test so that a handle left from an earlier drag cannot be
            // mistaken for a hit.
            EditHandle = 0;
            HitTestEditFrame(e.X, e.Y, e.Window);
            if (!EditHandle) break;
            TrackCapture(e.Window);
            // The grab acts at once, as a move to the press position. The casts to uint16_t keep a
            // negative x out of the y half: -1 is packed as 0xFFFF and unpacked as -1.
            TrackAreaShape(e.Window, e.View, AREA_MOUSE_MOVE, (intptr_t)(uint16_t)e.X | ((intptr_t)(uint16_t)e.Y << 16));
        }
        break;
    case AREA_OTHER_UP:
        if (SharedMove(e)) break;
        if (EditHandle) TrackRelease();
        EditHandle = 0;
        break;
    case AREA_REDRAW: DrawBoxShape(e.Window, e.Mode); break;
    default: break;
    }
}

// ---- Single-click tools ----

static void NumRectToWindow(int32_t viewIndex)
{
    NumRectWindowBox[BOX_LEFT] = ViewImageToWindowX(NumRect[BOX_LEFT], viewIndex);
    NumRectWindowBox[BOX_TOP] = ViewImageToWindowY(NumRect[BOX_TOP], viewIndex);
    NumRectWindowBox[BOX_RIGHT] = ViewImageToWindowX(NumRect[BOX_RIGHT], viewIndex);
    NumRectWindowBox[BOX_BOTTOM] = ViewImageToWindowY(NumRect[BOX_BOTTOM], viewIndex);
}

// The window and box are also stored for the views to redraw from. The drawing goes to
// NumRectView, whichever window asked for it.
static void DrawNumRect(void)
{
    const int32_t* b = NumRectWindowBox;
    AreaRectOutlineWindow = NumRectView;
    for (int i = 0; i < 4; i++) AreaRectOutlineBox[i] = b[i];
    if (TrackerHost.DrawBox) TrackerHost.DrawBox(NumRectView, TRACK_BOX_RECT, b[0], b[1], b[2], b[3]);
}

static void ClickNumRect(const TrackEvent& e)
{
    NumRectView = e.Window;
    NumRectViewIndex = e.View;
    // Cleared before the dialog runs, so a cancelled dialog, or a host without one, counts as not
    // accepted.
    NumRectAccepted = 0;
    NumRectToWindow(e.View);
    AreaRectOutlineShown = 1;
    DrawNumRect();
    NumRectDialogOpen = 1;
    if (TrackerHost.NumRectDialog) TrackerHost.NumRectDialog();
    NumRectDialogOpen = 0;
    AreaRectOutlineShown = 0;
    if (!NumRectAccepted) return;
    // The dialog can change NumRect, so the window box worked out before it opened is computed
    // again.
    NumRectToWindow(e.View);
    const int32_t* b = NumRectWindowBox;
    ShapeBoxX0 = RubberX0 = b[BOX_LEFT], ShapeBoxY0 = RubberY0 = b[BOX_TOP];
    ShapeBoxX1 = RubberX1 = b[BOX_RIGHT], ShapeBoxY1 = RubberY1 = b[BOX_BOTTOM];
    ShapeCentreX = Midpoint(b[BOX_LEFT], b[BOX_RIGHT]), ShapeCentreY = Midpoint(b[BOX_TOP], b[BOX_BOTTOM]);
    TrackFinish(e.Window, e.View);
}

// These tools act on the release, and only if they saw its press. A release that belongs to a
// press made elsewhere is ignored.
static void TrackSingleClick(const TrackEvent& e)
{
    if (e.Event == AREA_LEFT_DOWN) {
        ClickArmed = 1;
        return;
    }
    if (e.Event != AREA_LEFT_UP) return;
    TrackButtonDown = 0;
    if (!ClickArmed) return;
    // Disarmed before the work starts, so another release arriving while the dialog is open does
    // not run the click twice.
    ClickArmed = 0;
    if (e.Mode == AREA_NUMRECT) {
        ClickNumRect(e);
        return;
    }
    if (e.Mode == AREA_WAND) SetAllPoints(e.X, e.Y);
    TrackFinish(e.Window, e.View);
}

// ---- The current operation's outline ----

// The operation moves its placement by the drag since the last move.
static void OutlineDrag(const TrackEvent& e)
{
    // The y difference is reversed, so a drag upwards is passed as positive. The last position
    // advances only when the operation accepts the step: a refused step of 3 followed by one of 4
    // is offered as 7.
    if (CurrentOpOutlineDragBy(e.View, e.X - DragLastX, DragLastY - e.Y)) DragLastX = e.X, DragLastY = e.Y;
}

// The other button moves the placement, and a left release finishes through TrackFinish, with no
// shape drawn.
static void TrackOpOutline(const TrackEvent& e)
{
    switch (e.Event) {
    case AREA_LEFT_DOWN:
        TrackCapture(e.Window);
        TrackButtonDown = 1;
        break;
    case AREA_LEFT_UP:
        TrackButtonDown = 0;
        ShapeMoving = 0;
        TrackRelease();
        TrackFinish(e.Window, e.View);
        break;
    case AREA_OTHER_DOWN:
        TrackCapture(e.Window);
        ShapeMoving = 1;
        DragLastX = e.X, DragLastY = e.Y;
        break;
    case AREA_OTHER_UP:
        TrackRelease();
        ShapeMoving = 0;
        EditHandle = 0;
        break;
    case AREA_MOUSE_MOVE:
        if (ShapeMoving) OutlineDrag(e);
        break;
    default: break;
    }
}

// ---- Entry ----

void ShapePressBegins(HostWindow window)
{
    // Shift asks for the maximum with the previous mask, Ctrl to subtract, both the minimum.
    SelectionCombineCode = (uint16_t)(ButtonModifiers & 3);
    // When combining, the previous shape is swapped back and kept on show instead of being
    // cleared.
    if (SelectionCombineFlag()) {
        SwapWithLastShape(window);
        PrevShapeShown = PrevOutlineShown = 1;
        BoxFromMask = 1;
    } else if (!AreaEditOn && AreaToolMode != AREA_REDO) {
        AreaShapePresent = PrevShapeShown = PrevOutlineShown = 0;
        ImagePointList.Count = 0;
        BoxFromMask = 0;
        EraseRubberBand(OutlineWindow != nullptr);
    }
}

// The tools whose shape is dragged out: their press waits for the drag.
static int DragsOutItsShape(const TrackEvent& e)
{
    return !CurrentOpHasOutline() && !AreaEditOn && (IsBoxMode(e.Mode) || e.Mode == AREA_FREEHAND);
}

// Both axes must be within CLICK_SLOP. With a press at x 100, positions 98 to 102 are still a
// click and 103 starts a drag.
static int NearThePress(const TrackEvent& e)
{
    return e.X - PressHeldX <= CLICK_SLOP && PressHeldX - e.X <= CLICK_SLOP && e.Y - PressHeldY <= CLICK_SLOP &&
           PressHeldY - e.Y <= CLICK_SLOP;
}

// A press of a drag tool is held back until the mouse leaves it: a click (the way a view is
// made active) draws no area, runs nothing and leaves the previous area and its outline as
// they were. 1 when the event is taken here.
static int HoldPress(TrackEvent& e, void (*handle)(const TrackEvent&))
{
    if (PressHeld && !TrackButtonDown) PressHeld = 0;   // a key or a dialog ended the press
    if (e.Event == AREA_LEFT_DOWN) {
        PressHeld = 0;
        // Other tools, and presses under Edit Area, start at once; returning 0 lets the handler
        // see this same press.
        if (!DragsOutItsShape(e)) {
            ShapePressBegins(e.Window);
            return 0;
        }
        PressHeld = 1;
        PressHeldX = e.X, PressHeldY = e.Y;
        // The mouse is captured while the press is held, so a release outside the window still
        // arrives. TrackButtonDown has to be set too, or the first test would drop the hold at the
        // next event.
        TrackCapture(e.Window);
        TrackButtonDown = 1;
        return 1;
    }
    // A redraw goes to the handler without ending the hold.
    if (!PressHeld || e.Event == AREA_REDRAW) return 0;
    if (e.Event == AREA_MOUSE_MOVE && NearThePress(e)) return 1;
    // A release far from the press is not a click, even if no move came between; it falls through
    // and makes a shape.
    if (e.Event == AREA_LEFT_UP && NearThePress(e)) {
        PressHeld = 0;
        TrackButtonDown = 0;
        TrackRelease();
        return 1;
    }
    // The drag begins: the press as it was, then this event.
    PressHeld = 0;
    // This clears the previous shape, so it must come before the handler sets up the new one.
    ShapePressBegins(e.Window);
    // The handler gets a press at the stored position, so the anchor is where the button went
    // down. After a press at (100, 100) and a move to (103, 100), it sees the press at (100, 100)
    // and then the move.
    TrackEvent press = e;
    press.Event = AREA_LEFT_DOWN;
    press.X = PressHeldX, press.Y = PressHeldY;
    handle(press);
    return 0;
}

// Pairs a mode with its handler; TrackAreaShape takes the first row that matches.
struct ToolRow {
    int32_t Mode;
    TrackHandler Handle;
};

// One row per tool; Edit Area (9764) is an option and tracks nothing.
static const ToolRow ToolRows[] = {
    {AREA_FREEHAND, TrackFreehand},    {AREA_POLYGON, TrackPolygon},    {AREA_ISHAPE, TrackBox},
    {AREA_RECT, TrackBox},             {AREA_ROUNDRECT, TrackBox},      {AREA_ELLIPSE, TrackBox},
    {AREA_POLYARC, TrackPolyArc},      {AREA_SPLINE, TrackSpline},      {AREA_BEZIER, TrackBezier},
    {AREA_NUMRECT, TrackSingleClick},  {AREA_WAND, TrackSingleClick},   {AREA_ENTIRE, TrackSingleClick},
    {AREA_FONT, TrackFont},            {AREA_REDO, TrackSingleClick},   {AREA_KEY, TrackSingleClick},
};

void TrackAreaShape(HostWindow window, int32_t viewIndex, int32_t event, intptr_t position)
{
    if (OperationRunning) return;
    // The handlers use e.Image without testing it, so an event for a view with no image must stop
    // here.
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable || !ViewTable[viewIndex].Image) return;
    TrackEvent e;
    e.Window = window;
    e.View = viewIndex;
    e.Image = ViewTable[viewIndex].Image;
    e.Event = event;
    // The cast to int16_t brings back the sign, since a captured mouse can be left of or above the
    // window: 0xFFFB becomes -5.
    e.X = (int16_t)(position & 0xFFFF);
    e.Y = (int16_t)((position >> 16) & 0xFFFF);
    e.Mode = AreaToolMode;
    if (TrackerHost.StatusPixel)
        TrackerHost.StatusPixel(ViewWindowToImageX(e.X, viewIndex), ViewWindowToImageY(e.Y, viewIndex), e.Image);
    // With an outline on the view the drags change the operation's placement instead of drawing a shape.
    if (CurrentOpHasOutline()) {
        // This path bypasses HoldPress, so the work done at the start of a press is called
        // directly.
        if (event == AREA_LEFT_DOWN) ShapePressBegins(window);
        TrackOpOutline(e);
        return;
    }
    for (const ToolRow& row : ToolRows)
        if (row.Mode == e.Mode) {
            if (!HoldPress(e, row.Handle)) row.Handle(e);
            return;
        }
    // A mode without a row tracks nothing, but its press still sets the combine code and clears or
    // swaps the previous shape.
    if (event == AREA_LEFT_DOWN) ShapePressBegins(window);
}

// ---- Redrawing the outline ----

void DrawSelectionOutline(HostWindow window, int32_t viewIndex, int32_t mode)
{
    const TrackerHostCallbacks& h = TrackerHost;
    // An outline that follows the mask replaces the tool's own shape. The return also skips the
    // operation's outline at the end.
    if (MaskOutlineShown) {
        if (h.DrawPolygon) h.DrawPolygon(window, 0);
        return;
    }
    switch (mode) {
    case AREA_FREEHAND:
        if (h.DrawPolygon) h.DrawPolygon(window, AreaEditOn);
        break;
    case AREA_POLYGON:
        if (h.DrawPolygon) h.DrawPolygon(window, AreaEditOn ? 2 : 1);
        break;
    case AREA_ISHAPE:
    case AREA_RECT:
    case AREA_ROUNDRECT:
    case AREA_ELLIPSE:
        if (h.DrawBox) h.DrawBox(window, BoxKind(mode), RubberX0, RubberY0, RubberX1, RubberY1);
        break;
    case AREA_POLYARC:
        // The window points are worked out again before the curve is drawn from them.
        PolyArcWindowPoints(0);
        if (h.DrawCurve) h.DrawCurve(window, 2);
        break;
    case AREA_SPLINE:
        if (h.DrawCurve) h.DrawCurve(window, 2);
        break;
    case AREA_BEZIER:
        if (h.DrawBezier) h.DrawBezier(window);
        break;
    case AREA_NUMRECT:
        if (NumRectView) DrawNumRect();
        break;
    case AREA_WAND:
    case AREA_KEY:
        if (h.DrawPolygon) h.DrawPolygon(window, 0);
        break;
    case AREA_ENTIRE:
    case AREA_REDO:
        // Entire and Redo draw an outline only when WorkMethod is not 0.
        if (WorkMethod != 0 && h.DrawPolygon) h.DrawPolygon(window, 0);
        break;
    case AREA_FONT: DrawFontShape(window, viewIndex); break;
    default: break;
    }
    CurrentOpOutlineRedraw();
}

// With ShapeIdle back at 1, the next left release of a box tool under Edit Area opens a new edit
// from the stored selection instead of applying the old one.
void TrackerAbandonShape(void)
{
    ShapeIdle = 1;
    ShapeView = nullptr;
}

// Only the flag is cleared; the stored window and box keep their values until the next numeric
// rectangle is drawn.
void AreaRectOutlineForget(void)
{
    AreaRectOutlineShown = 0;
}
