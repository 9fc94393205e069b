// Trends: points from op cells, per-frame values, setting points, following frame counts and
// levels, finding by level, the table growing, the id and caption look-ups, and the trend
// lines of settings files written and read back.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animwindows.h"
#include "animation/trends.h"
#include "areas/areasettings.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

// Drives the trend functions through shared global state: the parameter variables, the time line's
// frame count and cursor, the trend table and the memory failure counter. A typical test sets that
// state, creates a trend for a variable's address at the cursor's level, changes its points, and
// compares them as frame and value pairs. The frame count has to be in place before a trend is
// created, and is changed just ahead of the resize call that follows it. Settings text makes the
// round trip from a temporary file through a line feed into the reader, with the table emptied in
// between.
class TrendTest : public AnimModelTest {};

// The length comes from the time line, not from the trend, so FrameCount must match the frames the
// trend was last evaluated for; a larger one would read past its values.
static std::vector<int32_t> Values(const TrendRecord* t)
{
    return std::vector<int32_t>(t->FrameValues, t->FrameValues + TimeLineModel.FrameCount);
}

static std::vector<std::pair<int32_t, int32_t>> Points(const TrendRecord* t)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t i = 0; i < t->PointCount; i++) points.push_back({t->PointFrames[i], t->PointValues[i]});
    return points;
}

TEST_F(TrendTest, ANewTrendTakesPointsFromTheLevelsOpCells)
{
    Params.Radius = 40;
    TimeLineInit(7);
    OpSettingsRecord* cell = GlowRecord(70);
    // One cell at frame 3 of frames 0 to 6. The trend takes 70 there and the variable's present 40
    // at both ends, and the frames between go in equal steps: 40, 50, 60, 70 and back.
    TimeLineSetCell(0, 3, LOAD_OP, TrackCellOf(cell));
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 40}, {3, 70}, {6, 40}}));
    EXPECT_EQ(Values(t), (std::vector<int32_t>{40, 50, 60, 70, 60, 50, 40}));
    EXPECT_EQ(TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0), t) << "one trend per variable and level";
    // Setting a point at 3 again replaces it; at 4 inserts one.
    TrendSetPoint(t, 3, 90);
    TrendSetPoint(t, 4, 10);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 40}, {3, 90}, {4, 10}, {6, 40}}));
    // Seven frames are numbered 0 to 6, so 7 is the first frame past the end and -1 the last
    // before the start.
    TrendSetPoint(t, 7, 1);
    TrendSetPoint(t, -1, 1);
    EXPECT_EQ(t->PointCount, 4) << "frames outside the animation are not points";
}

TEST_F(TrendTest, ExtentsNeverCollapse)
{
    // An upper bound that isn't above the lower becomes lower + 1: 9 and 9 give 10, and the
    // reversed 50 and 10 below give 51.
    TrendRecord* t = TrendCreate(&Params.Depth, CAP_DEPTH, 9, 9, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Lower, 9);
    EXPECT_EQ(t->Upper, 10);
    t = TrendCreate(&Params.Red, CAP_RED, 50, 10, 0);
    EXPECT_EQ(t->Upper, 51);
}

TEST_F(TrendTest, ResizingRescalesPointsAndDropsCollisions)
{
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    TrendSetPoint(t, 3, 70);
    // The new count is stored before the call. Points scale by last frame over last frame, 12 / 6,
    // so 3 moves to 6 and the end from 6 to 12; frame 9 lies halfway from 70 down to 0, hence 35.
    TimeLineModel.FrameCount = 13;
    ASSERT_EQ(TrendsResizeFrames(7, 13), 0);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {6, 70}, {12, 0}}));
    EXPECT_EQ(Values(t)[9], 35);
    TimeLineModel.FrameCount = 7;
    ASSERT_EQ(TrendsResizeFrames(13, 7), 0);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 70}, {6, 0}}));

    // Starts over, so the next trend is made at 13 frames and holds no points left by the scaling
    // above.
    TrendsFreeAll();
    TimeLineModel.FrameCount = 13;
    t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    // Going from 13 frames to 7 halves the positions: 4 becomes 2, and 5 becomes 2.5, cut to 2.
    // Both land on one frame and the later point's 55 stays.
    TrendSetPoint(t, 4, 44);
    TrendSetPoint(t, 5, 55);
    TimeLineModel.FrameCount = 7;
    TrendsResizeFrames(13, 7);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {2, 55}, {6, 0}}));
}

