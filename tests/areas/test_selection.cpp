// The road from a finished shape to the mask in a view that shows its image one to one: the
// keys' and the Area Tools' merges, Exclude, the widened box of the resizing operations, the
// feathered default, Redo on another size, the masking step before an operation, and the
// projection back into the view.
#include <algorithm>

#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "display/outline.h"
#include "opframework/opstate.h"
#include "services/progress.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "tests/areas/areatest.h"

namespace {

class SelectionTest : public AreaTest {
protected:
    int32_t View = -1;
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaAntialias = 0;
        Feathering = 0;
        View = AddView(60, 40);
    }
    // A box shape dragged in the view and finished there.
    void Finish(int32_t mode, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t code = 0)
    {
        AreaToolMode = (int16_t)mode;
        WindowBox[BOX_LEFT] = l, WindowBox[BOX_TOP] = t, WindowBox[BOX_RIGHT] = r, WindowBox[BOX_BOTTOM] = b;
        WindowCentre[0] = (l + r) / 2, WindowCentre[1] = (t + b) / 2;
        SelectionCombineCode = code;
        ASSERT_EQ(FinishAreaShape(ViewWindow(View), View), 0);
    }
    Plane Alone(int32_t mode, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        SelectionFreeMasks();
        Finish(mode, l, t, r, b);
        return MaskPlane();
    }
};

int32_t Count(const Plane& p, uint8_t value)
{
    return (int32_t)std::count(p.Bytes.begin(), p.Bytes.end(), value);
}

}  // namespace

TEST_F(SelectionTest, KeysMergeANewShapeWithTheSelectionBefore)
{
    Plane ellipse = Alone(AREA_ELLIPSE, 8, 8, 40, 32);
    Plane rect = Alone(AREA_RECT, 30, 4, 55, 36);
    struct Case {
        uint16_t Code;
        uint8_t (*Expected)(uint8_t n, uint8_t p);
    } cases[] = {
        {COMBINE_MAXIMUM, [](uint8_t n, uint8_t p) { return std::max(n, p); }},
        {COMBINE_SUBTRACT, [](uint8_t n, uint8_t p) { return n ? (uint8_t)std::min(255 - n, (int)p) : p; }},
        {COMBINE_MINIMUM, [](uint8_t n, uint8_t p) { return std::min(n, p); }},
    };
    for (const Case& c : cases) {
        SelectionFreeMasks();
        Finish(AREA_ELLIPSE, 8, 8, 40, 32);
        Finish(AREA_RECT, 30, 4, 55, 36, c.Code);
        Plane merged = MaskPlane();
        for (size_t i = 0; i < merged.Bytes.size(); i++)
            ASSERT_EQ(merged.Bytes[i], c.Expected(rect.Bytes[i], ellipse.Bytes[i])) << c.Code << " at " << i;
        EXPECT_EQ(BoxFromMask, 1);
    }
    // Complement on the Area Tools clears the overlap and keeps both other parts.
    SelectionFreeMasks();
    Finish(AREA_ELLIPSE, 8, 8, 40, 32);
    SelectionCombineMode = MODIFY_COMPLEMENT;
    Finish(AREA_RECT, 30, 4, 55, 36);
    Plane complement = MaskPlane();
    EXPECT_EQ(complement.At(35, 20), 0);
    EXPECT_EQ(complement.At(20, 20), 255);
    EXPECT_EQ(complement.At(50, 20), 255);
    // Disjoint shapes kept only where both are: empty, and the box stays the new shape's.
    SelectionCombineMode = 0;
    SelectionFreeMasks();
    Finish(AREA_RECT, 2, 2, 10, 10);
    Finish(AREA_RECT, 30, 20, 50, 30, COMBINE_MINIMUM);
    EXPECT_EQ(Count(MaskPlane(), 0), 60 * 40);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 30);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 30);
}

// The area built again (as the op bar does for the operation chosen) is the one drawn, for
// every way of combining a shape with the area before it: the shape combines with that area
// again, not with the combined result.
TEST_F(SelectionTest, ACombinedAreaBuiltAgainIsTheSame)
{
    const uint16_t codes[] = {COMBINE_MAXIMUM, COMBINE_SUBTRACT, COMBINE_MINIMUM, COMBINE_COMPLEMENT};
    for (uint16_t code : codes) {
        SelectionFreeMasks();
        Finish(AREA_ELLIPSE, 8, 8, 40, 32);
        Finish(AREA_RECT, 30, 4, 55, 36, code);
        const Plane drawn = MaskPlane();
        for (int again = 1; again <= 2; again++) {
            ASSERT_EQ(RebuildAreaSelection(ViewWindow(View), View), 0);
            EXPECT_TRUE(MaskPlane().Bytes == drawn.Bytes) << "code " << code << ", built again " << again << " times";
        }
    }
}

