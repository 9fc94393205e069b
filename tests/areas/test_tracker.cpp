// Area tracking driven as a view drives it: event sequences per tool in a view that shows a
// 400 x 300 image one to one, the box rules with their corner, Alt and hold settings, the
// hold arithmetic, the Bezier sampling and handle rules, the Edit Area handle reach and the
// Font tool's frame drags.
#include <cmath>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "opframework/opstate.h"
#include "services/opids.h"
#include "services/shellstate.h"
#include "tests/areas/areatest.h"

namespace {

int KeysHeld;   // bit per HostKey

int FakeKeyDown(int key)
{
    return (KeysHeld >> key) & 1;
}

intptr_t At(int32_t x, int32_t y)
{
    return (intptr_t)(uint16_t)x | ((intptr_t)(uint16_t)y << 16);
}

class TrackerTest : public AreaTest {
protected:
    int32_t View = -1;
    HostWindow Window = nullptr;
    void SetUp() override
    {
        AreaTest::SetUp();
        TrackerReset();
        TrackerHostReset();
        KeysHeld = 0;
        Host.KeyDown = FakeKeyDown;
        AreaAntialias = 0;
        Feathering = 0;
        WorkMethod = 1;
        CurrentOpId = 0;
        CornerShape = CornerRect = CornerRound = CornerOval = 0;
        View = AddView(400, 300);
        Window = ViewWindow(View);
    }
    void TearDown() override
    {
        TrackerReset();
        AreaTest::TearDown();
    }
    void Send(int32_t event, int32_t x, int32_t y) { TrackAreaShape(Window, View, event, At(x, y)); }
    // A press, a move and a release of the left button.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        Send(AREA_LEFT_DOWN, x0, y0);
        Send(AREA_MOUSE_MOVE, x1, y1);
        Send(AREA_LEFT_UP, x1, y1);
    }
    void Click(int32_t x, int32_t y) { Drag(x, y, x, y); }
    void RightClick(int32_t x, int32_t y)
    {
        Send(AREA_OTHER_DOWN, x, y);
        Send(AREA_OTHER_UP, x, y);
    }
    uint8_t MaskAt(int32_t x, int32_t y)
    {
        Plane p = MaskPlane();
        if (p.Width <= x || p.Height <= y) return 0;
        return p.At(x, y);
    }
};

// ---- Box tools ----

struct BoxCase {
    const char* Name;
    int32_t Mode, Corner, Keys, Hold, Aspect;
    int32_t X0, Y0, X1, Y1;           // press and release
    int32_t Box[4];                   // ShapeBoxX0, Y0, X1, Y1 afterwards
};

