// Make Area putting a new snapshot of the area into the time-line cell the area dialogs named,
// and the area centres that follow a spline through a level's keyed objects.
#include "animation/animhost.h"
#include "animation/areacells.h"
#include "animation/timeline.h"
#include "areas/areadetail.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "opframework/ophost.h"
#include "services/currentop.h"
#include "services/filmstate.h"
#include "tests/areas/areacell.h"
#include "tests/coreutil.h"

namespace {

int Redraws, PanelRefreshes;
void CountRedraw(void)
{
    Redraws++;
}
void CountRefresh(void)
{
    PanelRefreshes++;
}

class AreaCellTest : public AreaDialogTest {
protected:
    void SetUp() override
    {
        AreaDialogTest::SetUp();
        OpHostReset();
        Redraws = PanelRefreshes = 0;
        AnimHost.TimeLineRedraw = CountRedraw;
        OpHost.PanelRefresh = CountRefresh;
    }
    void TearDown() override
    {
        OpHostReset();
        AreaDialogTest::TearDown();
    }
};

TEST_F(AreaCellTest, MakeAreaReplacesTheCellOnce)
{
    TimeLineModel.FrameCount = 5;
    ASSERT_EQ(TimeLineInit(5), 0);
    AreaObject* old = NewObject(AREA_RECT);
    old->Splined = 1;
    ASSERT_EQ(TimeLineSetCell(2, 3, LOAD_AREA, TrackCellOf(old)), 0);
    SetAreaDlgContext(old, 2, 3);
    KeepSplined = 1;
    AreaToolMode = AREA_ELLIPSE;
    MakeAreaUpdateTimeLine = 1;
    int32_t places = MemPlacesInUse;
    EXPECT_EQ(ReplaceCellAreaObject(0), 0);
    AreaObject* fresh = TrackCellRecord<AreaObject>(TimeLineCellAt(3, 2, TRACK_AREA));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->Mode, AREA_ELLIPSE);
    EXPECT_EQ(fresh->Splined, 1);
    EXPECT_EQ(AreaDlgContext.Object, fresh);
    EXPECT_EQ(MemPlacesInUse, places + 1);   // the old object and its text went, the new came with its text
    EXPECT_EQ(MakeAreaUpdateTimeLine, 0);
    EXPECT_EQ(PanelRefreshes, 1);
    EXPECT_EQ(Redraws, 1);
    EXPECT_EQ(TimeLineChanged, 1);
    // A hold marker in the cell is replaced; the option already off stays off.
    TimeLineSetCell(2, 4, LOAD_AREA, CELL_HOLD);
    SetAreaDlgContext(fresh, 2, 4);
    EXPECT_EQ(ReplaceCellAreaObject(0), 0);
    EXPECT_TRUE(TrackCellIsRecord(TimeLineCellAt(4, 2, TRACK_AREA)));
    EXPECT_EQ(PanelRefreshes, 1);
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(AreaCellTest, LostTimeLinePositionKeepsTheCell)
{
    TimeLineModel.FrameCount = 5;
    ASSERT_EQ(TimeLineInit(5), 0);
    AreaObject* old = NewObject(AREA_RECT);
    ASSERT_EQ(TimeLineSetCell(1, 0, LOAD_AREA, TrackCellOf(old)), 0);
    const struct {
        int32_t Level, Frame;
    } lost[] = {{7, 0}, {1, 5}, {1, -1}, {-1, 0}, {TIMELINE_LEVEL_SLOTS, 0}};
    for (const auto& l : lost) {
        SetAreaDlgContext(old, l.Level, l.Frame);
        MakeAreaUpdateTimeLine = 1;
        EXPECT_EQ(ReplaceCellAreaObject(0), 1);
        EXPECT_EQ(MakeAreaUpdateTimeLine, 1);
    }
    EXPECT_EQ(MessagesShown(), std::vector<int>(5, 81));
    EXPECT_EQ(TimeLineCellAt(0, 1, TRACK_AREA), TrackCellOf(old));
    // Out of memory for the snapshot: the cell keeps its object.
    SetAreaDlgContext(old, 1, 0);
    MemFailAfter = 0;
    EXPECT_EQ(ReplaceCellAreaObject(0), 0);
    MemFailAfter = -1;
    EXPECT_EQ(TimeLineCellAt(0, 1, TRACK_AREA), TrackCellOf(old));
    EXPECT_EQ(MakeAreaUpdateTimeLine, 0);
}

// An area object of that size whose box lies around the centre.
AreaObject* Keyed(int32_t w, int32_t h, int32_t cx, int32_t cy)
{
    AreaObject* o = NewObject(AREA_RECT);
    o->Width = w, o->Height = h, o->CentreX = cx, o->CentreY = cy;
    o->Left = cx - 5, o->Top = cy - 5, o->Right = cx + 5, o->Bottom = cy + 5;
    return o;
}

// With three keys the centre follows the parabola through them (numpy's polyfit of degree 2):
// x = 100, 200, 150 keyed on frames 0, 10, 20 of level 0 (y 50 throughout).
TEST_F(AreaCellTest, ThreeKeyedCentresFollowTheParabolaThroughThem)
{
    TimeLineModel.FrameCount = 30;
    ASSERT_EQ(TimeLineInit(30), 0);
    const int32_t xs[3] = {100, 200, 150};
    for (int32_t k = 0; k < 3; k++)
        ASSERT_EQ(TimeLineSetCell(0, 10 * k, LOAD_AREA, TrackCellOf(Keyed(64, 48, xs[k], 50))), 0);
    ActionImage = nullptr;
    const struct {
        int32_t Frame, X;
    } cases[] = {{5, 168}, {13, 200}, {15, 193}, {17, 180}};
    for (const auto& c : cases) {
        AreaObject* a = Keyed(64, 48, 200, 50);
        AreaObject* b = Keyed(64, 48, 150, 50);
        const int32_t from = c.Frame < 10 ? 0 : 10;
        EXPECT_EQ(InterpolateAreaCentres(a, b, 0, c.Frame, from, from + 10), 0);
        EXPECT_EQ(a->CentreX, c.X) << c.Frame;
        EXPECT_EQ(a->CentreY, 50) << c.Frame;
        EXPECT_EQ(b->CentreX, c.X) << c.Frame;
        FreeAreaObject(a);
        FreeAreaObject(b);
    }
}

TEST_F(AreaCellTest, CentresFollowASplineOnlyWithThreeKeys)
{
    AreaObject* a = Keyed(64, 48, 10, 10);
    AreaObject* b = Keyed(64, 48, 50, 30);
    TimeLineModel.FrameCount = 30;
    ASSERT_EQ(TimeLineInit(30), 0);
    EXPECT_EQ(InterpolateAreaCentres(a, b, 0, 0, 0, 10), 0);
    EXPECT_EQ(InterpolateAreaCentres(a, b, 0, 5, 0, 10), 0);   // no keyed objects on the level
    EXPECT_EQ(a->CentreX, 10);
    EXPECT_EQ(b->Left, 45);
    FreeAreaObject(a);
    FreeAreaObject(b);
}

}  // namespace