TEST_F(TrendTest, GrowingWithoutMemoryKeepsTheOldArrays)
{
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    TrendSetPoint(t, 3, 70);
    int32_t* frames = t->PointFrames;
    // One allocation succeeds and the next fails, so the growth breaks off halfway. The unchanged
    // PointFrames pointer shows that nothing was swapped in before all the memory was there.
    MemFailAfter = 1;
    TimeLineModel.FrameCount = 200;
    EXPECT_EQ(TrendsResizeFrames(7, 200), 1);
    MemFailAfter = -1;
    EXPECT_EQ(t->PointFrames, frames);
    EXPECT_EQ(Points(t), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 70}, {6, 0}}));
}

TEST_F(TrendTest, TrendsBelongToLevels)
{
    Params.Radius = 5;
    TimeLineCursor.Level = 2;
    TrendRecord* two = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    // Frames 0 and 6 are the two end points, so with both at 90 the evaluation gives 90 at every
    // frame, the 3 used below included.
    TrendSetPoint(two, 0, 90);
    TrendSetPoint(two, 6, 90);
    TrendEvaluate(two);
    TimeLineCursor.Level = 1;
    EXPECT_EQ(TrendApplyToVariable(&Params.Radius, 3), 0) << "a trend on level 2 leaves level 1 alone";
    EXPECT_EQ(Params.Radius, 5);
    TimeLineCursor.Level = 2;
    // The result tells whether the variable was changed: 1 when 5 becomes 90, then 0 for the same
    // call because it already holds 90.
    EXPECT_EQ(TrendApplyToVariable(&Params.Radius, 3), 1);
    EXPECT_EQ(Params.Radius, 90);
    EXPECT_EQ(TrendApplyToVariable(&Params.Radius, 3), 0) << "no change";

    // Without the time line window any level's trend is the variable's; with it only the
    // cursor level's, so another level gets a trend of its own.
    TimeLineCursor.Level = 1;
    EXPECT_EQ(TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0), two);
    // No window is opened; a handle that isn't null is enough to make the look-ups go by the
    // cursor's level.
    TimeLineWindow = (HostWindow)(uintptr_t)0x10;
    TrendRecord* one = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    ASSERT_NE(one, two);
    EXPECT_EQ(one->Level, 1);
    EXPECT_EQ(TrendFindForVariable(&Params.Radius), one);
    TimeLineCursor.Level = 2;
    EXPECT_EQ(TrendFindForVariable(&Params.Radius), two);
    TimeLineCursor.Level = 3;
    EXPECT_EQ(TrendFindForVariable(&Params.Radius), nullptr);
    // The cursor still stands on level 3, which has no trend. With the window gone the level no
    // longer counts, so the delete below takes the trend made first and the other moves up to slot
    // 0.
    TimeLineWindow = nullptr;
    // Delete removes the first in the table.
    TrendDelete(&Params.Radius);
    EXPECT_EQ(TrendCount, 1);
    EXPECT_EQ(TrendTable[0], one);
    // Swapping and renumbering levels.
    TrendsSwapLevels(1, 4);
    EXPECT_EQ(one->Level, 4);
    // The map is indexed by old level and holds the new one, so entry 4 set to 0 moves the trend
    // from level 4 to 0. Ending applies the map and drops it, which is why a second end reports 1.
    ASSERT_EQ(TrendsLevelMapBegin(), 0);
    TrendLevelMap[4] = 0;
    EXPECT_EQ(TrendsLevelMapEnd(), 0);
    EXPECT_EQ(one->Level, 0);
    EXPECT_EQ(TrendsLevelMapEnd(), 1) << "no map";
}