TEST_F(TrackerTest, BoxToolsFollowCornerAltAndHold)
{
    const BoxCase cases[] = {
        {"square from the corner", AREA_RECT, 1, 0, 1, 0, 100, 100, 160, 80, {100, 100, 160, 160}},
        {"ellipse from the centre", AREA_ELLIPSE, 0, 0, 0, 0, 200, 150, 230, 170, {170, 130, 230, 170}},
        {"Alt draws from the corner", AREA_RECT, 0, 1 << HOSTKEY_ALT, 0, 0, 10, 10, 50, 30, {10, 10, 50, 30}},
        {"Alt draws from the centre", AREA_RECT, 1, 1 << HOSTKEY_ALT, 0, 0, 50, 50, 70, 60, {30, 40, 70, 60}},
        {"rectangle from the centre", AREA_RECT, 0, 0, 0, 0, 50, 50, 70, 60, {30, 40, 70, 60}},
        {"I-shape mirrors from the centre", AREA_ISHAPE, 0, 0, 0, 0, 100, 100, 120, 110, {120, 110, 80, 90}},
        {"round rect from the corner", AREA_ROUNDRECT, 1, 0, 0, 0, 20, 30, 90, 70, {20, 30, 90, 70}},
        {"custom 2:1 from the centre", AREA_ELLIPSE, 0, 0, 1, 1, 200, 150, 230, 190, {150, 125, 250, 175}},
        {"image proportion from the centre", AREA_RECT, 0, 0, 2, 0, 200, 150, 300, 160, {100, 75, 300, 225}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TrackerReset();
        AreaToolMode = (int16_t)c.Mode;
        CornerRect = CornerOval = CornerShape = CornerRound = (int16_t)c.Corner;
        KeysHeld = c.Keys;
        AreaHoldMode = c.Hold;
        AspectKind = c.Aspect;
        AspectWidth = 2, AspectHeight = 1;
        Drag(c.X0, c.Y0, c.X1, c.Y1);
        EXPECT_EQ(ShapeBoxX0, c.Box[0]);
        EXPECT_EQ(ShapeBoxY0, c.Box[1]);
        EXPECT_EQ(ShapeBoxX1, c.Box[2]);
        EXPECT_EQ(ShapeBoxY1, c.Box[3]);
        EXPECT_EQ(TrackButtonDown, 0);
        EXPECT_EQ(ShapeIdle, 1);
        EXPECT_NE(SelectionMaskHandle, 0u);
    }
}

// A click of a dragging tool (the way a view is made active) draws no area: the release at
// the press, or within two pixels of it, leaves the mask, the box, the drawn points and the
// outline of the area before as they were; three pixels away it is a drag that draws.
TEST_F(TrackerTest, AClickDrawsNoAreaAndTheAreaBeforeStays)
{
    const int32_t tools[] = {AREA_RECT, AREA_ELLIPSE, AREA_ROUNDRECT, AREA_FREEHAND};
    for (int32_t tool : tools) {
        SCOPED_TRACE(tool);
        TrackerReset();
        AreaToolMode = (int16_t)tool;
        CornerRect = CornerOval = CornerShape = CornerRound = 1;
        Send(AREA_LEFT_DOWN, 40, 30);
        Send(AREA_MOUSE_MOVE, 80, 60);
        Send(AREA_MOUSE_MOVE, 120, 90);
        Send(AREA_LEFT_UP, 120, 90);
        Plane drawn = MaskPlane();
        ASSERT_GT(drawn.Width, 0);
        const int32_t box[4] = {SelectionBox[0], SelectionBox[1], SelectionBox[2], SelectionBox[3]};
        const int32_t points = ImagePointList.Count;
        OutlineWindow = Window;   // the area's outline on show
        Click(200, 150);
        Send(AREA_LEFT_DOWN, 300, 200);
        Send(AREA_MOUSE_MOVE, 302, 198);
        Send(AREA_LEFT_UP, 301, 202);
        EXPECT_EQ(TrackButtonDown, 0);
        EXPECT_TRUE(MaskPlane().Bytes == drawn.Bytes);
        for (int i = 0; i < 4; i++) EXPECT_EQ(SelectionBox[i], box[i]) << i;
        EXPECT_EQ(ImagePointList.Count, points);
        EXPECT_EQ(AreaShapePresent, 1);
        EXPECT_EQ(OutlineWindow, Window);
        // Three pixels away the press starts a shape from where it was.
        Send(AREA_LEFT_DOWN, 300, 200);
        Send(AREA_MOUSE_MOVE, 303, 200);
        Send(AREA_MOUSE_MOVE, 340, 240);
        Send(AREA_LEFT_UP, 340, 240);
        EXPECT_FALSE(MaskPlane().Bytes == drawn.Bytes);
        EXPECT_EQ(MaskAt(320, 220), 255);
        EXPECT_EQ(MaskAt(80, 60), 0);
    }
}

TEST_F(TrackerTest, FinishedRectangleSelectsItsBox)
{
    AreaToolMode = AREA_RECT;
    CornerRect = 1;
    Drag(40, 30, 120, 90);
    EXPECT_EQ(MaskAt(80, 60), 255);
    EXPECT_EQ(MaskAt(20, 20), 0);
    EXPECT_EQ(MaskAt(200, 200), 0);
}

TEST_F(TrackerTest, RightDragMovesTheBoxWhileTheLeftIsHeld)
{
    AreaToolMode = AREA_RECT;
    CornerRect = 1;
    Send(AREA_LEFT_DOWN, 10, 10);
    Send(AREA_MOUSE_MOVE, 50, 40);
    Send(AREA_OTHER_DOWN, 50, 40);
    EXPECT_EQ(ShapeMoving, 1);
    Send(AREA_MOUSE_MOVE, 60, 45);
    EXPECT_EQ(RubberX0, 20);
    EXPECT_EQ(RubberY0, 15);
    Send(AREA_OTHER_UP, 60, 45);
    EXPECT_EQ(ShapeMoving, 0);
}

// ---- Hold arithmetic ----

TEST_F(TrackerTest, FitToImageProportionRaisesOneExtent)
{
    int32_t v = AddView(640, 480);
    ImageRecord* image = ViewImage(v);
    image->XResNum = image->XResDen = image->YResNum = image->YResDen = 1;
    const struct {
        int32_t W, H, WantW, WantH;
    } cases[] = {{100, 10, 100, 75}, {10, 100, 133, 100}, {40, 30, 40, 30}, {-40, 10, 13, 10}};
    AreaHoldMode = 2;
    for (const auto& c : cases) {
        int32_t w = c.W, h = c.H;
        FitToImageProportion(&w, &h, v);
        EXPECT_EQ(w, c.WantW) << c.W << "," << c.H;
        EXPECT_EQ(h, c.WantH) << c.W << "," << c.H;
    }
    int32_t w = 100, h = 10;
    FitToImageProportion(&w, &h, -1);   // no image: 320 x 240
    EXPECT_EQ(h, 75);
}

TEST_F(TrackerTest, AspectConstraintByKind)
{
    const struct {
        int32_t Kind, AW, AH, Dx, Dy, WantDx, WantDy;
    } cases[] = {
        {0, 1, 1, 30, -30, 30, 30},   {0, 1, 1, -10, -40, -10, -10}, {5, 1, 1, 3, 7, 7, 7},
        {1, 2, 1, 30, 40, 50, 25},    {2, 1, 3, -30, -40, 50, 150},  {1, 0, 0, 6, 8, 10, 10},
    };
    for (const auto& c : cases) {
        AspectKind = c.Kind, AspectWidth = c.AW, AspectHeight = c.AH;
        int32_t dx = c.Dx, dy = c.Dy;
        ApplyAspectConstraint(&dx, &dy);
        EXPECT_EQ(dx, c.WantDx) << c.Kind << ": " << c.Dx << "," << c.Dy;
        EXPECT_EQ(dy, c.WantDy) << c.Kind << ": " << c.Dx << "," << c.Dy;
    }
    EXPECT_EQ(AspectWidth, 1);   // the last case raised both terms to 1
    EXPECT_EQ(AspectHeight, 1);
}

// ---- Bezier ----

void SetCurve(std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    CurvePoints.Count = 0;
    int first = 1;
    for (auto p : points) {
        AddControlPoint(p.first, p.second, first ? 0 : FLAG_DRAWN);
        first = 0;
    }
}

TEST_F(TrackerTest, BezierOfFourPointsCollapsesItsSecondSegment)
{
    SetCurve({{0, 0}, {512, 0}, {0, 512}, {512, 512}});
    BezierToWindowPoints();
    ASSERT_EQ(ShapePoints.Count, 2 * (BEZIER_SAMPLES + 1));
    EXPECT_EQ(ShapePoints.Stroke[0], 0);
    EXPECT_EQ(ShapePoints.X[1], 0);                     // t = 0 is the start
    EXPECT_EQ(ShapePoints.X[BEZIER_SAMPLES], 512);      // t = 512 is the end
    EXPECT_EQ(ShapePoints.Y[BEZIER_SAMPLES], 0);
    EXPECT_EQ(ShapePoints.X[65], 256);                  // t = 256: (0 + 3*0 + 3*512 + 512) / 8
    EXPECT_EQ(ShapePoints.Y[65], 384);                  // (3 * 512 + 3 * 512) / 8
    // The 1/512 weights sum to 511 or 512, so the collapsed samples keep within a pixel.
    EXPECT_EQ(ShapePoints.X[BEZIER_SAMPLES + 2], 512);
    EXPECT_EQ(ShapePoints.X[ShapePoints.Count - 1], 512);
    for (int32_t i = BEZIER_SAMPLES + 1; i < ShapePoints.Count; i++) {
        EXPECT_NEAR(ShapePoints.X[i], 512, 1) << i;
        EXPECT_EQ(ShapePoints.Y[i], 0) << i;
        EXPECT_EQ(ShapePoints.Stroke[i], FLAG_DRAWN) << i;   // one run: the curve fills whole
    }
}

TEST_F(TrackerTest, MoveBezierPointRules)
{
    // A0, A1, the two handles of A0-A1, A2, the two handles of A1-A2.
    SetCurve({{0, 0}, {100, 100}, {20, 0}, {80, 100}, {200, 100}, {100, 120}, {180, 100}});
    MoveBezierPoint(3, 0, 110, 100);                     // rule 0 mirrors through A1
    EXPECT_EQ(CurvePoints.X[5], 90);
    EXPECT_EQ(CurvePoints.Y[5], 100);
    CurvePoints.X[5] = 100, CurvePoints.Y[5] = 120;      // 20 from A1
    MoveBezierPoint(3, 1, 110, 100);                     // rule 1 keeps that length
    EXPECT_EQ(CurvePoints.X[5], 81);                     // 100 + trunc(-20 + 0.5)
    EXPECT_EQ(CurvePoints.Y[5], 100);
    MoveBezierPoint(1, 1, 105, 95);                      // an anchor carries both handles
    EXPECT_EQ(CurvePoints.X[1], 105);
    EXPECT_EQ(CurvePoints.X[3], 115);
    EXPECT_EQ(CurvePoints.Y[3], 95);
    EXPECT_EQ(CurvePoints.X[5], 86);
    MoveBezierPoint(0, 0, 10, 10);                       // the first anchor carries handle 2
    EXPECT_EQ(CurvePoints.X[2], 30);
    EXPECT_EQ(CurvePoints.Y[2], 10);
    MoveBezierPoint(2, 0, 40, 40);                       // handle 2 has no opposite
    EXPECT_EQ(CurvePoints.X[2], 40);
    MoveBezierPoint(99, 0, 1, 1);                        // out of range: nothing
}

// ---- Edit Area ----

TEST_F(TrackerTest, HandleIsGrabbedWithinThreePixels)
{
    AreaToolMode = AREA_RECT;
    CornerRect = 1;
    Drag(100, 100, 200, 160);
    AreaEditOn = 1;
    Click(5, 5);                                        // opens the edit of the stored box
    ASSERT_EQ(ShapeIdle, 0);
    int32_t left = WindowBox[BOX_LEFT], top = WindowBox[BOX_TOP];
    const struct {
        int32_t Dx, Dy, Handle;
    } cases[] = {{3, 3, 1}, {-3, 0, 1}, {0, -3, 1}, {4, 0, 0}, {0, 4, 0}};
    for (const auto& c : cases) {
        EditHandle = 0;
        Send(AREA_OTHER_DOWN, left + c.Dx, top + c.Dy);
        EXPECT_EQ(EditHandle, c.Handle) << c.Dx << "," << c.Dy;
        Send(AREA_OTHER_UP, left + c.Dx, top + c.Dy);
        WindowBox[BOX_LEFT] = left, WindowBox[BOX_TOP] = top;
        WindowCentre[0] = (WindowBox[BOX_LEFT] + WindowBox[BOX_RIGHT]) / 2;
        WindowCentre[1] = (WindowBox[BOX_TOP] + WindowBox[BOX_BOTTOM]) / 2;
    }
}

TEST_F(TrackerTest, EditAreaDragsACornerToANewBox)
{
    AreaToolMode = AREA_RECT;
    CornerRect = 1;
    Drag(100, 100, 200, 160);
    AreaEditOn = 1;
    Click(5, 5);
    ASSERT_EQ(ShapeIdle, 0);
    Send(AREA_OTHER_DOWN, WindowBox[BOX_LEFT], WindowBox[BOX_TOP]);
    ASSERT_EQ(EditHandle, 1);
    Send(AREA_MOUSE_MOVE, 50, 60);
    Send(AREA_OTHER_UP, 50, 60);
    Click(5, 5);                                        // applies the edit
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 50);
    EXPECT_EQ(SelectionBox[BOX_TOP], 60);
    EXPECT_EQ(MaskAt(55, 65), 255);
    EXPECT_EQ(MaskAt(45, 65), 0);
}

