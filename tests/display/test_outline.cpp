// The portable side of outline drawing: the growable point buffer, the rectangles that
// outlines cover, the placement arithmetic of the drawers (zoom band, I-shape, handle drags,
// handles per point, Bezier arms, ellipse boxes) and the rows a view refresh renders.
#include "display/outline.h"

#include <vector>

#include "core/memory.h"
#include "display/viewhost.h"
#include "tests/display/viewfake.h"

namespace {

// Checks the arithmetic behind outline drawing with worked coordinates, and the rows that a view
// refresh passes on for painting. Most tests call one placement function and compare the rectangle
// or point it returns; the point buffer test works on a global buffer that the fixture resets
// before and after. For refreshes, RecordRefresh takes the place of the paint hook and stores its
// arguments in Calls, which the test reads back after each region it asks for.
struct RefreshCall {
    int32_t View, Y0, Y1;
};
// Shared between the recorder and the tests; it must be emptied before a count of calls means
// anything.
std::vector<RefreshCall> Calls;

int RecordRefresh(int32_t view, int32_t y0, int32_t y1)
{
    Calls.push_back({view, y0, y1});
    return 0;
}

class OutlineTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        OutlineReset();
        Calls.clear();
    }
    void TearDown() override
    {
        OutlineReset();
        ViewTest::TearDown();
    }
};

bool SameRect(const OutlineRect& a, const OutlineRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TEST_F(OutlineTest, ThePointBufferGrowsKeepingItsPoints)
{
    for (int32_t k = 0; k < 100; k++) ASSERT_EQ(PointBufferAppend(k, -k), 0);
    EXPECT_EQ(PointBuffer.Capacity, 100);
    ASSERT_EQ(PointBufferAppend(100, -100), 0);   // the 101st point
    // The first hundred points fit exactly; the next one makes room for 200 more.
    EXPECT_EQ(PointBuffer.Capacity, 300);
    EXPECT_EQ(PointBuffer.Count, 101);
    EXPECT_EQ(MemSizeOf(PointBuffer.Points), 300u * 8);
    for (int32_t k = 0; k < 101; k++) {
        EXPECT_EQ(PointBuffer.Points[k].X, k);
        EXPECT_EQ(PointBuffer.Points[k].Y, -k);
    }
    // A buffer that cannot grow loses the point and keeps the rest.
    PointBuffer.Count = PointBuffer.Capacity;
    // Count was set to Capacity above, so the next append has to allocate, and this setting makes
    // that allocation fail. It goes back to -1 straight after so that later allocations work.
    MemFailAfter = 0;
    EXPECT_EQ(PointBufferAppend(1, 1), 1);
    MemFailAfter = -1;
    EXPECT_EQ(PointBuffer.Count, 300);
    EXPECT_EQ(PointBuffer.Points[100].X, 100);
}

TEST_F(OutlineTest, CoveringRectanglesOfBoxes)
{
    // Right and bottom are one past the last pixel. For x from 10 to 15 the sides become 10 - 6 =
    // 4 and 15 + 6 + 1 = 22, while y from 20 to 40 is wide enough and gives 20 and 41.
    struct Case {
        int32_t X0, Y0, X1, Y1;
        OutlineRect Expected;
    } cases[] = {
        {10, 20, 15, 40, {4, 20, 22, 41}},    // 5 apart: widened by 6 a side, 18 wide
        {15, 40, 10, 20, {4, 20, 22, 41}},    // corners in any order
        {0, 0, 12, 12, {0, 0, 13, 13}},       // 12 apart is wide enough
        {5, 5, 5, 5, {-1, -1, 12, 12}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(OutlineBoundsRect(c.X0, c.Y0, c.X1, c.Y1), c.Expected)) << c.X0 << "," << c.Y0;
    // The rectangle outline's bounds reach 6 pixels above a box at least 6 high.
    EXPECT_TRUE(SameRect(OutlineBoundsRect(10, 20 - 6, 15, 40), (OutlineRect{4, 14, 22, 41})));
    OutlineRect grown = OutlineBoundsUnion({0, 0, 10, 10}, 20, 5, 40, 30);
    EXPECT_TRUE(SameRect(grown, (OutlineRect{0, 0, 41, 31})));
    OutlineRect around = {10, 10, 11, 11};
    // The margin is 8 on each side of (30, 2): the top becomes 2 - 8 = -6 and the right 30 + 8 + 1
    // = 39. Left stays 10, since 22 lies inside.
    OutlineBoundsGrow(&around, 30, 2, 8);
    EXPECT_TRUE(SameRect(around, (OutlineRect{10, -6, 39, 11})));
    const int32_t box[4] = {20, 20, 60, 50};
    // Here the far sides get 8 without the extra one: 60 + 8 = 68 and 50 + 8 = 58.
    OutlineBoundsAroundHandles(&around, box);
    EXPECT_TRUE(SameRect(around, (OutlineRect{10, -6, 68, 58})));
}

TEST_F(OutlineTest, TheZoomBandStandsOutsideItsCornersAndAlongTheEdge)
{
    // The band lies 2 pixels outside the sorted corners and is then held to the 200 by 100 area:
    // -20 - 2 becomes 0 and 300 + 2 becomes 200.
    struct Case {
        int32_t X0, Y0, X1, Y1;
        OutlineRect Expected;
    } cases[] = {
        {10, 10, 50, 40, {8, 8, 52, 42}},
        {50, 40, 10, 10, {8, 8, 52, 42}},
        {-20, 5, 300, 250, {0, 3, 200, 100}},   // dragged past the edge: drawn along it
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(XorZoomRectPlace(c.X0, c.Y0, c.X1, c.Y1, 200, 100), c.Expected)) << c.X0;
}

TEST_F(OutlineTest, PlacementOfTemplateAndDraggedPoints)
{
    // Template coordinates run from 0 at the second corner to 1000 at the first. Tx 250 between
    // 100 and 200 gives 200 - 25 = 175; with the corners swapped it gives 100 + 25 = 125.
    struct Case {
        int32_t Tx, Ty, X0, Y0, X1, Y1, X, Y;
    } cases[] = {
        {0, 0, 100, 50, 200, 150, 200, 150},
        {1000, 1000, 100, 50, 200, 150, 100, 50},
        {250, 500, 100, 50, 200, 150, 175, 100},
        {250, 500, 200, 50, 100, 150, 125, 100},  // dragged right to left: mirrored
    };
    for (const Case& c : cases) {
        OutlinePoint p = IShapeMapPoint(c.Tx, c.Ty, c.X0, c.Y0, c.X1, c.Y1);
        EXPECT_EQ(p.X, c.X) << c.Tx << " " << c.X0;
        EXPECT_EQ(p.Y, c.Y) << c.Ty << " " << c.Y0;
    }
    const int32_t start[4] = {10, 10, 20, 30}, box[4] = {100, 0, 140, 10};
    // The point keeps its share of the box: x is 100 + 5 * 40 / 10 = 120 and y is 0 + 10 * 10 / 20
    // = 5.
    OutlinePoint p = HandleDragMapPoint(15, 20, start, box);
    EXPECT_EQ(p.X, 120);
    EXPECT_EQ(p.Y, 5);
    const int32_t flat[4] = {10, 10, 10, 10};   // a start box of no size divides by 1
    p = HandleDragMapPoint(12, 13, flat, box);
    EXPECT_EQ(p.X, 180);
    EXPECT_EQ(p.Y, 30);
}

TEST_F(OutlineTest, AClosedStrokeShowsOneHandleFewerThanItsPoints)
{
    // Two strokes: a closed triangle, then an open two-point line.
    const int32_t xs[] = {0, 10, 5, 0, 50, 60};
    const int32_t ys[] = {0, 0, 9, 0, 50, 50};
    const int32_t strokes[] = {0, 1, 1, 1, 0, 1};
    int32_t start = 0, handles = 0;
    std::vector<int32_t> missing;
    for (int32_t k = 0; k < 6; k++) {
        // The call keeps the index of the current stroke's first point in start, so points must be
        // visited in order. Point 3 lies on point 0 and gets no handle.
        if (PointGetsHandle(xs, ys, k, strokes[k], &start))
            handles++;
        else
            missing.push_back(k);
    }
    EXPECT_EQ(handles, 5);
    EXPECT_EQ(missing, std::vector<int32_t>{3});
}

TEST_F(OutlineTest, BezierArmsJoinControlPoints)
{
    struct Case {
        int32_t I, From;   // -1: no arm
    } cases[] = {{2, 0}, {3, 1}, {4, -1}, {5, 1}, {6, 4}, {7, -1}, {8, 4}, {9, 7}, {11, 7}};
    for (const Case& c : cases) {
        // When no arm is reported the value left in from is ignored.
        int32_t from = -1;
        int arm = BezierArmFrom(c.I, &from);
        EXPECT_EQ(arm ? from : -1, c.From) << c.I;
    }
}

TEST_F(OutlineTest, EllipseBoxesAreSortedAndCutTowardZero)
{
    int32_t box[4], cx = 0, cy = 0;
    // The centre comes from the uncut corners: the cut ones would give (-4 + 20) / 2 = 8 for y,
    // not 7.
    EllipseBox(30.7, 20.2, 10.9, -4.5, box, &cx, &cy);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], -4);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 20);
    EXPECT_EQ(cx, 20);   // (10.9 + 30.7) / 2 = 20.8
    EXPECT_EQ(cy, 7);    // (-4.5 + 20.2) / 2 = 7.85
}