// An area is its picture's: another picture finds nothing selected, and a run there sets it
// aside and gives it back whole. Once its picture is destroyed, here or while set aside, it
// is no open picture's, its mask kept.
TEST_F(SelectionTest, AnAreaBelongsToThePictureItWasDrawnOn)
{
    int32_t other = AddView(60, 40);
    Finish(AREA_RECT, 10, 10, 20, 20);
    const Plane drawn = MaskPlane();
    ImageRecord* mine = ViewImage(View);
    ImageRecord* theirs = ViewImage(other);
    EXPECT_EQ(NothingSelected(mine), 0);
    EXPECT_EQ(NothingSelected(theirs), 1);
    EXPECT_EQ(AreaOfAnotherPicture(mine), 0);
    EXPECT_EQ(AreaOfAnotherPicture(theirs), 1);
    SelectionAside aside;
    EXPECT_EQ(SelectionSetAsideFrom(&aside, mine), 0);
    ASSERT_EQ(SelectionSetAsideFrom(&aside, theirs), 1);
    EXPECT_EQ(SelectionMaskHandle, 0u);
    SelectionPutBack(&aside);
    EXPECT_TRUE(MaskPlane().Bytes == drawn.Bytes);
    EXPECT_EQ(NothingSelected(mine), 0);

    // Destroyed while set aside (a run's picture replaced it), and while current.
    for (int setAside : {1, 0}) {
        Finish(AREA_RECT, 10, 10, 20, 20);
        SelectionAside kept;
        if (setAside) SelectionSetAside(&kept);
        SelectionForgetImage(theirs);   // another picture's end changes nothing
        SelectionForgetImage(mine);
        if (setAside) SelectionPutBack(&kept);
        EXPECT_TRUE(MaskPlane().Bytes == drawn.Bytes) << setAside;
        EXPECT_EQ(NothingSelected(mine), 1) << setAside;
        EXPECT_EQ(NothingSelected(theirs), 1) << setAside;
        // A shape drawn again makes it the picture's.
        Finish(AREA_RECT, 10, 10, 20, 20);
        EXPECT_EQ(NothingSelected(mine), 0) << setAside;
    }
}

// Clear area selection leaves a mask that stands for no area; a shape drawn into it, or the
// area before it brought back by Undo last selection, is an area of its picture all the same:
// another picture's run sets it aside and gives it back.
TEST_F(SelectionTest, AShapeDrawnAfterClearIsAnAreaOfItsPicture)
{
    int32_t other = AddView(60, 40);
    ImageRecord* mine = ViewImage(View);
    ImageRecord* theirs = ViewImage(other);
    Finish(AREA_RECT, 10, 10, 20, 20);
    const Plane rect = MaskPlane();
    MaskViewIndex = View;
    ASSERT_EQ(AreaSelectAll(), 0);
    EXPECT_EQ(NothingSelected(mine), 1);
    EXPECT_EQ(AreaOfAnotherPicture(theirs), 0);
    ASSERT_EQ(SwapWithPreviousMask(), 0);
    EXPECT_TRUE(MaskPlane().Bytes == rect.Bytes);
    EXPECT_EQ(AreaOfAnotherPicture(theirs), 1) << "the area brought back";
    ASSERT_EQ(AreaSelectAll(), 0);
    Finish(AREA_ELLIPSE, 8, 8, 40, 32);
    const Plane drawn = MaskPlane();
    EXPECT_EQ(NothingSelected(mine), 0);
    EXPECT_EQ(NothingSelected(theirs), 1);
    EXPECT_EQ(AreaOfAnotherPicture(theirs), 1);
    SelectionAside aside;
    ASSERT_EQ(SelectionSetAsideFrom(&aside, theirs), 1);
    SelectionPutBack(&aside);
    EXPECT_TRUE(MaskPlane().Bytes == drawn.Bytes);
    EXPECT_EQ(NothingSelected(mine), 0);
}

TEST_F(SelectionTest, ExcludeSelectsEverythingButTheShape)
{
    ExcludeArea = 1;
    Finish(AREA_RECT, 10, 10, 20, 20);
    Plane p = MaskPlane();
    EXPECT_EQ(p.At(15, 15), 0);
    EXPECT_EQ(p.At(0, 0), 255);
    EXPECT_EQ(Count(p, 0), 11 * 11);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 0);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 59);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 39);
}