// ---- Point and curve tools ----

TEST_F(TrackerTest, FreehandClosesUnderAutoFillButNotForStroke)
{
    const struct {
        int32_t Op, AutoFill, AutoClose, Closed;
    } cases[] = {{0, 1, 0, 1}, {OP_STROKE, 1, 0, 0}, {OP_STROKE, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        TrackerReset();
        AreaToolMode = AREA_FREEHAND;
        CurrentOpId = c.Op, AreaAutoFill = (int16_t)c.AutoFill, AreaAutoClose = (int16_t)c.AutoClose;
        Send(AREA_LEFT_DOWN, 10, 10);
        Send(AREA_MOUSE_MOVE, 60, 10);
        Send(AREA_MOUSE_MOVE, 60, 50);
        Send(AREA_LEFT_UP, 60, 50);
        int32_t n = ShapePoints.Count;
        ASSERT_GE(n, 3);
        int closed = ShapePoints.X[n - 1] == 10 && ShapePoints.Y[n - 1] == 10;
        EXPECT_EQ(closed, c.Closed) << c.Op << " " << c.AutoFill << " " << c.AutoClose;
    }
}

TEST_F(TrackerTest, PolygonAddsAVertexPerReleaseAndClosesOnARightClick)
{
    AreaToolMode = AREA_POLYGON;
    Click(10, 10);
    EXPECT_EQ(ShapePoints.Count, 1);                     // same point as the press: one vertex
    EXPECT_EQ(ShapeIdle, 0);
    Drag(100, 10, 110, 12);                              // the vertex is where the button is let go
    Click(110, 80);
    ASSERT_EQ(ShapePoints.Count, 3);
    EXPECT_EQ(ShapePoints.X[1], 110);
    EXPECT_EQ(ShapePoints.Y[1], 12);
    RightClick(300, 300);
    EXPECT_EQ(ShapeIdle, 1);
    ASSERT_EQ(ShapePoints.Count, 4);
    EXPECT_EQ(ShapePoints.X[3], 10);
    EXPECT_EQ(MaskAt(80, 30), 255);
    RightClick(300, 300);                                // nothing under construction: nothing
    EXPECT_EQ(ShapePoints.Count, 4);
}

TEST_F(TrackerTest, RightDragMovesAHalfDrawnPolygon)
{
    AreaToolMode = AREA_POLYGON;
    Click(10, 10);
    Click(50, 10);
    Send(AREA_LEFT_DOWN, 50, 50);
    Send(AREA_OTHER_DOWN, 50, 50);
    Send(AREA_MOUSE_MOVE, 60, 55);
    Send(AREA_OTHER_UP, 60, 55);
    EXPECT_EQ(ShapePoints.X[0], 20);
    EXPECT_EQ(ShapePoints.Y[0], 15);
    EXPECT_EQ(ShapeCentreX, 20);
    Send(AREA_LEFT_UP, 60, 55);
    EXPECT_EQ(ShapePoints.Count, 3);
}

TEST_F(TrackerTest, PolyArcBendsAndClosesItsClosingSegment)
{
    AreaToolMode = AREA_POLYARC;
    AreaAutoClose = 1;
    Click(10, 10);                                       // A
    Click(110, 10);                                      // B: line step adds the middle and B
    ASSERT_EQ(CurvePoints.Count, 3);
    EXPECT_EQ(CurvePoints.X[1], 60);
    EXPECT_EQ(PolyArcBending, 0);
    Send(AREA_LEFT_DOWN, 60, 60);                        // C bends A-B toward it
    Send(AREA_MOUSE_MOVE, 60, 70);
    Send(AREA_LEFT_UP, 60, 70);
    EXPECT_EQ(CurvePoints.X[1], 60);
    EXPECT_EQ(CurvePoints.Y[1], 70);
    EXPECT_EQ(PolyArcBending, 1);
    RightClick(0, 0);                                    // line step with closing: bend B-A
    EXPECT_EQ(PolyArcClosing, 1);
    ASSERT_EQ(CurvePoints.Count, 5);
    EXPECT_EQ(CurvePoints.X[4], 10);
    EXPECT_EQ(ShapeIdle, 0);
    Click(60, -30);                                      // bends the closing segment and finishes
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(PolyArcClosing, 0);
    EXPECT_EQ(CurvePoints.Y[3], -30);
    EXPECT_NE(SelectionMaskHandle, 0u);
}

TEST_F(TrackerTest, SplineClosesOnARightClickUnderAutoFill)
{
    AreaToolMode = AREA_SPLINE;
    Click(20, 20);
    Click(120, 20);
    Click(70, 100);
    ASSERT_EQ(CurvePoints.Count, 3);
    EXPECT_EQ(CurvePoints.Stroke[0], 0);
    RightClick(0, 0);
    EXPECT_EQ(ShapeIdle, 1);
    ASSERT_EQ(CurvePoints.Count, 4);
    EXPECT_EQ(CurvePoints.X[3], 20);
    EXPECT_EQ(MaskAt(70, 40), 255);
}

TEST_F(TrackerTest, BezierPlacesTheClosingHandlesThenFinishes)
{
    AreaToolMode = AREA_BEZIER;
    Click(20, 20);                                       // A0
    Click(200, 20);                                      // A1
    Click(60, -20);                                      // the handles of A0-A1
    Click(160, -20);
    RightClick(0, 0);                                    // closing: A0 again, two more gestures
    ASSERT_EQ(CurvePoints.Count, 5);
    EXPECT_EQ(CurvePoints.X[4], 20);
    EXPECT_EQ(PolyArcBending, 1);
    Click(200, 150);
    EXPECT_EQ(ShapeIdle, 0);
    Click(20, 150);
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(CurvePoints.Count, 7);
    EXPECT_EQ(MaskAt(110, 60), 255);
    EXPECT_EQ(MaskAt(110, 140), 0);
}

TEST_F(TrackerTest, BezierWithoutClosingFinishesOnTheRightClick)
{
    AreaToolMode = AREA_BEZIER;
    AreaAutoFill = 0;
    Click(20, 20);
    Click(200, 20);
    RightClick(0, 0);
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(CurvePoints.Count, 2);
}

TEST_F(TrackerTest, SingleClickToolsActOnTheirOwnClickOnly)
{
    AreaToolMode = AREA_ENTIRE;
    Send(AREA_LEFT_UP, 5, 5);                            // no press seen: nothing
    EXPECT_EQ(SelectionMaskHandle, 0u);
    Click(5, 5);
    EXPECT_EQ(ClickArmed, 0);
    EXPECT_EQ(MaskAt(399, 299), 255);
    AreaToolMode = AREA_NUMRECT;                         // no dialog can run: not accepted
    SelectionFreeMasks();
    Click(5, 5);
    EXPECT_EQ(NumRectAccepted, 0);
    EXPECT_EQ(SelectionMaskHandle, 0u);
}

TEST_F(TrackerTest, EventsAreIgnoredWhileAnOperationRunsOrWithoutAnImage)
{
    AreaToolMode = AREA_RECT;
    OperationRunning = 1;
    Send(AREA_LEFT_DOWN, 10, 10);
    EXPECT_EQ(TrackButtonDown, 0);
    OperationRunning = 0;
    TrackAreaShape(Window, 7, AREA_LEFT_DOWN, At(10, 10));
    EXPECT_EQ(TrackButtonDown, 0);
}

// ---- Font ----

class FontTrackTest : public TrackerTest {
protected:
    void SetUp() override
    {
        TrackerTest::SetUp();
        AreaToolMode = AREA_FONT;
        Click(100, 100);                                 // places the text
        ASSERT_EQ(TextEntryActive, 1);
        const int32_t frame[6][2] = {{100, 100}, {150, 100}, {100, 80}, {150, 80}, {100, 70}, {170, 100}};
        memcpy(FontFrame, frame, sizeof frame);
    }
    void RightDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        Send(AREA_OTHER_DOWN, x0, y0);
        Send(AREA_MOUSE_MOVE, x1, y1);
        Send(AREA_OTHER_UP, x1, y1);
    }
};

