// Points on the selection shape: the worked cases of each tool as tables of literal points,
// the outline lengths, and the directions of drawn strokes.
#include <cmath>
#include <gtest/gtest.h>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/labelalloc.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "ops/generators/shapepoints.h"
#include "tests/testutil.h"

namespace {

// Checks the points PointsOnSelectionShape lays along the outline of the active tool. Each test
// sets the tool, box, roundness or point lists in globals, makes the call, then checks the
// returned array and the global ShapePathLength. Points are in image units: x = pixel / width * 2
// - 1, and likewise for y, so the top-left corner is (-1, -1) and y grows downwards. The path
// length stays in pixels. The array belongs to the caller, so each test hands it to LabelFree.
const float Pi = 3.14159265359f;

class ShapePointsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        SelectionReset();
        FreeAreaPointLists();
        // No outline can measure -1, so a test that still finds it afterwards knows the call left
        // the length alone.
        ShapePathLength = -1.0f;
    }
    void TearDown() override
    {
        // Teardown runs in the reverse of setup, with the base fixture going last.
        FreeAreaPointLists();
        SelectionReset();
        QvTest::TearDown();
    }
    void Box(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        SelectionBox[BOX_LEFT] = l, SelectionBox[BOX_TOP] = t, SelectionBox[BOX_RIGHT] = r, SelectionBox[BOX_BOTTOM] = b;
    }
};

struct Expected {
    int32_t Index;
    float X, Y;
};

// The rows name only the points worth checking, in any order; each Index must lie within the
// array, as nothing here checks it. A failure inside this helper would report the helper's own
// line, so the caller passes its __LINE__ to identify the table.
void ExpectPoints(const ShapePoint* p, std::initializer_list<Expected> rows, int line)
{
    for (const Expected& e : rows) {
        EXPECT_NEAR(p[e.Index].X, e.X, 1e-5) << "point " << e.Index << " from line " << line;
        EXPECT_NEAR(p[e.Index].Y, e.Y, 1e-5) << "point " << e.Index << " from line " << line;
    }
}

