// Point lists (growth, the straight-run extension, the shape kept between frames), the tracing
// of a mask's outline into chains, and the tracker's picking of handles and points.
#include <vector>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "tests/areas/areatest.h"

namespace {

class PointListTest : public AreaTest {};

struct Pt {
    int32_t X, Y, Flag;
    bool operator==(const Pt& o) const { return X == o.X && Y == o.Y && Flag == o.Flag; }
};

std::vector<Pt> Points(const OutlinePointList& l)
{
    std::vector<Pt> out;
    for (int32_t i = 0; i < l.Count; i++) out.push_back({l.X[i], l.Y[i], l.Stroke[i]});
    return out;
}

std::vector<Pt> Trace(const Plane& p)
{
    TraceMaskChains(p.Bytes.data(), p.Width, p.Height, 0, 0, p.Width - 1, p.Height - 1);
    return Points(ImagePointList);
}

int32_t Chains(const std::vector<Pt>& points)
{
    int32_t n = 0;
    for (const Pt& p : points) n += p.Flag == 0;
    return n;
}

void SetWindowPoints(const std::vector<Pt>& points)
{
    ShapePoints.Count = 0;
    for (const Pt& p : points) AddWindowPoint(p.X, p.Y, p.Flag);
}

}  // namespace

TEST_F(PointListTest, ListsGrowToTwiceTheirCapacityAndKeepTheirPoints)
{
    for (int32_t i = 0; i < 256; i++) ASSERT_EQ(AddImagePoint(i, -i, i & 1), i + 1);
    EXPECT_EQ(ImagePointList.Capacity, 256);
    EXPECT_EQ(AddImagePoint(256, -256, 255), 257);
    EXPECT_EQ(ImagePointList.Capacity, 768);
    EXPECT_EQ(MemSizeOf(ImagePointList.X), 768u * 4);
    for (int32_t i = 0; i < 257; i++) ASSERT_EQ(ImagePointList.X[i], i);
    // No memory: the point is dropped and the list keeps its points.
    ImagePointList.Count = 768;
    MemFailAfter = 0;
    EXPECT_EQ(AddImagePoint(1, 2, 3), 768);
    MemFailAfter = -1;
    EXPECT_EQ(ImagePointList.Capacity, 768);
    EXPECT_EQ(ImagePointList.X[100], 100);
    FreeAreaPointLists();
    EXPECT_EQ(ImagePointList.Count, 0);
    EXPECT_EQ(ImagePointList.X, nullptr);
}

TEST_F(PointListTest, StraightRunsExtendTheirLastPoint)
{
    AddOrExtendImagePoint(1, 1, 0);
    AddOrExtendImagePoint(2, 1, 255);
    AddOrExtendImagePoint(3, 1, 255);
    EXPECT_EQ(Points(ImagePointList), (std::vector<Pt>{{1, 1, 0}, {3, 1, 255}}));
}

TEST_F(PointListTest, TheKeptShapeBlendsTowardTheCurrentOne)
{
    EXPECT_EQ(InterpolateKeptShape(5, 0, 10), 1);   // nothing kept
    for (int32_t i = 0; i < 4; i++) AddImagePoint(i * 10, 0, i ? 255 : 0);
    ASSERT_EQ(KeepShapeForInterpolation(), 0);
    ImagePointList.Count = 0;
    for (int32_t i = 0; i < 4; i++) AddImagePoint(i * 10 + 20, 40, 255);
    ASSERT_EQ(InterpolateKeptShape(5, 0, 10), 0);
    EXPECT_EQ(Points(ImagePointList), (std::vector<Pt>{{10, 20, 255}, {20, 20, 255}, {30, 20, 255}, {40, 20, 255}}));
    EXPECT_EQ(KeptShape, nullptr);
    // One kept point: every current point moves toward it (never toward point -1).
    ImagePointList.Count = 0;
    AddImagePoint(100, 100, 0);
    ASSERT_EQ(KeepShapeForInterpolation(), 0);
    ImagePointList.Count = 0;
    for (int32_t i = 0; i < 5; i++) AddImagePoint(0, i * 10, 255);
    ASSERT_EQ(InterpolateKeptShape(1, 0, 2), 0);
    for (int32_t i = 0; i < 5; i++) {
        EXPECT_EQ(ImagePointList.X[i], 50) << i;
        EXPECT_EQ(ImagePointList.Y[i], (100 + i * 10) / 2) << i;
    }
    // An empty list keeps nothing.
    ImagePointList.Count = 0;
    EXPECT_EQ(KeepShapeForInterpolation(), 0);
    EXPECT_EQ(KeptShape, nullptr);
}