TEST_F(TrendTest, TheTableGrowsBySixteenAndKeepsEveryTrend)
{
    // Trends are found by the variable's address, so each element of the array counts as a
    // variable of its own.
    static int32_t vars[21];
    for (int i = 0; i < 21; i++) ASSERT_NE(TrendCreate(&vars[i], 0, 0, 10, 0), nullptr);
    // Twenty places can't hold the twenty-first trend, and one more step of sixteen makes 36.
    EXPECT_EQ(TrendCapacity, 36);
    for (int i = 0; i < 21; i++) EXPECT_EQ(TrendFindForVariable(&vars[i])->Var, &vars[i]);
    // Out of memory: message 66 and no trend.
    static int32_t more;
    // The table still has 15 free places here, so it needn't grow; the allocation that fails is
    // one for the trend itself.
    MemFailAfter = 0;
    EXPECT_EQ(TrendCreate(&more, 0, 0, 10, 0), nullptr);
    MemFailAfter = -1;
    EXPECT_EQ(MessagesShown(), std::vector<int>({66}));
}

TEST_F(TrendTest, IdsAndCaptions)
{
    EXPECT_EQ(TrendParameterIdOfVariable(&Params.Depth), (uint32_t)CAP_DEPTH);
    EXPECT_EQ(TrendParameterIdOfVariable(&TranGrow), 14730u);
    // 0 means that no parameter belongs to the variable or caption.
    EXPECT_EQ(TrendParameterIdOfVariable(&Feathering), 0u);
    EXPECT_EQ(TrendParamIdFromCaption("depth"), (uint32_t)CAP_DEPTH);
    EXPECT_EQ(TrendParamIdFromCaption("Dep"), 0u) << "a caption matches whole";
    EXPECT_EQ(TrendParamIdFromCaption("Transparency: Edge Fade"), 14720u);
    // The look-up over all operations finds a depth caption above, while this one is confined to
    // the glow operation and gives 0.
    EXPECT_EQ(TrendParamIdFromCaptionInOp(TEST_OP_GLOW, "Depth"), 0u) << "the cell's own operation only";
    EXPECT_STREQ(TrendCaptionOfId(14710), "Transparency: Level");
}

TEST_F(TrendTest, OpeningAParametersTrendByItsId)
{
    TimeLineCursor.Level = 3;
    // Red exists in two operations under one id. Going by the operation picks OtherRed, not
    // Params.Red, and the opened trend also becomes CurrentTrend.
    ASSERT_EQ(TrendOpenForParameterInOp(TEST_OP_GLOWING, CAP_RED), 0);
    ASSERT_EQ(TrendCount, 1) << "only the cell's own operation, though both share the id";
    EXPECT_EQ(TrendTable[0]->Var, &Params.OtherRed);
    EXPECT_EQ(TrendTable[0]->Level, 3);
    EXPECT_EQ(CurrentTrend, TrendTable[0]);
    TrendOpenForParameter(CAP_ENABLED);
    EXPECT_EQ(CurrentTrend->TwoState, 1);
    TrendOpenForParameter(14710);
    EXPECT_EQ(CurrentTrend->Var, &TranLevel);
    EXPECT_EQ(CurrentTrend->Upper, 255);
    TrendOpenForParameter(CAP_CAPTION);   // a text: trended only by dragging operations
    // Exactly one box also shows that the three openings before it went through without a message.
    EXPECT_EQ(Recorded.Boxes.size(), 1u);
}

// Writes the variable's trend entry to a temporary file and gives back its exact bytes, line ends
// included. A failure comes back as a text too, so the caller's comparison fails and prints the
// reason.
static std::string WrittenLine(const int32_t* var, const char* name)
{
    std::string path = TempPath(".qvs");
    SafeFile f;
    if (SafeFileOpen(&f, path.c_str())) return "cannot write";
    int rc = TrendWriteProjectLine(&f, var, name);
    // The commit stands first in the condition so that the file is finished even when writing the
    // line failed.
    if (SafeFileCommit(&f) || rc) return "write failed";
    std::string text = FileText(path);
    remove(path.c_str());
    return text;
}

TEST_F(TrendTest, SettingsFileLines)
{
    EXPECT_EQ(WrittenLine(&Params.Radius, "60101"), "") << "no trends at all: nothing";
    TimeLineModel.FrameCount = 10;
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    TrendSetPoint(t, 0, 5);
    TrendSetPoint(t, 4, 50);
    TrendSetPoint(t, 9, 20);
    EXPECT_EQ(WrittenLine(&Params.Radius, "60101"), "Trend[60101] 10 0 100 0\r\n 0,5, 4,50, 9,20,\r\n");
    // Once the table holds a trend, a variable without one gets an explicit NoTrend line; with an
    // empty table, as above, nothing is written.
    EXPECT_EQ(WrittenLine(&Params.Depth, "60202"), "NoTrend[60202]\r\n");
    // Twenty points end their line and an empty one follows.
    TimeLineModel.FrameCount = 20;
    TrendsFreeAll();
    t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    for (int32_t f = 0; f < 20; f++) TrendSetPoint(t, f, f);
    std::string lines = WrittenLine(&Params.Radius, "r");
    // Eleven characters are the seven of the last point and two line ends of two each.
    EXPECT_EQ(lines.substr(lines.size() - 11), " 19,19,\r\n\r\n");
}

