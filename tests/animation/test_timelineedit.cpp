// Edits of the time line: right-drag copies and pastes, deleting at the cursor, removing an
// emptied level, and one frame count for the film, the trends, the time line and the sheet
// (all of them or, when memory runs out, none).
#include <cstring>

#include "animation/animsettings.h"
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "core/image.h"
#include "core/memory.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

// Each test lays out a track as a pattern (R a record, = a held frame, == the last frame of a
// hold, . an empty cell), runs one edit and compares the pattern that results. Around the patterns
// it checks the shared state that edits touch: the cursor, the level count, the change flag and
// the number of memory blocks in use. The frame count tests set OldFrameCount and the model's new
// FrameCount first, then call FrameCountChanged, which must carry the change into all stores or
// put the old count back.
class TimeLineEditTest : public AnimModelTest {};

// The source run is only two frames long, yet the copy fills frames 3 to 6: the target's empty
// frames set the length of the hold, not the source. The arguments are frame, level and track of
// the source, then the same for the release.
TEST_F(TimeLineEditTest, ACopyIsHeldOverTheEmptyFramesAfterIt)
{
    TimeLineInit(7);
    SetTrack(0, TRACK_OP, "R == . . . . .", {TrackCellOf(GlowRecord(5))});
    // Cleared after the setup, so the 1 expected below can only come from the copy.
    TimeLineChanged = 0;
    EXPECT_EQ(TimeLineCopyCells(0, 0, TRACK_OP, 3, 1, TRACK_ACTION), 0);
    EXPECT_EQ(TrackPattern(1, TRACK_OP), ". . . R = = ==") << "the row under the release is not used";
    EXPECT_EQ(TrackPattern(1, TRACK_ACTION), "none");
    EXPECT_EQ(TimeLineChanged, 1) << "a copy is a change to save";
    EXPECT_EQ(Windows.TimeLineRedraws, 1);
    EXPECT_EQ(TimeLineCursor.Level, 1);
    EXPECT_EQ(TimeLineCursor.Frame, 3);
    EXPECT_EQ(TimeLineCursor.Track, TRACK_OP);
    auto* copy = TrackCellRecord<OpSettingsRecord>(OpTracks[1][3]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, TrackCellRecord<OpSettingsRecord>(OpTracks[0][0])) << "an independent record";
    EXPECT_EQ(copy->SlotValue[0], 5u);
}

TEST_F(TimeLineEditTest, PastingCutsTheHoldBeforeAndStopsAtTheNextCell)
{
    // Pasting at frame 2 of a full hold ends the old run at frame 1 with ==. Pasting at 1 before a
    // record at 4 holds through frame 3 only. At frame 6 the new record replaces the old one and
    // has no room for a hold. In the last case frames 1 to 4 stay empty, as the earlier record is
    // not stretched to meet the paste.
    struct Case {
        const char* Before;
        int32_t Frame;
        const char* After;
    } cases[] = {
        {"R = = . . . .", 3, "R = == R = = =="},
        {"R = = = = = ==", 2, "R == R = = = =="},
        {". . . . R = ==", 1, ". R = == R = =="},
        {". . . . . . R", 6, ". . . . . . R"},
        {"R . . . . . .", 5, "R . . . . R =="},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        SetTrack(2, TRACK_SOURCE, c.Before, {TrackCellOf(ImageCell("x")), TrackCellOf(ImageCell("y"))});
        EXPECT_EQ(TimeLinePasteCell(TrackCellOf(ImageCell("new")), c.Frame, 2, TRACK_SOURCE), 0);
        EXPECT_EQ(TrackPattern(2, TRACK_SOURCE), c.After) << c.Before;
    }
}

TEST_F(TimeLineEditTest, CopiesStartOnlyFromRecordsOfCopyableTracks)
{
    TimeLineInit(7);
    SetTrack(1, TRACK_ACTION, "R = == . . . .", {TrackCellOf(ImageCell("a"))});
    SetTrack(1, TRACK_BRUSH, "R = == . . . .", {TrackCellOf(ImageCell("b"))});
    int32_t places = MemPlacesInUse;
    // Frames 1 and 2 are held and frame 3 is empty, so none of them has a record to copy. The call
    // still returns 0: nothing to copy is not an error, unlike running out of memory below.
    for (int32_t frame : {1, 2, 3}) EXPECT_EQ(TimeLineCopyCells(frame, 1, TRACK_ACTION, 5, 1, TRACK_ACTION), 0);
    // Frame 0 does hold a record here, so it is the brush track itself that is refused.
    EXPECT_EQ(TimeLineCopyCells(0, 1, TRACK_BRUSH, 5, 1, TRACK_BRUSH), 0);
    EXPECT_EQ(MemPlacesInUse, places);
    EXPECT_EQ(TrackPattern(1, TRACK_ACTION), "R = == . . . .");
    // Without memory nothing changes.
    MemFailAfter = 0;
    EXPECT_EQ(TimeLineCopyCells(0, 1, TRACK_ACTION, 5, 1, TRACK_ACTION), 1);
    MemFailAfter = -1;
    EXPECT_EQ(TrackPattern(1, TRACK_ACTION), "R = == . . . .");
}