TEST_F(ShapePointsTest, RectangleEdgesShareThePointsByLength)
{
    AreaToolMode = AREA_RECT;
    Box(10, 10, 50, 50);   // square: a quarter each, from the top-left corner clockwise
    ShapePoint* p = PointsOnSelectionShape(8, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    // Pixel 10 of 100 gives 10 / 100 * 2 - 1 = -0.8 and pixel 50 gives 0. Two points on a 40 pixel
    // edge lie 20 pixels, or 0.4, apart.
    ExpectPoints(p, {{0, -0.8f, -0.8f}, {1, -0.4f, -0.8f}, {2, 0.0f, -0.8f}, {3, 0.0f, -0.4f}, {4, 0.0f, 0.0f}, {5, -0.4f, 0.0f},
                     {6, -0.8f, 0.0f}, {7, -0.8f, -0.4f}},
                 __LINE__);
    // Right and bottom count as coordinates, with no extra pixel: 4 * (50 - 10) = 160.
    EXPECT_EQ(ShapePathLength, 160.0f);
    LabelFree(p);

    Box(0, 0, 80, 40);   // twice as wide as high: a third for each long edge, a sixth for each short
    p = PointsOnSelectionShape(12, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    // Four points on each long edge and two on each short one all step 20 pixels, so the corners
    // fall on points 0, 4, 6 and 10.
    ExpectPoints(p, {{0, -1.0f, -1.0f}, {4, 0.6f, -1.0f}, {6, 0.6f, -0.2f}, {10, -1.0f, -0.2f}, {11, -1.0f, -0.6f}}, __LINE__);
    EXPECT_EQ(ShapePathLength, 240.0f);
    LabelFree(p);
}

TEST_F(ShapePointsTest, RoundRectOfFullRoundnessIsACircleAndOfNoneTheRectangle)
{
    AreaToolMode = AREA_ROUNDRECT;
    Box(30, 30, 70, 70);   // centred on the image
    RoundRectPercent = 100;
    ShapePoint* p = PointsOnSelectionShape(64, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    for (int32_t i = 0; i < 64; i++) EXPECT_NEAR(hypotf(p[i].X, p[i].Y), 0.4f, 1e-5) << i;
    // The walk starts at the middle of the top-left arc, 45 degrees before the top. An eighth of
    // 64 points later, point 8 is at the top, and a further quarter turn brings point 24 to the
    // right.
    ExpectPoints(p, {{0, -0.4f * sinf(Pi / 4), -0.4f * sinf(Pi / 4)}, {8, 0.0f, -0.4f}, {24, 0.4f, 0.0f}}, __LINE__);
    LabelFree(p);

    RoundRectPercent = 0;
    p = PointsOnSelectionShape(8, 100.0f, 100.0f, 0);
    // The box stays as it was, so only the tool differs between the two calls. The comparison
    // below is exact, without a tolerance.
    AreaToolMode = AREA_RECT;
    ShapePoint* q = PointsOnSelectionShape(8, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p && q);
    for (int32_t i = 0; i < 8; i++) EXPECT_TRUE(p[i].X == q[i].X && p[i].Y == q[i].Y) << i;
    LabelFree(p);
    LabelFree(q);
}

TEST_F(ShapePointsTest, EntireWithEightPoints)
{
    AreaToolMode = AREA_ENTIRE;
    ShapePoint* p = PointsOnSelectionShape(8, 64.0f, 32.0f, 0);
    ASSERT_TRUE(p);
    ExpectPoints(p, {{0, -1, -1}, {1, 0, -1}, {2, 1, -1}, {3, 1, 0}, {4, 1, 1}, {5, 0, 1}, {6, 1, 1}, {7, -1, 0}}, __LINE__);
    // Twice the sum of the image's sides: 2 * (64 + 32) = 192.
    EXPECT_EQ(ShapePathLength, 192.0f);
    LabelFree(p);
}

TEST_F(ShapePointsTest, EllipseStartsRightAndMeasuresItsAxes)
{
    AreaToolMode = AREA_ELLIPSE;
    Box(0, 0, 40, 30);
    ShapePoint* p = PointsOnSelectionShape(4, 40.0f, 30.0f, 0);
    ASSERT_TRUE(p);
    // With y growing downwards, right, bottom, left, top is clockwise on the screen.
    ExpectPoints(p, {{0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {3, 0, -1}}, __LINE__);
    EXPECT_NEAR(ShapePathLength, Pi * 25.0f, 1e-3);
    LabelFree(p);
}

TEST_F(ShapePointsTest, FreehandStrokes)
{
    AreaToolMode = AREA_FREEHAND;
    struct Stroke {
        int32_t X0, X1;
        float Angle;
    };
    // The same line is drawn rightwards, then leftwards. The positions alone would not prove the
    // direction, so the angles, in radians, must differ by half a turn.
    for (const Stroke& s : {Stroke{10, 90, 3 * Pi / 2}, Stroke{90, 10, Pi / 2}}) {
        // Without this the second stroke would be added to the points of the first.
        FreeAreaPointLists();
        for (int32_t k = 0; k <= 4; k++) AddImagePoint(s.X0 + (s.X1 - s.X0) * k / 4, 50, 1);
        ShapePoint* p = PointsOnSelectionShape(5, 100.0f, 100.0f, 0);
        ASSERT_TRUE(p);
        EXPECT_NEAR(ShapePathLength, 80.0f, 1e-4);
        for (int32_t i = 0; i < 5; i++) {
            EXPECT_NEAR(p[i].Angle, s.Angle, 1e-5) << i;
            EXPECT_NEAR(p[i].Y, 0.0f, 1e-6);
        }
        // even steps of a fifth of the stroke, the last one step before its end
        EXPECT_NEAR(p[0].X, (s.X0 / 100.0f) * 2 - 1, 1e-5);
        // For the rightward stroke this is pixel 10 + 80 * 0.8 = 74, so x = 0.48; the leftward one
        // ends at pixel 26, x = -0.48.
        EXPECT_NEAR(p[4].X, ((s.X0 + (s.X1 - s.X0) * 0.8f) / 100.0f) * 2 - 1, 1e-5);
        LabelFree(p);
    }

    FreeAreaPointLists();   // two points: nothing to walk, length 0
    AddImagePoint(5, 5, 1);
    AddImagePoint(60, 60, 1);
    ShapePoint* p = PointsOnSelectionShape(6, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    for (int32_t i = 0; i < 6; i++) EXPECT_TRUE(p[i].X == 0 && p[i].Y == 0 && p[i].Angle == 0) << i;
    EXPECT_EQ(ShapePathLength, 0.0f);
    LabelFree(p);

    FreeAreaPointLists();   // no points: all zero, length unchanged
    // A value that neither the setup nor the case above leaves behind, so finding it again shows
    // that the call wrote no length.
    ShapePathLength = 7.0f;
    p = PointsOnSelectionShape(3, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(ShapePathLength, 7.0f);
    LabelFree(p);
}

TEST_F(ShapePointsTest, SpiralAndRefusals)
{
    AreaToolMode = AREA_RECT;
    ShapePoint* p = PointsOnSelectionShape(1, 100.0f, 100.0f, SHAPE_POINTS_SPIRAL);
    ASSERT_TRUE(p);
    ExpectPoints(p, {{0, 1, 0}}, __LINE__);
    // The spiral does not measure a path, so the value from SetUp remains.
    EXPECT_EQ(ShapePathLength, -1.0f);
    LabelFree(p);
    // A count of zero or less yields no array, with or without the spiral flag, so there is
    // nothing to free.
    EXPECT_EQ(PointsOnSelectionShape(0, 100.0f, 100.0f, 0), nullptr);
    EXPECT_EQ(PointsOnSelectionShape(-3, 100.0f, 100.0f, SHAPE_POINTS_SPIRAL), nullptr);

    AreaToolMode = AREA_WAND;   // tools without an outline leave every point at the origin
    p = PointsOnSelectionShape(4, 100.0f, 100.0f, 0);
    ASSERT_TRUE(p);
    for (int32_t i = 0; i < 4; i++) EXPECT_TRUE(p[i].X == 0 && p[i].Y == 0) << i;
    EXPECT_EQ(ShapePathLength, -1.0f);
    LabelFree(p);
}

}   // namespace
