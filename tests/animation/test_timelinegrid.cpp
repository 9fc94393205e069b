// The time line window's grid without a window: footer and label sizes, hit tests and the
// levels that fit, the cells' texts and pictures, and the edits of drags, drops and the cursor.
#include <cstring>

#include "animation/timelinegrid.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

class TimeLineGridTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        CellSize[0] = 36, CellSize[1] = 32;
        TimeLineLayout = {500, 300, 100, 16};
    }
};

// The number of records a track pattern names.
static int Records(const char* pattern)
{
    int n = 0;
    for (const char* p = pattern; *p; p++) n += *p == 'R';
    return n;
}

TEST_F(TimeLineGridTest, TheFooterTakesOneLineFrom946PixelsAndTheLabelsFitTheNextLevelNumber)
{
    EXPECT_EQ(TimeLineFooterHeight(945), 64);
    EXPECT_EQ(TimeLineFooterHeight(946), 32);
    TimeLineInit(7);
    for (int32_t level = 1; level < 40; level++) SetTrack(level, TRACK_SOURCE, "R == . . . . .", {TrackCellOf(ImageCell("a"))});
    char text[40];
    TimeLineLabelMeasureText(text, sizeof text);
    EXPECT_STREQ(text, "Source (41)") << "40 levels";
    TimeLineRowLabel(TRACK_BRUSH, 0, text, sizeof text);
    EXPECT_STREQ(text, "Brush (1)");
}

// Level 0: Op; level 1: Action, Source, Area, Op; rows 32 high under a label column of 100.
static void TwoLevels(void)
{
    TimeLineInit(7);
    SetTrack(1, TRACK_ACTION, "R = == . . . .", {TrackCellOf(ImageCell("act"))});
    SetTrack(1, TRACK_SOURCE, ". . . . . . .");
    SetTrack(1, TRACK_AREA, ". R = = = = ==", {TrackCellOf(CreateAreaObject(AREA_RECT))});
    SetTrack(1, TRACK_OP, ". . . R = = ==", {TrackCellOf(GlowRecord(3))});
}

TEST_F(TimeLineGridTest, HitTestsFindFrameLevelAndTrack)
{
    TwoLevels();
    struct Case {
        int32_t X, Y, FirstFrame;
        int Result;
        int32_t Frame, Level, Kind;
    } cases[] = {
        {100, 0, 0, 1, 0, 0, TRACK_OP},         // the record of level 0
        {136, 31, 0, 0, 1, 0, TRACK_OP},        // "=" is no hold-able cell
        {316, 10, 0, 1, 6, 0, TRACK_OP},        // "==" at the last frame
        {100, 32, 0, 1, 0, 1, TRACK_ACTION},
        {172, 40, 0, 1, 2, 1, TRACK_ACTION},    // "=="
        {136, 70, 0, 0, 1, 1, TRACK_SOURCE},    // empty
        {136, 100, 0, 1, 1, 1, TRACK_AREA},
        {208, 150, 0, 1, 3, 1, TRACK_OP},
        {50, 150, 0, 0, 0, 1, TRACK_OP},        // label column
        {50, 40, 3, 0, 2, 1, TRACK_ACTION},     // label column of a scrolled view: no hidden cell
        {499, 150, 0, 0, 6, 1, TRACK_OP},       // beyond the frames
        {136, 161, 0, 0, 1, 2, TRACK_OP},       // below every row: the first empty level
        {244, 100, 2, 1, 6, 1, TRACK_AREA},     // scrolled by two frames
    };
    for (const Case& c : cases) {
        TimeLineFirstFrame = c.FirstFrame;
        int32_t frame = -9, level = -9, kind = -9;
        EXPECT_EQ(TimeLineHitTest(c.X, c.Y, &frame, &level, &kind), c.Result) << c.X << "," << c.Y;
        EXPECT_EQ(frame, c.Frame) << c.X << "," << c.Y;
        EXPECT_EQ(level, c.Level) << c.X << "," << c.Y;
        EXPECT_EQ(kind, c.Kind) << c.X << "," << c.Y;
    }
    int32_t frame = -9, level = -9, kind = -9;
    EXPECT_EQ(TimeLineHitTest(500, 10, &frame, &level, &kind), 0) << "outside the client area";
    EXPECT_EQ(frame, -9);
}