TEST_F(TimeLineEditTest, DeleteTakesTheNearestEarlierRecordAndItsRun)
{
    TimeLineInit(7);
    SetTrack(0, TRACK_SOURCE, ". R = == . R ==", {TrackCellOf(ImageCell("a")), TrackCellOf(ImageCell("b"))});
    // The cases run in order on one track, each starting from what the last one left. Frame 0 has
    // no record at or before it, so the call returns 1. Frame 4 is empty and reaches back to the
    // record at 1, clearing frames 1 to 3. Frame 6 is the end of the hold from 5, and with that
    // run gone the track itself is dropped.
    struct Case {
        int32_t Frame;
        int Result;
        const char* After;
    } cases[] = {
        {0, 1, ". R = == . R =="},
        {4, 0, ". . . . . R =="},
        {6, 0, "none"},
    };
    for (const Case& c : cases) {
        TimeLineCursor = {0, c.Frame, TRACK_SOURCE};
        EXPECT_EQ(TimelineRemoveCellEntry(), c.Result) << c.Frame;
        EXPECT_EQ(TrackPattern(0, TRACK_SOURCE), c.After) << c.Frame;
    }
    EXPECT_EQ(TimeLineCursor.Track, TRACK_OP) << "off the removed track, onto the level's op track";
}

TEST_F(TimeLineEditTest, ClearingALevelsOnlyTrackRemovesTheLevelAndTheLevelsAboveFollow)
{
    TimeLineInit(7);
    for (int32_t level = 1; level < 4; level++)
        SetTrack(level, TRACK_ACTION, "R = = = = = ==", {TrackCellOf(ImageCell(level == 2 ? "two" : "other"))});
    TimeLineCursor = {2, 0, TRACK_ACTION};
    TrendRecord* onThree = TrendCreate(&Params.Depth, CAP_DEPTH, 0, 50, 0);
    // Set by hand to the level above the one checked by name, so the trend must be renumbered from
    // 3 to 2 when level 1 goes.
    onThree->Level = 3;
    TimeLineCursor = {1, 0, TRACK_ACTION};
    EXPECT_EQ(TimelineClearLevelTrack(), 0);
    EXPECT_EQ(TimeLineLevelCount(), 3);
    EXPECT_STREQ(TrackCellRecord<ImageCellRecord>(ActTracks[1][0])->FileName, "two");
    EXPECT_EQ(ActTracks[3], nullptr);
    EXPECT_EQ(onThree->Level, 2);
    // The cursor keeps its number, but level 1 is now the former level 2.
    EXPECT_EQ(TimeLineCursor.Level, 1);
    EXPECT_EQ(TimeLineCursor.Track, TRACK_ACTION);
}

TEST_F(TimeLineEditTest, TheCursorLeavesTracksThatNoLongerExist)
{
    // With an action track left, the cursor stays on level 1 and moves to the closest kept track
    // before its own. The last two cases keep neither an action nor a source track, and the cursor
    // ends on level 0's op track, even where level 1 was given an op track.
    struct Case {
        int32_t Track;
        const char* Keep;   // tracks left on the cursor level (A S a O B)
        int32_t Level, Expect;
    } cases[] = {
        {TRACK_OP, "AS", 1, TRACK_SOURCE}, {TRACK_AREA, "A", 1, TRACK_ACTION}, {TRACK_BRUSH, "O", 0, TRACK_OP},
        {TRACK_SOURCE, "a", 0, TRACK_OP},
    };
    for (const Case& c : cases) {
        TimeLineFreeAll();
        TimeLineInit(7);
        for (const char* k = c.Keep; *k; k++) {
            int32_t kind = *k == 'A' ? TRACK_ACTION : *k == 'S' ? TRACK_SOURCE : *k == 'a' ? TRACK_AREA : *k == 'O' ? TRACK_OP : TRACK_BRUSH;
            SetTrack(1, kind, "R . . . . . .", {TrackCellOf(ImageCell("k"))});
        }
        TimeLineCursor = {1, 0, c.Track};
        TimeLinePruneLevel(1);
        EXPECT_EQ(TimeLineCursor.Level, c.Level) << c.Keep;
        EXPECT_EQ(TimeLineCursor.Track, c.Expect) << c.Keep;
    }
}