TEST_F(PointListTest, TracedChains)
{
    // A filled rectangle: one chain through its corners, back to the start.
    Plane rect = MakePlane(20, 15);
    for (int32_t y = 3; y <= 9; y++)
        for (int32_t x = 4; x <= 12; x++) rect.Ref(x, y) = 255;
    EXPECT_EQ(Trace(rect), (std::vector<Pt>{{4, 3, 0}, {12, 3, 255}, {12, 9, 255}, {4, 9, 255}, {4, 3, 255}}));
    // Two blobs touching only at a corner stay two chains.
    Plane touching = MakePlane(12, 12);
    for (int32_t y = 1; y <= 4; y++)
        for (int32_t x = 1; x <= 4; x++) touching.Ref(x, y) = touching.Ref(x + 4, y + 4) = 255;
    std::vector<Pt> two = Trace(touching);
    EXPECT_EQ(Chains(two), 2);
    EXPECT_EQ(two[0], (Pt{1, 1, 0}));
    // A diagonal step needs an orthogonal neighbour: a staircase is followed through its
    // diagonal steps, while a bare diagonal is pixels touching at corners, one chain each.
    Plane stairs = MakePlane(10, 10);
    for (int32_t i = 2; i < 7; i++) stairs.Ref(i, i) = stairs.Ref(i + 1, i) = 255;
    std::vector<Pt> steps = Trace(stairs);
    EXPECT_EQ(steps, (std::vector<Pt>{{2, 2, 0}, {6, 6, 255}, {6, 5, 255}, {7, 6, 255}, {3, 2, 255}, {2, 2, 255}}));
    Plane diagonal = MakePlane(10, 10);
    for (int32_t i = 2; i < 8; i++) diagonal.Ref(i, i) = 255;
    EXPECT_EQ(Chains(Trace(diagonal)), 6);
    // A shape on the image's border is traced along the border.
    Plane border = MakePlane(8, 6, 255);
    EXPECT_EQ(Trace(border), (std::vector<Pt>{{0, 0, 0}, {7, 0, 255}, {7, 5, 255}, {0, 5, 255}, {0, 0, 255}}));
}

TEST_F(PointListTest, TracingTheMaskRebuildsTheWindowList)
{
    int32_t view = AddView(20, 15);
    Plane rect = MakePlane(20, 15);
    for (int32_t y = 3; y <= 9; y++)
        for (int32_t x = 4; x <= 12; x++) rect.Ref(x, y) = 255;
    SetMask(rect);
    SelectionBox[BOX_LEFT] = 4, SelectionBox[BOX_TOP] = 3, SelectionBox[BOX_RIGHT] = 12, SelectionBox[BOX_BOTTOM] = 9;
    ASSERT_EQ(TraceMaskOutline(ViewImage(view), ViewWindow(view)), 0);
    EXPECT_EQ(Points(ShapePoints), Points(ImagePointList));
    EXPECT_EQ(ShapePoints.Count, 5);
    // No window, or no mask: nothing changes.
    EXPECT_EQ(TraceMaskOutline(ViewImage(view), nullptr), 1);
    SelectionFreeMasks();
    EXPECT_EQ(TraceMaskOutline(ViewImage(view), ViewWindow(view)), 1);
    EXPECT_EQ(ShapePoints.Count, 5);
}