// Lines for the reader to fetch one by one. Next stays open to the tests: they set it to 1 to pass
// over the header and look at it afterwards to see how far the reader went.
struct LineFeed {
    std::vector<std::string> Lines;
    size_t Next = 0;
};

// The reader's callback; context must be a LineFeed. The text returned belongs to the feed, so
// Lines mustn't change while it is in use, and null marks the end.
static const char* FeedLine(void* context)
{
    LineFeed* feed = (LineFeed*)context;
    return feed->Next < feed->Lines.size() ? feed->Lines[feed->Next++].c_str() : nullptr;
}

TEST_F(TrendTest, SettingsLinesReadBackAsPoints)
{
    // Thirty points need two lines, twenty and ten, so the reader has to go on past the first. The
    // values run from -7 to 80, which covers negative numbers as well.
    TimeLineModel.FrameCount = 30;
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, -10, 200, 0);
    for (int32_t f = 0; f < 30; f += 1) TrendSetPoint(t, f, f * 3 - 7);
    t->Splined = 0;
    std::string text = WrittenLine(&Params.Radius, "60101");
    std::vector<std::pair<int32_t, int32_t>> before = Points(t);
    TrendsFreeAll();
    LineFeed feed;
    size_t from = 0, at;
    // Cuts at the line feed only, so each line keeps its carriage return and the reader has to
    // cope with it.
    while ((at = text.find('\n', from)) != std::string::npos) {
        feed.Lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    feed.Lines.push_back("Trend[next] 1 2 3 0");
    // Next is still 0, so the first line fetched is the header again; it holds no points and the
    // read fails.
    ASSERT_EQ(TrendReadProjectLines(feed.Lines[0].c_str(), &Params.Radius, FeedLine, &feed), 1) << "the header is not";
    feed.Next = 1;
    ASSERT_EQ(TrendReadProjectLines(feed.Lines[0].c_str(), &Params.Radius, FeedLine, &feed), 0);
    EXPECT_EQ(feed.Lines[feed.Next], "Trend[next] 1 2 3 0") << "every point line is taken, no more";
    ASSERT_EQ(TrendCount, 1);
    EXPECT_EQ(Points(TrendTable[0]), before);
    EXPECT_EQ(TrendTable[0]->Lower, -10);
    EXPECT_EQ(TrendTable[0]->Upper, 200);
}

// A header may claim far more frames than it has points: the points are read whatever their
// number, and the memory taken follows the points, not the claim.
TEST_F(TrendTest, SettingsLinesOfAMillionFramesTakeMemoryByTheirPoints)
{
    TimeLineModel.FrameCount = 100;
    LineFeed feed;
    feed.Lines.push_back("Trend[x] 1000000 0 1000 0");
    std::string line;
    for (int32_t i = 0; i < 100; i++) {
        // The last point is 99 * 10101 = 999999, the last of the million frames. Scaled to 100
        // frames, every 10101 frames become one, so point i lands exactly on frame i.
        line += " " + std::to_string(i * 10101) + "," + std::to_string(i * 7) + ",";
        if ((i + 1) % TREND_POINTS_PER_LINE == 0) {
            feed.Lines.push_back(line);
            line.clear();
        }
    }
    // The hundred points fill whole lines of twenty, so this last line is empty, just as the
    // writer ends a full line.
    feed.Lines.push_back(line);
    feed.Next = 1;
    const int32_t before = MemVirtualBytes;
    // The peak is brought down to the present use, so it measures this read alone. One int32_t for
    // each claimed frame would already take 4,000,000 bytes, far over the 64 KB allowed below.
    MemPeakVirtualBytes = before;
    ASSERT_EQ(TrendReadProjectLines(feed.Lines[0].c_str(), &Params.Radius, FeedLine, &feed), 0);
    ASSERT_EQ(TrendCount, 1);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 0; i < 100; i++) expected.push_back({i, i * 7});
    EXPECT_EQ(Points(TrendTable[0]), expected);
    EXPECT_LT(MemPeakVirtualBytes - before, 64 * 1024);
}

