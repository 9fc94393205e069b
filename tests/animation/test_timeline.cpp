// The time line model: a new time line, storing cells, what is in effect at a level and
// frame (holds, empty cells, clip frames, interpolated op cells and the wrap to frame 0),
// resizing tracks with the frame count, and the level results that "Level(n)" names.
#include <cstring>

#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "core/image.h"
#include "core/memory.h"
#include "opframework/opstate.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

class TimeLineTest : public AnimModelTest {};

TEST_F(TimeLineTest, ANewTimeLineRunsTheCurrentOperationOnEveryFrame)
{
    Params.Radius = 33;
    EXPECT_EQ(TimeLineLevelCount(), 1);
    EXPECT_EQ(TrackPattern(0, TRACK_OP), "R = = = = = ==");
    EXPECT_EQ(TimeLineCursor.Track, TRACK_OP);
    auto* r = TrackCellRecord<OpSettingsRecord>(OpTracks[0][0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->OpId, (uint32_t)TEST_OP_GLOW);
    EXPECT_EQ(r->SlotValue[0], 33u);
    for (int32_t kind : {TRACK_ACTION, TRACK_SOURCE, TRACK_AREA, TRACK_BRUSH})
        EXPECT_EQ(TrackPattern(0, kind), "none") << kind;
    EXPECT_EQ(TimeLineInit(7), 0) << "a second init changes nothing";
    EXPECT_EQ(TimeLineLevelCount(), 1);
}

TEST_F(TimeLineTest, TheFirstUseFailsCleanlyWithoutMemoryAndTriesAgain)
{
    for (int32_t allowed = 0; allowed < 7; allowed++) {
        MemFailAfter = allowed;
        int32_t before = MemPlacesInUse;
        EXPECT_EQ(TimeLineLevelCount(), 0) << allowed;
        EXPECT_EQ(AreaTracks, nullptr) << allowed;
        EXPECT_EQ(MemPlacesInUse, before) << "nothing is left behind, " << allowed;
    }
    MemFailAfter = -1;
    EXPECT_EQ(TimeLineLevelCount(), 1);
}

// Cells by level and frame: out of range is refused and the record freed; a frame below 0
// counts as 0; an unknown load code stores nothing.
TEST_F(TimeLineTest, SetCellStoresWithinTheModelAndFreesWhatItRefuses)
{
    TimeLineInit(7);
    struct Case {
        int32_t Level, Frame, Code, Result;
        const char* Pattern;   // the source track of level 2 afterwards
    } cases[] = {
        {2, 3, LOAD_SRC, 0, ". . . R . . ."},
        {2, -4, LOAD_SRC, 0, "R . . . . . ."},
        {2, 7, LOAD_SRC, 1, "none"},
        {100, 0, LOAD_SRC, 1, "none"},
        {-1, 0, LOAD_SRC, 1, "none"},
        {2, 0, 9, 0, "none"},
    };
    for (const Case& c : cases) {
        TimeLineClearTracks();
        int32_t before = MemPlacesInUse;
        EXPECT_EQ(TimeLineSetCell(c.Level, c.Frame, c.Code, TrackCellOf(ImageCell("a.bmp"))), c.Result) << c.Pattern;
        EXPECT_EQ(TrackPattern(2, TRACK_SOURCE), c.Pattern);
        if (std::string(c.Pattern) == "none") EXPECT_EQ(MemPlacesInUse, before) << "the refused record is freed";
    }
    // Storing over a record frees it.
    TimeLineClearTracks();
    TimeLineSetCell(0, 1, LOAD_OP, TrackCellOf(GlowRecord(1)));
    int32_t places = MemPlacesInUse;
    TimeLineSetCell(0, 1, LOAD_OP, TrackCellOf(GlowRecord(2)));
    EXPECT_EQ(MemPlacesInUse, places);
    EXPECT_EQ(TrackCellRecord<OpSettingsRecord>(OpTracks[0][1])->SlotValue[0], 2u);
}

TEST_F(TimeLineTest, ResolvingFollowsHoldsUntilAnEmptyCell)
{
    TimeLineModel.FrameCount = 8;
    TimeLineInit(8);
    ImageCellRecord* r = ImageCell("r.avi", 10, 2);
    SetTrack(1, TRACK_SOURCE, ". . R = = == . .", {TrackCellOf(r)});
    ImageCellRecord *r1 = ImageCell("one"), *r2 = ImageCell("two");
    SetTrack(1, TRACK_ACTION, "R = == . R == . .", {TrackCellOf(r1), TrackCellOf(r2)});
    struct Case {
        int32_t Kind, Frame;
        void* Expect;
        int32_t Video;   // the clip frame, when a record is in effect
    } cases[] = {
        {TRACK_SOURCE, 1, nullptr, 0}, {TRACK_SOURCE, 2, r, 10},     {TRACK_SOURCE, 5, r, 16},
        {TRACK_SOURCE, 6, nullptr, 0}, {TRACK_ACTION, 0, r1, 1},     {TRACK_ACTION, 2, r1, 3},
        {TRACK_ACTION, 3, nullptr, 0}, {TRACK_ACTION, 4, r2, 1},     {TRACK_ACTION, 5, r2, 2},
        {TRACK_ACTION, 6, nullptr, 0}, {TRACK_BRUSH, 2, nullptr, 0}, {TRACK_SOURCE, 8, nullptr, 0},
        {9, 2, nullptr, 0},
    };
    for (const Case& c : cases) {
        VideoFrame = -1;
        EXPECT_EQ(TimeLineResolveCell(1, c.Frame, c.Kind), c.Expect) << c.Kind << " " << c.Frame;
        if (c.Expect) EXPECT_EQ(VideoFrame, c.Video) << c.Kind << " " << c.Frame;
    }
}

// Op cells between two records move from one's values to the other's; the last record's hold
// wraps toward a record at frame 0, measured past the last frame.
TEST_F(TimeLineTest, OpCellsInterpolateTowardTheNextRecordAndWrapToTheStart)
{
    TimeLineInit(7);
    OpSettingsRecord *a = GlowRecord(10), *b = GlowRecord(40);
    SetTrack(0, TRACK_OP, "R = = = R = ==", {TrackCellOf(a), TrackCellOf(b)});
    struct Case {
        int32_t Frame;
        int32_t Radius;
        const OpSettingsRecord* Same;   // the record itself, when no blend is made
    } cases[] = {
        {0, 10, a}, {1, 17, nullptr}, {2, 25, nullptr}, {3, 32, nullptr},
        {4, 40, b}, {5, 30, nullptr}, {6, 20, nullptr},   // 40 + (10 - 40) x 2 / 3
    };
    for (const Case& c : cases) {
        auto* r = (OpSettingsRecord*)TimeLineResolveCell(0, c.Frame, TRACK_OP);
        ASSERT_NE(r, nullptr) << c.Frame;
        EXPECT_EQ((int32_t)r->SlotValue[0], c.Radius) << c.Frame;
        if (c.Same) EXPECT_EQ(r, c.Same) << c.Frame;
    }
    b->Interpolate = 0;
    EXPECT_EQ(TimeLineResolveCell(0, 6, TRACK_OP), b) << "held unchanged";
    // An empty cell after a record ends the search for the next one.
    SetTrack(0, TRACK_OP, "R = . R = = ==", {TrackCellOf(GlowRecord(1)), TrackCellOf(GlowRecord(9))});
    EXPECT_EQ(((OpSettingsRecord*)TimeLineResolveCell(0, 1, TRACK_OP))->SlotValue[0], 1u);
    EXPECT_EQ(TimeLineResolveCell(0, 2, TRACK_OP), nullptr);
}

TEST_F(TimeLineTest, ResizingKeepsHoldsThatReachTheEnd)
{
    struct Case {
        int32_t Old, New;
        const char* Before;
        const char* After;
    } cases[] = {
        {10, 6, ". . . R = = = = = ==", ". . . R = =="},
        {10, 6, ". . R = = R = = = ==", ". . R = = R"},
        {6, 10, ". . R = = ==", ". . R = = = = = = =="},
        {6, 10, ". . R = = R", ". . R = = R . . . ."},
        {6, 10, ". . R = = =", ". . R = = = . . . ."},
        {6, 6, ". R == . R ==", ". R == . R =="},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        TimeLineModel.FrameCount = c.Old;
        TimeLineInit(c.Old);
        SetTrack(0, TRACK_OP, c.Before, {TrackCellOf(GlowRecord(1)), TrackCellOf(GlowRecord(2))});
        SetTrack(3, TRACK_AREA, ". . . . . .");
        TimeLineModel.FrameCount = c.New;
        EXPECT_EQ(TimeLineResizeFrames(c.Old, c.New), 0);
        EXPECT_EQ(TrackPattern(0, TRACK_OP), c.After) << c.Before;
        EXPECT_EQ(TrackPattern(3, TRACK_AREA), c.New == 10 ? ". . . . . . . . . ." : ". . . . . .");
    }
    // Records in the dropped frames are freed.
    SetTrack(0, TRACK_OP, "R == R == R ==", {TrackCellOf(GlowRecord(1)), TrackCellOf(GlowRecord(2)),
                                              TrackCellOf(GlowRecord(3))});
    int32_t places = MemPlacesInUse;
    TimeLineModel.FrameCount = 3;
    TimeLineResizeFrames(6, 3);
    EXPECT_EQ(TrackPattern(0, TRACK_OP), "R == R");
    EXPECT_EQ(MemPlacesInUse, places - 1);
}

TEST_F(TimeLineTest, GrowingWithoutMemoryChangesNoTrack)
{
    for (int32_t allowed = 0; allowed < 4; allowed++) {
        TimeLineFreeAll();
        TimeLineModel.FrameCount = 7;
        TimeLineInit(7);
        SetTrack(1, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("a"))});
        SetTrack(2, TRACK_ACTION, ". R = = = = ==", {TrackCellOf(ImageCell("b"))});
        MemFailAfter = allowed;   // three tracks to grow: the fourth try succeeds
        TimeLineModel.FrameCount = 12;
        int rc = TimeLineResizeFrames(7, 12);
        MemFailAfter = -1;
        EXPECT_EQ(rc, allowed < 3 ? 1 : 0) << allowed;
        if (rc == 0) {
            EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), "R = = = = = = = = = = ==");
            continue;
        }
        TimeLineModel.FrameCount = 7;
        EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), "R = = = = = ==") << allowed;
        EXPECT_EQ(TrackPattern(2, TRACK_ACTION), ". R = = = = ==") << allowed;
    }
}