TEST_F(TimeLineEditTest, ANewFrameCountReachesEveryStore)
{
    TimeLineInit(7);
    SetTrack(1, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("a"))});
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    ASSERT_EQ(SheetEnsureColumn(4), 0);
    ShowFilm = 1;
    ASSERT_EQ(FilmStoreAllocate(), 0);
    // The second case starts from the 12 frames the first one left. Current frame 4 fits in 12 and
    // stays, and the film's current frame is not touched. Frame 9 lies past the new end of 5, so
    // it moves to 2, not to the last frame, and the film's is set to 1.
    struct Case {
        int32_t From, To, Current, ExpectCurrent, ExpectFilmCurrent;
        const char* Source;
    } cases[] = {{7, 12, 4, 4, -1, "R = = = = = = = = = = =="}, {12, 5, 9, 2, 1, "R = = = =="}};
    for (const Case& c : cases) {
        TimeLineModel.CurrentFrame = c.Current;
        FilmCurrentFrame = -1;
        OldFrameCount = c.From;
        TimeLineModel.FrameCount = c.To;
        ASSERT_EQ(FrameCountChanged(), 0);
        EXPECT_EQ(TimeLineModel.FirstFrame, 1);
        EXPECT_EQ(TimeLineModel.LastFrame, c.To);
        EXPECT_EQ(TimeLineModel.CurrentFrame, c.ExpectCurrent);
        EXPECT_EQ(FilmCurrentFrame, c.ExpectFilmCurrent);
        // Trend points count frames from 0, so the last point must follow the end: 11 for 12
        // frames, 4 for 5.
        EXPECT_EQ(t->PointFrames[t->PointCount - 1], c.To - 1);
        EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), c.Source);
        // At least, not exactly: a block may be larger than the count needs, as after shrinking.
        EXPECT_GE(MemSizeOf(SheetColumns[4]) / sizeof(void*), (size_t)c.To);
        EXPECT_GE(MemSizeOf(FilmFrames) / sizeof(void*), (size_t)c.To);
        EXPECT_EQ(FilmDirtyFrame, -1);
    }
}

// The longest film the store holds at the film size is taken; one frame more is refused with
// message 22, and every store keeps the count it had.
TEST_F(TimeLineEditTest, AFrameCountTheFilmCannotHoldIsRefused)
{
    for (FilmStoreRecord size : {FilmStoreRecord{FILM_SIZE_MAX, FILM_SIZE_MAX}, FilmStoreRecord{96, 72}}) {
        SCOPED_TRACE(size.FrameWidth);
        FilmStore = size;
        TimeLineModel = {7, 1, 7, 4};
        TimeLineInit(7);
        ShowFilm = 1;
        ASSERT_EQ(FilmStoreAllocate(), 0);
        const int32_t longest = FilmFrameLimit(size.FrameWidth, size.FrameHeight);
        const uint32_t slots = MemSizeOf(FilmFrames);
        // Forgets earlier messages, so that 22 must be the only one shown.
        Recorded = HostRecord();
        OldFrameCount = 7;
        TimeLineModel.FrameCount = longest + 1;
        EXPECT_EQ(FrameCountChanged(), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>{22});
        EXPECT_EQ(TimeLineModel.FrameCount, 7);
        EXPECT_EQ(MemSizeOf(FilmFrames), slots) << "the store as it was";
        TimeLineModel.FrameCount = longest;
        EXPECT_EQ(FrameCountChanged(), 0);
        EXPECT_EQ(TimeLineModel.LastFrame, longest);
        EXPECT_GE(MemSizeOf(FilmFrames) / sizeof(void*), (size_t)longest);
        // Frees the frames before the next round changes the film size, so its store is allocated
        // afresh.
        TimeLineFreeAll();
        FilmFreeFrames();
    }
}

// Growing needs memory in four stores: whichever fails, every store keeps the old count.
TEST_F(TimeLineEditTest, AFrameCountThatCannotBeHadChangesNothing)
{
    // The value is how many allocations succeed before one fails, so each round stops the change
    // one step later. At 7, seven blocks have been had when the eighth fails, and all must still
    // read as before.
    for (int32_t allowed = 0; allowed < 12; allowed++) {
        // A round that succeeds leaves 1000 frames behind, so every store is emptied and rebuilt
        // at 7.
        TimeLineFreeAll();
        TrendsFreeAll();
        SheetFreeGrid();
        FilmFreeFrames();
        TimeLineModel = {7, 1, 7, 4};
        TimeLineInit(7);
        SetTrack(2, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("a"))});
        TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
        // A middle point makes three, at frames 0, 3 and 6, so a failed change that moved either
        // later point shows below.
        TrendSetPoint(t, 3, 70);
        SheetPutCell(0, 6, LOAD_ACT, (uintptr_t)ImageCell("s"));
        ShowFilm = 1;
        FilmStoreAllocate();
        OldFrameCount = 7;
        TimeLineModel.FrameCount = 1000;
        MemFailAfter = allowed;
        int rc = FrameCountChanged();
        // Lifted before the checks and the next round's setup, which must not run under the limit.
        MemFailAfter = -1;
        if (rc == 0) {
            EXPECT_EQ(TimeLineModel.FrameCount, 1000) << allowed;
            EXPECT_GE(allowed, 8) << "eight blocks in four stores were grown";
            continue;
        }
        EXPECT_EQ(TimeLineModel.FrameCount, 7) << allowed;
        EXPECT_EQ(TimeLineModel.LastFrame, 7) << allowed;
        EXPECT_EQ(TrackPattern(2, TRACK_SOURCE), "R = = = = = ==") << allowed;
        EXPECT_EQ(t->PointFrames[2], 6) << allowed;
        EXPECT_EQ(t->PointFrames[1], 3) << allowed;
        EXPECT_NE(SheetCellAt(0, 6), nullptr) << allowed;
    }
}