// Points that cannot be kept (more of them than frames, or no memory for them) are still all
// taken, so the caller reads on at the next setting.
TEST_F(TrendTest, SettingsPointLinesAreAllTakenWhenNotKept)
{
    std::string full;
    for (int32_t f = 0; f < TREND_POINTS_PER_LINE; f++) full += " " + std::to_string(f) + ",1,";
    // Result 1 stands for points that don't fit the header, 2 for memory that ran out.
    struct Case {
        const char* Header;
        int32_t FailAfter;
        int Result;
    } cases[] = {
        {"Trend[x] 2 0 10 0", -1, 1},
        {"Trend[x] 30 0 10 0", 0, 2},
    };
    for (const Case& c : cases) {
        TrendsFreeAll();
        LineFeed feed;
        feed.Lines = {c.Header, full, full, " 40,1,", "Trend[next] 1 2 3 0"};
        feed.Next = 1;
        MemFailAfter = c.FailAfter;
        int rc = TrendReadProjectLines(c.Header, &Params.Radius, FeedLine, &feed);
        MemFailAfter = -1;
        EXPECT_EQ(rc, c.Result) << c.Header;
        EXPECT_EQ(TrendCount, 0) << c.Header;
        // Ends the test before the indexing below if the reader ran through the whole feed.
        ASSERT_LT(feed.Next, feed.Lines.size()) << c.Header;
        EXPECT_EQ(feed.Lines[feed.Next], "Trend[next] 1 2 3 0") << c.Header;
    }
}

TEST_F(TrendTest, SettingsLinesOfAnotherFrameCountAndDamagedOnes)
{
    // Points matters only where Result is 0. The 13-frame case halves 6 to 3 and 12 to 6; in the
    // next, the single point at frame 2 also gives both ends its 9. The refused ones have a
    // repeated frame, a frame past the last, stray text, no points, no frames, an unclosed
    // bracket, missing header numbers and a frame too large for int32_t.
    struct Case {
        std::vector<std::string> Lines;
        int Result;
        std::vector<std::pair<int32_t, int32_t>> Points;
    } cases[] = {
        {{"Trend[x] 13 0 100 0", " 0,1, 6,70, 12,3,"}, 0, {{0, 1}, {3, 70}, {6, 3}}},
        {{"Trend[x] 7 5 5 1", " 2,9,"}, 0, {{0, 9}, {2, 9}, {6, 9}}},
        {{"Trend[x] 7 0 10 0", " 0,1, 0,2,"}, 1, {}},
        {{"Trend[x] 7 0 10 0", " 0,1, 9,2,"}, 1, {}},
        {{"Trend[x] 7 0 10 0", " 0,1 x"}, 1, {}},
        {{"Trend[x] 7 0 10 0", ""}, 1, {}},
        {{"Trend[x] 0 0 10 0", " 0,1,"}, 1, {}},
        {{"Trend[x 7 0 10 0", " 0,1,"}, 1, {}},
        {{"Trend[x] 7 0", " 0,1,"}, 1, {}},
        {{"Trend[x] 7 0 10 0", " 99999999999,1,"}, 1, {}},
    };
    for (Case& c : cases) {
        TrendsFreeAll();
        LineFeed feed;
        feed.Lines = c.Lines;
        feed.Next = 1;
        EXPECT_EQ(TrendReadProjectLines(c.Lines[0].c_str(), &Params.Radius, FeedLine, &feed), c.Result) << c.Lines[1];
        // A refused entry must leave no trend behind, not even one with the points read before the
        // damage.
        if (c.Result) {
            EXPECT_EQ(TrendCount, 0) << c.Lines[1];
            continue;
        }
        ASSERT_EQ(TrendCount, 1);
        EXPECT_EQ(Points(TrendTable[0]), c.Points) << c.Lines[1];
        // Matters for the header with bounds 5 and 5, which have to be spread apart on reading as
        // they are on creation.
        EXPECT_GT(TrendTable[0]->Upper, TrendTable[0]->Lower);
    }
}