TEST_F(PointListTest, HandlesArePickedWithinFourPixels)
{
    int32_t view = AddView(200, 200);
    WindowBox[BOX_LEFT] = 10, WindowBox[BOX_TOP] = 20, WindowBox[BOX_RIGHT] = 110, WindowBox[BOX_BOTTOM] = 80;
    WindowCentre[0] = 60, WindowCentre[1] = 50;
    struct Case {
        int32_t X, Y, Handle;
    } cases[] = {{13, 23, 1}, {60, 17, 2}, {107, 22, 3}, {10, 50, 4}, {61, 49, 5}, {112, 52, 6},
                 {9, 80, 7},  {60, 83, 8}, {110, 80, 9}, {14, 20, -1}, {10, 35, 0}};
    for (const Case& c : cases) {
        EditHandle = -1;
        HitTestEditFrame(c.X, c.Y, ViewWindow(view));
        EXPECT_EQ(EditHandle, c.Handle) << c.X << "," << c.Y;
    }
    // Near no column: unchanged, unless the centre has left the window.
    EditHandle = 3;
    HitTestEditFrame(40, 40, ViewWindow(view));
    EXPECT_EQ(EditHandle, 3);
    WindowCentre[0] = 300;
    HitTestEditFrame(40, 40, ViewWindow(view));
    EXPECT_EQ(EditHandle, 5);
}

TEST_F(PointListTest, MovingHandles)
{
    WindowBox[BOX_LEFT] = 10, WindowBox[BOX_TOP] = 20, WindowBox[BOX_RIGHT] = 110, WindowBox[BOX_BOTTOM] = 80;
    WindowCentre[0] = 60, WindowCentre[1] = 50;
    EditHandle = 1;
    MoveEditHandle(0, 0);
    EXPECT_EQ(WindowBox[BOX_LEFT], 0);
    EXPECT_EQ(WindowBox[BOX_TOP], 0);
    EXPECT_EQ(WindowCentre[0], 55);
    EXPECT_EQ(WindowCentre[1], 40);
    EditHandle = 6;
    MoveEditHandle(120, 999);
    EXPECT_EQ(WindowBox[BOX_RIGHT], 120);
    EXPECT_EQ(WindowBox[BOX_BOTTOM], 80);
    EditHandle = 5;
    MoveEditHandle(70, 50);
    EXPECT_EQ(WindowBox[BOX_LEFT], 10);
    EXPECT_EQ(WindowBox[BOX_RIGHT], 130);
    EXPECT_EQ(WindowBox[BOX_TOP], 10);
    EXPECT_EQ(WindowCentre[0], 70);
}

TEST_F(PointListTest, PointsArePickedWithTheirPartners)
{
    // Two pieces: 0-1-2-3 closed back on 0, and 4-5.
    SetWindowPoints({{10, 10, 0}, {50, 10, 255}, {50, 50, 255}, {10, 10, 255}, {100, 100, 0}, {120, 100, 255}});
    struct Case {
        int32_t X, Y, Handle, Partner;
    } cases[] = {{11, 12, 1, 4}, {49, 11, 2, 0}, {101, 99, 5, 6}, {121, 100, 6, 5}, {30, 30, 0, 0}};
    for (const Case& c : cases) {
        EditHandle = 0;
        HitTestWindowPoint(c.X, c.Y);
        EXPECT_EQ(EditHandle, c.Handle) << c.X;
        EXPECT_EQ(EditPartner, c.Partner) << c.X;
    }
    // Control points of a Bezier: an anchor closing on the first point.
    CurvePoints.Count = 0;
    const Pt bezier[] = {{0, 0, 0}, {40, 0, 255}, {10, 5, 255}, {30, 5, 255}, {0, 0, 255}};
    for (const Pt& p : bezier) AddControlPoint(p.X, p.Y, p.Flag);
    AreaToolMode = AREA_BEZIER;
    HitTestControlPoint(1, 1);
    EXPECT_EQ(EditHandle, 1);
    EXPECT_EQ(EditPartner, 5);
    HitTestControlPoint(0, 2);   // the first point is found first
    EXPECT_EQ(EditHandle, 1);
    AreaToolMode = AREA_SPLINE;
    HitTestControlPoint(31, 4);
    EXPECT_EQ(EditHandle, 4);
    EXPECT_EQ(EditPartner, 0);
}