TEST_F(TimeLineGridTest, PageCountsAndTheLastVisibleLevelFollowTheRowsThatFit)
{
    TwoLevels();
    struct Case {
        int32_t Width, Height, FirstLevel, CursorLevel, CursorTrack;
        int32_t Page, LastVisible;
    } cases[] = {
        // 300 - 64 - 16 = 220: level 0 (32), level 1 (128), then empty levels of 32 each.
        {500, 300, 0, 1, TRACK_OP, 3, 1},
        // 946 wide: 300 - 32 - 16 = 252.
        {946, 300, 0, 1, TRACK_OP, 4, 1},
        // 150 - 64 - 16 = 70: level 0 and the action row of level 1 fit, its op row does not.
        {500, 150, 0, 1, TRACK_OP, 1, 0},
        {500, 150, 0, 1, TRACK_ACTION, 1, 1},
        {500, 150, 1, 1, TRACK_OP, 1, 1},
        {500, 100, 0, 0, TRACK_OP, 1, 0},   // nothing below level 0 fits
    };
    for (const Case& c : cases) {
        TimeLineLayout = {c.Width, c.Height, 100, 16};
        TimeLineFirstLevel = c.FirstLevel;
        TimeLineCursor = {c.CursorLevel, 0, c.CursorTrack};
        EXPECT_EQ(TimeLinePageLevels(), c.Page) << c.Width << "x" << c.Height << " first " << c.FirstLevel;
        EXPECT_EQ(TimeLineLastVisibleLevel(), c.LastVisible) << c.Width << "x" << c.Height << " track " << c.CursorTrack;
    }
    TimeLineLayout = {500, 300, 100, 16};
    TimeLineFirstLevel = 0;
    TimeLineCursor = {1, 0, TRACK_AREA};
    EXPECT_EQ(TimeLineCursorRowTop(), 32 + 64);
    // A kind the level shows no row of has no place (generation leaves such a cursor behind);
    // an empty level shows one blank row.
    TimeLineCursor = {1, 0, TRACK_BRUSH};
    EXPECT_EQ(TimeLineCursorRowTop(), -1);
    TimeLineCursor = {2, 0, TRACK_SOURCE};
    EXPECT_EQ(TimeLineCursorRowTop(), 32 + 128);
}

TEST_F(TimeLineGridTest, CellsShowTheirTextsPicturesAndClipFrames)
{
    TwoLevels();
    TimeLineFreeCellRecord(ActTracks[1][0]);
    ImageCellRecord* clip = ImageCell("c:\\clips\\walk.avi", 5, 2);
    clip->Video = 1;
    ActTracks[1][0] = TrackCellOf(clip);
    char text[IMAGE_CELL_NAME_SIZE];
    struct Case {
        int32_t Level, Frame, Kind;
        const char* Info;
        int32_t Picture, Clip;
    } cases[] = {
        {1, 0, TRACK_ACTION, "walk.avi", 3914, 5},
        {1, 2, TRACK_ACTION, "Re-load File", 3914, 9},
        {1, 1, TRACK_AREA, "Rectangle", AREA_RECT, -1},
        {1, 2, TRACK_AREA, "Re-apply Area", 3903, -1},
        {1, 6, TRACK_AREA, "Re-apply Area", 3905, -1},   // area records interpolate by default
        {1, 3, TRACK_OP, "Glow Test", TEST_OP_GLOW, -1},
        {1, 4, TRACK_OP, "Repeat Op", 3901, -1},
        {1, 6, TRACK_OP, "Repeat Op", 3906, -1},   // op records interpolate by default
        {1, 0, TRACK_OP, "", 0, -1},
    };
    for (const Case& c : cases) {
        TimeLineCellInfoText(TimeLineTrack(c.Level, c.Kind)[c.Frame], c.Kind, text, sizeof text);
        EXPECT_STREQ(text, c.Info) << c.Frame << " " << c.Kind;
        int32_t clipFrame = 0;
        EXPECT_EQ(TimeLineCellPicture(c.Level, c.Frame, c.Kind, &clipFrame), c.Picture) << c.Frame << " " << c.Kind;
        EXPECT_EQ(clipFrame, c.Clip) << c.Frame << " " << c.Kind;
    }
    clip->Video = 0;
    int32_t clipFrame = 0;
    CellSize[0] = 24;
    EXPECT_EQ(TimeLineCellPicture(1, 1, TRACK_ACTION, &clipFrame), 3921) << "a small cell's hold";
    EXPECT_EQ(TimeLineCellPicture(1, 2, TRACK_ACTION, &clipFrame), 3917);
    EXPECT_EQ(TimeLineCellEndsHold(ActTracks[1], 2), 1);
    EXPECT_EQ(TimeLineCellEndsHold(ActTracks[1], 1), 0);
    TimeLineTimeText(1234, 70, text, sizeof text);
    EXPECT_STREQ(text, "01:26.380");
}