// Release redraws the text, which sets the frame from its metrics again: the frame is
// checked after the drag step, the text parameters after the release.
TEST_F(FontTrackTest, WidthDragToTwiceTheDistanceDoublesTheText)
{
    Send(AREA_OTHER_DOWN, 150, 100);
    EXPECT_EQ(FontFrameGrab, 2);
    Send(AREA_MOUSE_MOVE, 200, 100);
    EXPECT_EQ(FontFrame[1][0], 200);
    EXPECT_EQ(FontFrame[3][0], 200);
    EXPECT_EQ(FontFrame[3][1], 80);
    Send(AREA_OTHER_UP, 200, 100);
    EXPECT_FLOAT_EQ(FontW, 2.0f);
    EXPECT_FLOAT_EQ(FontH, 1.0f);
    EXPECT_EQ(FontFrameGrab, 0);
    EXPECT_EQ(TrackButtonDown, 0);
}

TEST_F(FontTrackTest, QuarterTurnClockwiseAddsNinetyDegrees)
{
    Send(AREA_OTHER_DOWN, 170, 100);
    EXPECT_EQ(FontFrameGrab, 6);
    Send(AREA_MOUSE_MOVE, 100, 170);
    EXPECT_EQ(FontFrame[1][0], 100);
    EXPECT_EQ(FontFrame[1][1], 150);
    Send(AREA_OTHER_UP, 100, 170);
    EXPECT_NEAR(FontRot, 90.0f, 0.01f);
}