TEST_F(SelectionTest, ResizingOperationsGetABoxOnePixelLarger)
{
    const int32_t ops[] = {3171, 3173, 3174, 3150};
    for (int32_t op : ops) {
        CurrentOpId = op;
        WorkMethod = 1;
        AreaToolMode = AREA_RECT;
        WindowBox[BOX_LEFT] = 10, WindowBox[BOX_TOP] = 12, WindowBox[BOX_RIGHT] = 30, WindowBox[BOX_BOTTOM] = 25;
        WindowCentre[0] = 20, WindowCentre[1] = 18;
        SelectionCombineCode = 0;
        EXPECT_EQ(StartAreaSelection(ViewWindow(View), View, 0), 0);
        int32_t wider = op == 3150 ? 0 : 1;
        EXPECT_EQ(SelectionBox[BOX_LEFT], 10 - wider) << op;
        EXPECT_EQ(SelectionBox[BOX_BOTTOM], 25 + wider) << op;
        EXPECT_EQ(ViewOperationBusy, 0);   // Draw First frees the views at once
        EXPECT_EQ(ActiveViewIndex, View);
    }
    CurrentOpId = 0;
    WorkMethod = 0;
}

TEST_F(SelectionTest, TheDefaultSelectionHasSoftEdges)
{
    AreaAntialias = 1;
    Feathering = 15;
    Finish(AREA_ELLIPSE, 8, 8, 40, 32);
    Plane p = MaskPlane();
    int32_t soft = 0;
    for (uint8_t v : p.Bytes) soft += v != 0 && v != 255;
    EXPECT_GT(soft, 40);
    EXPECT_EQ(p.At(24, 20), 255);
    EXPECT_EQ(ActionImage, ViewImage(View));
}

TEST_F(SelectionTest, RedoCarriesTheSelectionToAnotherSize)
{
    Finish(AREA_RECT, 10, 5, 29, 19);
    int32_t big = AddView(120, 80);
    AreaToolMode = AREA_REDO;
    ASSERT_EQ(FinishAreaShape(ViewWindow(big), big), 0);
    EXPECT_EQ(MaskWidth, 120);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 10 * 119 / 59);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 29 * 119 / 59);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 19 * 79 / 39);
    Plane p = MaskPlane();
    EXPECT_EQ(p.At(40, 20), 255);
    EXPECT_EQ(p.At(10, 20), 0);
    // A feathered rectangle's soft edge goes along: the box stays the rectangle's, and the
    // region the operations cover still holds every byte the mask selects.
    SelectionFreeMasks();
    Feathering = 40;
    Finish(AREA_RECT, 10, 5, 29, 19);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 10);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 19);
    AreaToolMode = AREA_REDO;
    ASSERT_EQ(FinishAreaShape(ViewWindow(big), big), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 10 * 119 / 59);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 19 * 79 / 39);
    p = MaskPlane();
    const int32_t* box = SelectionBox;
    const int32_t* reach = MaskReach;
    int32_t uncovered = 0, beyond = 0;
    for (int32_t y = 0; y < 80; y++)
        for (int32_t x = 0; x < 120; x++) {
            if (!p.At(x, y)) continue;
            beyond += x < box[BOX_LEFT] || x > box[BOX_RIGHT] || y < box[BOX_TOP] || y > box[BOX_BOTTOM];
            uncovered += x < box[BOX_LEFT] - reach[BOX_LEFT] || x > box[BOX_RIGHT] + reach[BOX_RIGHT] ||
                         y < box[BOX_TOP] - reach[BOX_TOP] || y > box[BOX_BOTTOM] + reach[BOX_BOTTOM];
        }
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(uncovered, 0);
}

TEST_F(SelectionTest, TheMaskingStep)
{
    // No image in the view: 1, with the progress report closed again.
    EXPECT_EQ(SelectionNeverMasked, 1);
    EXPECT_EQ(ApplySelectionMask(nullptr, 7), 1);
    EXPECT_EQ(ProgressState.LevelCount, 0);
    // Draw First with no mask: the whole image.
    WorkMethod = 1;
    ASSERT_EQ(ApplySelectionMask(ViewWindow(View), View), 0);
    EXPECT_EQ(SelectionNeverMasked, 0);
    EXPECT_EQ(Count(MaskPlane(), 255), 60 * 40);
    EXPECT_EQ(PreviousMaskWidth, 60);
    // A stored selection's mode serves one pass; the user's tool comes back.
    AreaToolMode = AREA_POLYGON;
    LastBuiltMode = AREA_RECT;
    SelectionFromRecord = 1;
    SelectionCentre[0] = 30, SelectionCentre[1] = 20, SelectionRadii[0] = 10, SelectionRadii[1] = 5;
    SelectionBox[BOX_LEFT] = 20, SelectionBox[BOX_TOP] = 15, SelectionBox[BOX_RIGHT] = 39, SelectionBox[BOX_BOTTOM] = 25;
    ASSERT_EQ(ApplySelectionMask(ViewWindow(View), View), 0);
    EXPECT_EQ(SelectionFromRecord, 0);
    EXPECT_EQ(AreaToolMode, AREA_POLYGON);
    EXPECT_EQ(LastBuiltMode, AREA_RECT);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 20);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 39);   // an even-sized box keeps its last column
    EXPECT_EQ(WindowBox[BOX_RIGHT], 39);
    // Made on an image half the size: the box is carried along.
    SelectionFromRecord = 1;
    LastBuiltMode = AREA_RECT;
    int32_t big = AddView(120, 80);
    ASSERT_EQ(ApplySelectionMask(ViewWindow(big), big), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 40);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 78);
    EXPECT_EQ(SelectionCentre[0], 60);
    WorkMethod = 0;
}