TEST_F(TimeLineGridTest, MovingACellAlongItsRow)
{
    TimeLineModel.FrameCount = 9;
    struct Case {
        const char* Before;
        int32_t From, To;
        const char* After;
        const char* Names;   // the records left to right
    } cases[] = {
        // A record dragged from 2 to 6 over one at 4: the passed one goes to 7.
        {". . R = R = = = ==", 2, 6, ". . . . . . R R ==", "a b"},
        {". . R = R = = R ==", 2, 6, ". . . . . . R R ==", "a c"},   // 7 holds a record: b is freed
        {"R = = == . . . . .", 3, 6, "R = = = = = == . .", "a"},        // "==" lengthens the hold
        {"R = = = = == . . .", 5, 2, "R = == . . . . . .", "a"},        // and shortens it
        {"R = R = = == . . .", 5, 1, "R = R . . . . . .", "a b"},       // up to the record it meets
        {". . . . R == . . .", 4, 1, ". R = = = == . . .", "a"},        // a record moved left holds over its place
        {". . R = R . . . .", 4, 1, ". R = = == . . . .", "b"},         // records on the walk are freed
        {"R = = == . . . . .", 3, 3, "R = = == . . . . .", "a"},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        std::vector<TrackCell> records;
        for (const char* name : {"a", "b", "c"})
            if ((int)records.size() < Records(c.Before)) records.push_back(TrackCellOf(ImageCell(name)));
        SetTrack(1, TRACK_SOURCE, c.Before, records);
        EXPECT_EQ(TimeLineMoveCellFrames(1, TRACK_SOURCE, c.From, c.To), 0);
        EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), c.After) << c.Before << " " << c.From << "->" << c.To;
        std::string names;
        for (int32_t f = 0; f < 9; f++)
            if (auto* r = TrackCellRecord<ImageCellRecord>(SrcTracks[1][f])) names += (names.empty() ? "" : " ") + std::string(r->FileName);
        EXPECT_EQ(names, c.Names) << c.Before;
    }
}