TEST_F(FontTrackTest, TheOriginWinsAndMovesTheWholeFrame)
{
    FontFrame[1][0] = 108;                               // P1 within 10 of P0 too
    Send(AREA_OTHER_DOWN, 104, 100);
    EXPECT_EQ(FontFrameGrab, 1);
    Send(AREA_MOUSE_MOVE, 109, 105);
    EXPECT_EQ(FontFrame[0][0], 105);
    EXPECT_EQ(FontFrame[0][1], 105);
    EXPECT_EQ(FontFrame[5][0], 175);
    Send(AREA_OTHER_UP, 109, 105);
    EXPECT_EQ(FontFrameGrab, 0);
}

TEST_F(FontTrackTest, HeightCornerAndShearDrags)
{
    Send(AREA_OTHER_DOWN, 100, 80);                      // the height doubled
    Send(AREA_MOUSE_MOVE, 100, 60);
    EXPECT_EQ(FontFrame[2][1], 60);
    Send(AREA_OTHER_UP, 100, 60);
    EXPECT_FLOAT_EQ(FontH, 2.0f);

    const int32_t tall[6][2] = {{100, 100}, {150, 100}, {100, 60}, {150, 60}, {100, 40}, {170, 100}};
    memcpy(FontFrame, tall, sizeof tall);
    Send(AREA_OTHER_DOWN, 100, 40);
    EXPECT_EQ(FontFrameGrab, 5);
    Send(AREA_MOUSE_MOVE, 130, 40);                      // 30 across 60 of height
    EXPECT_FLOAT_EQ(FontShear, 0.5f);
    EXPECT_EQ(FontFrame[4][0], 130);
    EXPECT_EQ(FontFrame[2][0], 120);
    EXPECT_EQ(FontFrame[3][0], 170);
    Send(AREA_OTHER_UP, 130, 40);

    memcpy(FontFrame, tall, sizeof tall);
    Send(AREA_OTHER_DOWN, 150, 60);                      // the corner of a level, upright frame
    EXPECT_EQ(FontFrameGrab, 4);
    Send(AREA_MOUSE_MOVE, 200, 20);
    EXPECT_EQ(FontFrame[1][0], 200);
    EXPECT_EQ(FontFrame[1][1], 100);
    EXPECT_EQ(FontFrame[2][0], 100);
    EXPECT_EQ(FontFrame[2][1], 20);
    Send(AREA_OTHER_UP, 200, 20);
    EXPECT_FLOAT_EQ(FontW, 2.0f);
    EXPECT_FLOAT_EQ(FontH, 4.0f);                        // 2 from the height drag, doubled
}