TEST_F(OutlineTest, ARefreshRendersTheRowsInsideTheClientArea)
{
    ViewRefreshPaint = RecordRefresh;
    ImageRecord* image = MakeViewImage(50, 40, "refresh");
    FakeWindow w = {};
    // Adding the frame sizes to the outer rectangle leaves a client area of 100 by 80, so its last
    // row is 79.
    w.Outer = {0, 0, 100 + FAKE_FRAME_WIDTH, 80 + FAKE_FRAME_HEIGHT};
    w.State = VIEWWIN_MDI_CHILD;
    w.Alive = 1;
    Fake.Windows.push_back(w);
    int32_t view = ViewTableAppend(FakeHandle(0));
    struct Case {
        // Both ends are rows to be painted: a request ending at 20 still paints row 20, while one
        // ending at 80 is held to 79.
        int32_t Y0, Y1, From, To;
    } cases[] = {{-30, 500, 0, 79}, {10, 20, 10, 20}, {0, 80, 0, 79}};
    EXPECT_EQ(ViewRefreshRegion(view, 0, 0, 100, 80), 1);   // no image yet
    ViewTable[view].Image = image;
    for (const Case& c : cases) {
        Calls.clear();
        EXPECT_EQ(ViewRefreshRegion(view, 0, c.Y0, 100, c.Y1), 0);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].View, view);
        EXPECT_EQ(Calls[0].Y0, c.From) << c.Y0;
        EXPECT_EQ(Calls[0].Y1, c.To) << c.Y1;
    }
    EXPECT_EQ(ViewRefreshRegion(view + 1, 0, 0, 1, 1), 1);
    ViewRefreshPaint = nullptr;   // nothing can show it
    EXPECT_EQ(ViewRefreshRegion(view, 0, 0, 100, 80), 1);
}