TEST_F(TimeLineGridTest, DropsFillTheHoldAndModifiersChangeTheRecordAtTheCell)
{
    struct Case {
        const char* Before;
        int32_t Frame;
        const char* After;
    } cases[] = {
        {". . . . . . .", 2, ". . R = = = =="},
        {"R = = = = = ==", 3, "R = == R = = =="},   // writes over the older hold behind it
        {"R = = . . R ==", 1, "R R = = == R =="},
        {". . . . . . .", 6, ". . . . . . R"},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        std::vector<TrackCell> records;
        for (int32_t i = 0; i < Records(c.Before); i++) records.push_back(TrackCellOf(GlowRecord(i)));
        SetTrack(0, TRACK_OP, c.Before, records);
        TimeLineChanged = 0;
        int changed = 0;
        EXPECT_EQ(TimeLineDropAt(TEST_OP_GLOWING, c.Frame, 0, 0, &changed), 0);
        EXPECT_EQ(TrackPattern(0, TRACK_OP), c.After) << c.Before;
        EXPECT_EQ(TrackCellRecord<OpSettingsRecord>(OpTracks[0][c.Frame])->OpId, (uint32_t)TEST_OP_GLOWING);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(TimeLineChanged, 1);
        EXPECT_EQ(TimeLineCursor.Frame, c.Frame);
        EXPECT_EQ(TimeLineCursor.Track, TRACK_OP);
    }
    // Below every row: the first level without tracks, held to the end.
    TimeLineFreeAll();
    TimeLineInit(7);
    int32_t frame = 0, level = 0;
    EXPECT_EQ(TimeLineDropTarget(100 + 36 * 3 + 5, 200, &frame, &level), 0);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(TimeLineDropTarget(100 + 36 * 7, 10, &frame, &level), 1) << "beyond the frames";
    int changed = 0;
    TimeLineDropAt(AREA_ELLIPSE, 3, 1, 1, &changed);
    EXPECT_EQ(TrackPattern(1, TRACK_AREA), ". . . R = = ==");
    // Union on a record sets Modify; on an empty cell it changes nothing.
    TimeLineChanged = 0;
    EXPECT_EQ(TimeLineDropAt(9769, 3, 1, 1, &changed), 0);
    EXPECT_EQ(TrackCellRecord<AreaObject>(AreaTracks[1][3])->Modify, MODIFY_UNION);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(TimeLineDropAt(9770, 3, 1, 1, &changed), 0);
    EXPECT_EQ(TrackCellRecord<AreaObject>(AreaTracks[1][3])->Exclude, 1);
    EXPECT_EQ(TimeLineDropAt(9769, 4, 1, 1, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(TrackPattern(1, TRACK_AREA), ". . . R = = ==");
}

TEST_F(TimeLineGridTest, MovingALevelSwapsOrShiftsLevelsAndTheirTrendsAndIsAChange)
{
    // Levels 0..3 each with an op record whose Radius names the level.
    auto build = [] {
        TimeLineFreeAll();
        TrendsFreeAll();
        TimeLineInit(7);
        for (int32_t lv = 0; lv < 4; lv++) SetTrack(lv, TRACK_OP, "R = = = = = ==", {TrackCellOf(GlowRecord(lv))});
    };
    auto order = [] {
        std::string s;
        for (int32_t lv = 0; lv < TimeLineLevelCount(); lv++)
            s += std::to_string(TrackCellRecord<OpSettingsRecord>(OpTracks[lv][0])->SlotValue[0]);
        return s;
    };
    // y of each level's rows: level n spans 32n .. 32n+31.
    struct Case {
        int32_t Held, Release, Y;
        const char* Order;
        int Changed;
    } cases[] = {
        {0, 2, 64 + 16, "2103", 1},   // onto level 2: swapped
        {0, 2, 64 + 29, "1203", 1},   // below level 2
        {3, 1, 32 + 2, "0312", 1},    // above level 1
        {0, 1, 32 + 2, "0123", 0},    // above the level right after it: nothing
        {2, 1, 32 + 29, "0123", 0},   // below the level right before it: nothing
        {1, 1, 32 + 16, "0123", 0},   // onto itself
        {0, 3, 96 + 29, "1230", 1},   // below the last
    };
    for (const Case& c : cases) {
        build();
        TrendRecord* trend = TrendCreate(&Params.Depth, CAP_DEPTH, 0, 50, 0);
        trend->Level = c.Held;
        TimeLineChanged = 0;
        EXPECT_EQ(TimeLineMoveLevelTo(c.Held, c.Release, c.Y), c.Changed) << c.Held << " " << c.Y;
        EXPECT_EQ(order(), c.Order) << c.Held << " " << c.Y;
        EXPECT_EQ(TimeLineChanged, c.Changed) << "a level move is a change to save";
        int32_t now = (int32_t)order().find((char)('0' + c.Held));
        EXPECT_EQ(trend->Level, now) << "the trend follows its level";
    }
}

TEST_F(TimeLineGridTest, RemovingAnAreaRecordEmptiesItsHoldPrunesAndIsAChange)
{
    TwoLevels();
    TimeLineChanged = 0;
    EXPECT_EQ(TimeLineRemoveRecordHold(1, TRACK_AREA, 3), 0) << "from a cell of its hold";
    EXPECT_EQ(TrackPattern(1, TRACK_AREA), "none") << "the emptied track is pruned";
    EXPECT_EQ(TimeLineChanged, 1);
    EXPECT_EQ(TimeLineRemoveRecordHold(1, TRACK_OP, 1), 1) << "no record at or before frame 1";
    EXPECT_EQ(TrackPattern(1, TRACK_OP), ". . . R = = ==");
}

TEST_F(TimeLineGridTest, CursorStepsScrollWhenTheyLeaveTheView)
{
    TwoLevels();
    TimeLineLayout = {100 + 36 * 3, 300, 100, 16};   // three columns fit
    TimeLineCursor = {0, 2, TRACK_OP};
    EXPECT_EQ(TimeLineCursorStep(2), 1) << "frame 3 is the first column that no longer fits";
    EXPECT_EQ(TimeLineFirstFrame, 1);
    EXPECT_EQ(TimeLineCursorStep(1), 0);
    EXPECT_EQ(TimeLineCursor.Frame, 2);
    TimeLineCursor.Frame = 1;
    EXPECT_EQ(TimeLineCursorStep(1), 1);
    EXPECT_EQ(TimeLineFirstFrame, 0);
    struct Step {
        int32_t Direction, Level, Track;
    } steps[] = {
        {4, 1, TRACK_ACTION}, {4, 1, TRACK_AREA}, {4, 1, TRACK_OP}, {4, 1, TRACK_OP},
        {3, 1, TRACK_AREA},   {3, 1, TRACK_SOURCE}, {3, 0, TRACK_OP},
    };
    TimeLineCursor = {0, 0, TRACK_OP};
    for (const Step& s : steps) {
        TimeLineCursorStep(s.Direction);
        EXPECT_EQ(TimeLineCursor.Level, s.Level) << s.Direction;
        EXPECT_EQ(TimeLineCursor.Track, s.Track) << s.Direction;
    }
}
