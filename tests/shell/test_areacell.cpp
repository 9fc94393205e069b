// Make Area putting a new snapshot of the area into the time-line cell the area dialogs named,
// through the program's entries for the time line's area cells, and nothing replaced without them.
#include "animation/animhost.h"
#include "animation/timeline.h"
#include "areas/areadetail.h"
#include "areas/areahooks.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "opframework/ophost.h"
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

// Linked without the program's entries, the area tools see no time line: the cell and the
// option stay as they were.
TEST_F(AreaCellTest, WithoutTheProgramsEntriesNoCellIsReplaced)
{
    TimeLineModel.FrameCount = 5;
    ASSERT_EQ(TimeLineInit(5), 0);
    AreaObject* old = NewObject(AREA_RECT);
    ASSERT_EQ(TimeLineSetCell(1, 0, LOAD_AREA, TrackCellOf(old)), 0);
    AreaHooksReset();
    SetAreaDlgContext(old, 1, 0);
    MakeAreaUpdateTimeLine = 1;
    EXPECT_EQ(ReplaceCellAreaObject(0), 1);
    EXPECT_EQ(MakeAreaUpdateTimeLine, 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>(1, 81));
    EXPECT_EQ(TimeLineCellAt(0, 1, TRACK_AREA), TrackCellOf(old));
    EXPECT_EQ(Redraws, 0);
}

}  // namespace