TEST_F(TimeLineTest, LevelNamesAndKeptResults)
{
    struct Case {
        const char* Name;
        int32_t Level;
    } names[] = {{"Level(2)", 2}, {"lEvEl(2)", 2}, {"LEVEL(17)x", 17}, {"Level2", 0}, {"Lev(2)", 0}, {"", 0}};
    for (const auto& c : names) EXPECT_EQ(TimeLineLevelOfName(c.Name), c.Level) << c.Name;

    // Level 2 (index 1) takes the result of level 1 on frames 2..4.
    TimeLineInit(7);
    SetTrack(1, TRACK_SOURCE, ". . R = == . .", {TrackCellOf(ImageCell("level(1)"))});
    ImageRecord* result = ImageCreate(2, 2, "res");
    for (int32_t frame : {1, 3, 5}) {
        TimeLineCursor = {0, frame, TRACK_OP};
        LevelResults[0] = nullptr;
        TimeLineKeepLevelResult(result);
        EXPECT_EQ(TimeLineLevelResult(0), frame == 3 ? result : nullptr) << frame;
        EXPECT_EQ(TimeLineIsNeededLevelResult(result), frame == 3) << frame;
    }
    EXPECT_EQ(TimeLineIsNeededLevelResult(nullptr), 0);
    ImageDestroy(result);
}
