// Area objects: the snapshot, the free of cell markers, the in-between object of two keys and
// the blend of two masks span by span.
#include <cstring>

#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "services/shellstate.h"
#include "tests/areas/areatest.h"

namespace {

// The tests set the selection, mask and time-line globals, call the area-object code, then check
// the object it returns and the globals it changed. Snapshots are taken from those globals by
// CreateAreaObject, while the in-between test fills two key objects by hand and asks for frames
// between them. Keys that cannot be blended field by field give back the first key and leave
// MaskBlendPending at 1. The last test fills in MaskBlendState and SelectionBox itself and blends
// two planes directly.
class AreaObjectTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaAntialias = 0;
        Feathering = 0;
    }
};

// Two keys made here differ only in the arguments, so a blend of them shows just what the test
// passed. The caller frees the object with FreeAreaObject.
AreaObject* Object(int32_t mode, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t l, int32_t t, int32_t r,
                   int32_t b)
{
    AreaObject* o = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    o->RecordKind = 3, o->Mode = (uint16_t)mode, o->Width = w, o->Height = h;
    o->CentreX = cx, o->CentreY = cy, o->Left = l, o->Top = t, o->Right = r, o->Bottom = b;
    o->TranLevel = 255, o->TranGrow = 100, o->Interpolate = 1, o->Roundness = 50;
    o->MagX = o->MagY = 1.0f;
    return o;
}

}  // namespace

TEST_F(AreaObjectTest, SnapshotAndFree)
{
    // Values 0 to 10 stand in a cell as markers, not addresses, so the free must return 0 without
    // reading through them; null is the 0 case.
    for (uintptr_t marker = 0; marker <= 10; marker++) EXPECT_EQ(FreeAreaObject((AreaObject*)marker), 0);
    MaskWidth = 640, MaskHeight = 480;
    SelectionCentre[0] = 320, SelectionCentre[1] = 240, SelectionRadii[0] = 100, SelectionRadii[1] = 50;
    SelectionBox[BOX_LEFT] = 1, SelectionBox[BOX_TOP] = 2, SelectionBox[BOX_RIGHT] = 3, SelectionBox[BOX_BOTTOM] = 4;
    KeyMode = 2;
    SelectionCombineMode = 3;
    DiscriminatorTo[1] = 77;
    TypedTextSet("glyphs");
    AddImagePoint(5, 6, 0);
    AreaObject* rect = CreateAreaObject(AREA_RECT);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->RecordKind, 3);
    EXPECT_EQ(rect->Width, 640);
    // 320 - 100 = 220 and 240 + 50 = 290: the 1, 2, 3, 4 set in SelectionBox is not used for a
    // rectangle.
    EXPECT_EQ(rect->Left, 220);   // a rectangle's box from its centre and radii
    EXPECT_EQ(rect->Bottom, 290);
    EXPECT_EQ(rect->KeySpace, 1);
    EXPECT_EQ(rect->OnHue, 0);
    EXPECT_EQ(rect->Modify, 3);
    EXPECT_EQ(rect->DiscGreenHigh, 77);
    EXPECT_EQ(rect->Interpolate, 1);
    EXPECT_STREQ(rect->Text, "glyphs");
    EXPECT_EQ(MemSizeOf(rect->Text), 6u + 96 + 4);
    ASSERT_EQ(rect->PointCount, 1);
    EXPECT_EQ(rect->Points[0].X, 5);
    AreaObject* wand = CreateAreaObject(AREA_WAND);
    EXPECT_EQ(wand->Left, 1);     // any other mode keeps the box as it stands
    EXPECT_EQ(wand->Bottom, 4);
    // A mirrored I-shape is stored inside out.
    ShapeFrame[BOX_LEFT] = 50, ShapeFrame[BOX_RIGHT] = 10, ShapeFrame[BOX_TOP] = 5, ShapeFrame[BOX_BOTTOM] = 30;
    // Left 50 lies beyond right 10, so the stored Left and Right change places (3 and 1); top 5 is
    // above bottom 30, so Top stays 2.
    AreaObject* ishape = CreateAreaObject(AREA_ISHAPE);
    EXPECT_EQ(ishape->Left, 3);
    EXPECT_EQ(ishape->Right, 1);
    EXPECT_EQ(ishape->Top, 2);
    int32_t places = MemPlacesInUse;
    FreeAreaObject(rect);
    EXPECT_EQ(MemPlacesInUse, places - 3);
    FreeAreaObject(wand);
    FreeAreaObject(ishape);
    // No memory for the text: the object comes without it.
    MemFailAfter = 1;
    // One allocation succeeds, the object's own, and the next one, for the text, fails.
    AreaObject* bare = CreateAreaObject(AREA_RECT);
    MemFailAfter = -1;
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Text, nullptr);
    FreeAreaObject(bare);
}