TEST_F(SelectionTest, PointAndCurveShapesGoFromTheWindowToTheImage)
{
    AreaToolMode = AREA_POLYGON;
    ShapePoints.Count = 0;
    const int32_t pts[5][2] = {{5, 5}, {50, 8}, {40, 35}, {8, 30}, {5, 5}};
    for (int i = 0; i < 5; i++) AddWindowPoint(pts[i][0], pts[i][1], i ? 255 : 0);
    ASSERT_EQ(FinishAreaShape(ViewWindow(View), View), 0);
    EXPECT_EQ(ImagePointList.Count, 5);
    EXPECT_EQ(WindowBox[BOX_RIGHT], 50);
    EXPECT_EQ(DragStartBox[BOX_BOTTOM], 35);
    EXPECT_EQ(MaskPlane().At(25, 20), 255);
    EXPECT_EQ(MaskPlane().At(55, 38), 0);
    // A closed spline through four control points.
    AreaToolMode = AREA_SPLINE;
    CurvePoints.Count = 0;
    AddControlPoint(10, 10, 0), AddControlPoint(50, 10, 255), AddControlPoint(50, 30, 255), AddControlPoint(10, 30, 255);
    ASSERT_EQ(FinishAreaShape(ViewWindow(View), View), 0);
    EXPECT_EQ(ImageControlPoints.Count, 4);
    EXPECT_GT(ImagePointList.Count, 30);
    EXPECT_EQ(MaskPlane().At(30, 20), 255);
    // An I-shape: the template's thousandths in the dragged frame, mirrored as the frame runs.
    AreaToolMode = AREA_ISHAPE;
    IShapeTemplate.Count = 0;
    const char* const names[3] = {"xshape", "yshape", "mshape"};
    const int32_t tri[4][3] = {{500, 0, 0}, {0, 1000, 255}, {1000, 1000, 255}, {500, 0, 255}};
    for (const auto& p : tri) PointListAppend(&IShapeTemplate, names, p[0], p[1], p[2]);
    ShapeFrame[BOX_LEFT] = 10, ShapeFrame[BOX_TOP] = 5, ShapeFrame[BOX_RIGHT] = 50, ShapeFrame[BOX_BOTTOM] = 35;
    ASSERT_EQ(FinishAreaShape(ViewWindow(View), View), 0);
    ASSERT_EQ(ImagePointList.Count, 4);
    EXPECT_EQ(ImagePointList.X[0], 30);
    EXPECT_EQ(ImagePointList.Y[0], 35);
    EXPECT_EQ(ImagePointList.X[1], 50);
    EXPECT_EQ(ImagePointList.Y[1], 5);
    EXPECT_EQ(MaskPlane().At(30, 20), 255);
}

TEST_F(SelectionTest, ProjectingTheSelectionBackIntoAView)
{
    EXPECT_EQ(SelectionToWindowPoints(nullptr), 1);
    Finish(AREA_RECT, 10, 5, 29, 19);
    WindowBox[BOX_LEFT] = 0;
    ASSERT_EQ(SelectionToWindowPoints(ViewWindow(View)), 0);
    EXPECT_EQ(ShapeFrame[BOX_LEFT], 10);
    EXPECT_EQ(ShapeFrame[BOX_BOTTOM], 19);
    EXPECT_EQ(WindowBox[BOX_LEFT], 10);
    AreaToolMode = AREA_NUMRECT;
    ASSERT_EQ(SelectionToWindowPoints(ViewWindow(View)), 0);
    EXPECT_EQ(NumRect[BOX_RIGHT], 29);
    // Curve modes without control points take them from the image points.
    AreaToolMode = AREA_POLYARC;
    ImagePointList.Count = 0;
    AddImagePoint(1, 1, 0), AddImagePoint(20, 30, 255), AddImagePoint(40, 1, 255);
    ImageControlPoints.Count = 0;
    ASSERT_EQ(SelectionToWindowPoints(ViewWindow(View)), 0);
    EXPECT_EQ(CurvePoints.Count, 3);
    EXPECT_EQ(ShapePoints.Count, 42);
}