// The frame and glyphs are drawn over the view: making the text the selection repaints the
// view from its screen bitmap, once, so they do not stay beside the outline.
TEST_F(FontTrackTest, MakingTheSelectionRepaintsTheViewOnce)
{
    static int paints;
    paints = 0;
    TrackerHost.ViewPaint = [](HostWindow) { paints++; };
    Click(300, 300);
    EXPECT_EQ(TextEntryActive, 0);
    EXPECT_EQ(paints, 1);
}

TEST_F(FontTrackTest, PressesAwayFromTheFrameOrInAnotherViewGrabNothing)
{
    Send(AREA_OTHER_DOWN, 300, 300);
    EXPECT_EQ(FontFrameGrab, 0);
    int32_t other = AddView(50, 50);
    TrackAreaShape(ViewWindow(other), other, AREA_OTHER_DOWN, At(100, 100));
    EXPECT_EQ(FontFrameGrab, 0);
}

TEST_F(FontTrackTest, SecondClickFinishesTheText)
{
    Click(10, 10);
    EXPECT_EQ(TextEntryActive, 0);
    EXPECT_EQ(FontPosX, 100);
    EXPECT_EQ(FontPosY, 100);
    EXPECT_EQ(AreaTextRefWidth, 400);
}

TEST_F(TrackerTest, FontWithEditAreaAndNoReferenceReopensAtTheCentre)
{
    AreaToolMode = AREA_FONT;
    AreaEditOn = 1;
    Click(10, 10);
    EXPECT_EQ(TextEntryActive, 1);
    EXPECT_EQ(FontPosX, 200);
    EXPECT_EQ(FontPosY, 150);
    EXPECT_EQ(FontFrame[0][0], 200);
}

}  // namespace