TEST_F(AreaObjectTest, InBetweenObjects)
{
    AreaObject* a = Object(AREA_RECT, 64, 48, 100, 20, 90, 10, 110, 30);
    AreaObject* b = Object(AREA_RECT, 64, 48, 200, 20, 190, 10, 210, 30);
    // On a key's own frame that key itself comes back, not a copy, and a missing second key gives
    // the first.
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 0), a);
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 10), b);
    EXPECT_EQ(InterpolateAreaObjects(a, nullptr, 0, 10, 5), a);
    AreaObject* mid = InterpolateAreaObjects(a, b, 0, 10, 5);
    // The blend lands in the shared InBetweenAreaObject, which FreeInBetweenAreaObject releases at
    // the end, so it is not freed like a key.
    ASSERT_EQ(mid, InBetweenAreaObject);
    EXPECT_EQ(mid->CentreX, 150);
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 1)->CentreX, 110);
    a->CentreX = 100, b->CentreX = 103;
    // 3 * 5 / 10 is cut to 1, giving 101; both directions round towards the first key.
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5)->CentreX, 101);
    a->CentreX = 103, b->CentreX = 100;
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5)->CentreX, 102);   // -15 / 10 truncates to -1
    EXPECT_EQ(MaskBlendPending, 0);
    // A second key at frame 0 wraps round to the frame count.
    TimeLineModel.FrameCount = 20;
    a->CentreX = 100, b->CentreX = 200;
    // Key frame 0 counts as 20, so frame 15 is (15 - 10) / (20 - 10), halfway from 100 to 200.
    EXPECT_EQ(InterpolateAreaObjects(a, b, 10, 0, 15)->CentreX, 150);
    // Shapes that do not match field by field are blended from their masks.
    b->Mode = AREA_ELLIPSE;
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5), a);
    EXPECT_EQ(MaskBlendPending, 1);
    // The state holds the second key's pointer, so that key must stay alive while a blend is
    // pending.
    EXPECT_EQ(MaskBlendState.Second, b);
    EXPECT_EQ(MaskBlendState.Frame, 5);
    a->Mode = b->Mode = AREA_FREEHAND;
    // Equal modes are not enough: two freehand shapes still go by their masks.
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5), a);
    EXPECT_EQ(MaskBlendPending, 1);
    a->Mode = b->Mode = AREA_ISHAPE;
    strcpy(a->ShapeName, "Star"), strcpy(b->ShapeName, "Heart");
    InterpolateAreaObjects(a, b, 0, 10, 5);
    EXPECT_EQ(MaskBlendPending, 1);
    strcpy(b->ShapeName, "Star");
    // I-shapes blend field by field only when both carry the same shape name.
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5), InBetweenAreaObject);
    EXPECT_EQ(MaskBlendPending, 0);
    // An Entire key takes the whole image as its box, so the blended boxes shrink from it.
    a->Mode = AREA_ENTIRE, b->Mode = AREA_RECT;
    EXPECT_EQ(InterpolateAreaObjects(a, b, 0, 10, 5), a);
    EXPECT_EQ(MaskBlendPending, 1);
    // The call writes into the key itself: its box of 90 to 110 becomes 0 to 63 and 0 to 47, the
    // last pixels of 64 x 48, with centre 64 / 2 = 32.
    EXPECT_EQ(a->Left, 0);
    EXPECT_EQ(a->Right, 63);
    EXPECT_EQ(a->Bottom, 47);
    EXPECT_EQ(a->CentreX, 32);
    EXPECT_EQ(b->Left, 190);
    FreeAreaObject(a);
    FreeAreaObject(b);
    FreeInBetweenAreaObject();
}

TEST_F(AreaObjectTest, BlendingTwoMasksSpanBySpan)
{
    Plane first = MakePlane(40, 20), second = MakePlane(40, 20);
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 10; x++) first.Ref(x, y) = 255;
    for (int32_t y = 10; y < 20; y++)
        for (int32_t x = 20; x < 40; x++) second.Ref(x, y) = 100;
    // The first key's box goes into MaskBlendState and the second key's into SelectionBox; both
    // include their last row and column.
    MaskBlendState.Left = 0, MaskBlendState.Right = 9, MaskBlendState.Top = 0, MaskBlendState.Bottom = 9;
    SelectionBox[BOX_LEFT] = 20, SelectionBox[BOX_RIGHT] = 39, SelectionBox[BOX_TOP] = 10, SelectionBox[BOX_BOTTOM] = 19;
    // The second mask is both input and output, and SelectionBox is moved to the blended box.
    ASSERT_EQ(InterpolateMasks(second.Bytes.data(), first.Bytes.data(), 40, 20, 5, 0, 10), 0);
    // Halfway, left is 0 + 20 * 5 / 10 = 10 and right is 9 + 30 * 5 / 10 = 24.
    EXPECT_EQ(SelectionBox[BOX_LEFT], 10);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 24);
    EXPECT_EQ(second.At(15, 10), (255 * 5 + 100 * 5) / 10);
    // This pixel was set in the second mask but lies right of column 24, so the blend must clear
    // it.
    EXPECT_EQ(second.At(30, 15), 0);
    EXPECT_EQ(second.At(2, 2), 0);
    // Without memory for the work copy the mask stays the second key's.
    Plane kept = second;
    MemFailAfter = 0;
    // The very first allocation fails here; the call reports 1 and must not have touched the mask
    // yet.
    EXPECT_EQ(InterpolateMasks(second.Bytes.data(), first.Bytes.data(), 40, 20, 5, 0, 10), 1);
    MemFailAfter = -1;
    EXPECT_EQ(second.Bytes, kept.Bytes);
}
