// The progress state machine with its user interface behind recorded host callbacks:
// nesting, granularity, stop, pause, quiet loads, the title of a minimised frame, the
// busy cursor and the entries handed to modules.
#include "services/progress.h"

#include <string>
#include <vector>

#include "core/host.h"
#include "services/serviceshooks.h"
#include "tests/testutil.h"

// One call of Host.ProgressShow: which field, the title (or "<keep>") and the percent.
struct ShowCall {
    int Field;
    std::string Title;
    int Percent;
};

struct ProgressRecord {
    std::vector<ShowCall> Shows;
    std::vector<std::string> FrameTitles;
    std::vector<int> Cursors;        // cursor ids set
    std::vector<int> Captures;       // capture flag of each cursor call
    int Restores = 0;
    int Released = 0;
    int Pumps = 0;
    int Waits = 0;
    int Looks = 0;
    int LookAnswer = 0;              // what a look says: 1 the user asked to stop
    int Live = 0;
    int Idle = 0;
    bool LastLive = false;
    void (*OnPump)(void) = nullptr;  // runs inside each pump, as a dispatched message would
    void (*OnWait)(void) = nullptr;
};
static ProgressRecord Rec;
static int SavedCursorToken;
// The open views the services' hook reports, as the program's view table would.
static int32_t OpenViews;
static int32_t RecViewCount(void) { return OpenViews; }

static void RecShow(const char* title, int percent, int field)
{
    Rec.Shows.push_back({field, title ? title : "<keep>", percent});
}
static int RecPump(void)
{
    Rec.Pumps++;
    if (Rec.OnPump) Rec.OnPump();
    return 0;
}
static int RecWait(void)
{
    Rec.Waits++;
    if (Rec.OnWait) Rec.OnWait();
    return Rec.Waits > 100;  // never hang a broken build
}
static int RecLook(void)
{
    Rec.Looks++;
    return Rec.LookAnswer;
}
static void RecLive(void) { Rec.Live++; Rec.LastLive = true; }
static void RecIdle(void) { Rec.Idle++; Rec.LastLive = false; }
static void* RecCursor(int id, int capture)
{
    Rec.Cursors.push_back(id);
    Rec.Captures.push_back(capture);
    return &SavedCursorToken;
}
static void RecRestore(void* saved, int release)
{
    EXPECT_EQ(saved, &SavedCursorToken);
    Rec.Restores++;
    Rec.Released += release;
}
static void RecTitle(const char* title) { Rec.FrameTitles.push_back(title); }

class ProgressTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        Rec = ProgressRecord();
        Host.ProgressShow = RecShow;
        Host.ProgressPump = RecPump;
        Host.ProgressWait = RecWait;
        Host.ProgressLook = RecLook;
        Host.ProgressLive = RecLive;
        Host.ProgressIdle = RecIdle;
        Host.ProgressCursor = RecCursor;
        Host.ProgressCursorRestore = RecRestore;
        Host.SetFrameTitle = RecTitle;
        OpenViews = 0;
        ServicesHooks.ViewCount = RecViewCount;
    }
    void TearDown() override
    {
        OpenViews = 0;
        ServicesHooksReset();
        QvTest::TearDown();
    }
    // The bar percents drawn into a field since the last Clear.
    static std::vector<int> BarsOf(int field)
    {
        std::vector<int> bars;
        for (const ShowCall& c : Rec.Shows)
            if ((field == 0) == (c.Field == 0) && c.Percent >= 0) bars.push_back(c.Percent);
        return bars;
    }
    static void Clear() { Rec.Shows.clear(); }
};

TEST_F(ProgressTest, GranularityDrawsOnlyWhenTheRoundedPercentChanges)
{
    struct Case {
        int32_t Total, Granularity;
        std::vector<int32_t> Steps;
        std::vector<int> Drawn;  // bars drawn by Begin and the steps
    } cases[] = {
        {100, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 5, 10}},
        {100, 1, {1, 1, 2}, {0, 1, 2}},
        {200, 10, {19, 20, 39, 40, 200}, {0, 10, 20, 100}},
        {100, 0, {1, 2}, {0, 1, 2}},        // granularity 0 counts as 1
        {0, 1, {1, 2}, {0, 100, 200}},      // total 0 counts as 1
        {10, 1, {15}, {0, 150}},            // above the total: above 100 percent
        {3, 1, {1, 2, 3}, {0, 33, 66, 100}},
    };
    for (const Case& c : cases) {
        ProgressReset();
        Clear();
        BeginProgress("Work", c.Total, c.Granularity);
        for (int32_t step : c.Steps) EXPECT_EQ(StepProgress(step), 0);
        EXPECT_EQ(BarsOf(1), c.Drawn) << c.Total << "/" << c.Granularity;
        EndProgress();
    }
}

TEST_F(ProgressTest, NestedLevelsRestoreTheEnclosingTitleAndPercent)
{
    BeginProgressAbortable("Outer", 10, 1);
    StepProgress(4);
    BeginProgress("Inner", 100, 10);
    EXPECT_EQ(ProgressState.LevelCount, 2);
    EXPECT_TRUE(Rec.LastLive);
    StepProgress(55);
    Clear();
    EndProgress();
    ASSERT_EQ(Rec.Shows.size(), 1u);
    EXPECT_EQ(Rec.Shows[0].Title, "Outer");
    EXPECT_EQ(Rec.Shows[0].Percent, 40);
    EXPECT_EQ(ProgressState.LevelCount, 1);
    // The outer level goes on at its own total; the last percent was reset by the End.
    Clear();
    StepProgress(4);
    EXPECT_EQ(BarsOf(1), std::vector<int>{40});
    EndProgress();
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(Rec.Shows.back().Title, "");
    EXPECT_FALSE(Rec.LastLive);
}

TEST_F(ProgressTest, LevelsBeyondFourContinueWithTheOutermostKeptLevel)
{
    const char* titles[] = {"L1", "L2", "L3", "L4", "L5", "L6"};
    for (int i = 0; i < 6; i++) {
        BeginProgress(titles[i], 10 * (i + 1), 1);
        StepProgress(i + 1);
    }
    EXPECT_EQ(ProgressState.LevelCount, 6);
    // Unwinding: L5, L4, L3 come back; L2 and L1 were dropped and repeat L3's values.
    const char* restored[] = {"L5", "L4", "L3", "L3", "L3"};
    for (const char* title : restored) {
        Clear();
        EndProgress();
        ASSERT_EQ(Rec.Shows.size(), 1u);
        EXPECT_EQ(Rec.Shows[0].Title, title);
    }
    Clear();
    EndProgress();
    EXPECT_EQ(Rec.Shows[0].Title, "");
    EXPECT_EQ(ProgressState.LevelCount, 0);
    EXPECT_FALSE(IsProgressActive());
    // An End too many only clears the fields.
    EndProgress();
    EXPECT_EQ(ProgressState.LevelCount, 0);
    BeginProgress("Again", 1, 1);
    EXPECT_EQ(ProgressState.LevelCount, 1);
}

TEST_F(ProgressTest, StopReachesNestedAbortableLevelsAndClearsAtTheLastEnd)
{
    BeginProgressAbortable("Outer", 10, 1);
    BeginProgressAbortable("Inner", 10, 1);
    RequestProgressAbort();
    EXPECT_EQ(StepProgress(1), 1);
    EndProgress();
    EXPECT_EQ(ProgressStopRequested, 1);  // survives for the enclosing level
    EXPECT_EQ(StepProgress(2), 1);
    EndProgress();
    EXPECT_EQ(ProgressStopRequested, 0);
    EXPECT_FALSE(Rec.LastLive);
}

TEST_F(ProgressTest, StopIsIgnoredWhileTheCurrentLevelCannotBeStopped)
{
    struct Case {
        bool OuterAbortable, InnerAbortable, Overall;
        int Expected;
    } cases[] = {
        {true, false, false, 0},
        {false, false, false, 0},
        {false, true, false, 1},
        {false, false, true, 1},  // an overall report makes any level stoppable
    };
    for (const Case& c : cases) {
        ProgressReset();
        if (c.Overall) BeginOverallProgress("Job", 3);
        (c.OuterAbortable ? BeginProgressAbortable : BeginProgress)("Outer", 10, 1);
        (c.InnerAbortable ? BeginProgressAbortable : BeginProgress)("Inner", 10, 1);
        RequestProgressAbort();
        EXPECT_EQ(StepProgress(1), c.Expected) << c.OuterAbortable << c.InnerAbortable << c.Overall;
        EndProgress();
        EndProgress();
        if (c.Overall) EndOverallProgress();
    }
    // Pressed again after the inner level ended, the stop works.
    ProgressReset();
    BeginProgressAbortable("Outer", 10, 1);
    BeginProgress("Inner", 10, 1);
    RequestProgressAbort();
    EndProgress();
    RequestProgressAbort();
    EXPECT_EQ(StepProgress(1), 1);
}

TEST_F(ProgressTest, PauseHoldsTheStepUntilResumedOrStopped)
{
    struct Case {
        void (*Release)(void);
        int Expected;
        std::string LastOverallTitle;
    } cases[] = {
        {[] { if (Rec.Waits == 3) ToggleProgressPause(); }, 0, "Job"},
        {[] { if (Rec.Waits == 2) RequestProgressAbort(); }, 1, "Job"},
    };
    for (const Case& c : cases) {
        ProgressReset();
        Rec = ProgressRecord();
        Rec.OnWait = c.Release;
        BeginOverallProgress("Job", 2);
        BeginProgressAbortable("Frame", 10, 1);
        ToggleProgressPause();
        EXPECT_EQ(ProgressPaused, 1);
        ShowCall paused = Rec.Shows.back();
        EXPECT_EQ(paused.Field, 0);
        EXPECT_EQ(paused.Title, "PAUSED");
        EXPECT_EQ(StepProgress(1), c.Expected);
        EXPECT_EQ(ProgressPaused, 0);
        EXPECT_EQ(Rec.Shows.back().Title, c.LastOverallTitle);
        EXPECT_EQ(Rec.Pumps, 1);
        EndProgress();
        EndOverallProgress();
    }
    // Without a stoppable report a pause request is ignored.
    ProgressReset();
    BeginProgress("Plain", 10, 1);
    ToggleProgressPause();
    EXPECT_EQ(ProgressPaused, 0);
}

TEST_F(ProgressTest, QuietWorkNeitherPumpsNorSeesAPendingStop)
{
    BeginProgressAbortable("Thumbnails", 10, 1);
    RequestProgressAbort();
    ProgressQuiet = 1;
    BeginProgressAbortable("Load", 10, 1);
    EXPECT_EQ(StepProgress(5), 0);
    EXPECT_EQ(Rec.Pumps, 0);
    EXPECT_EQ(BarsOf(1).back(), 50);  // still drawn
    // A stoppable wait of its own only looks: the windows repaint, and a stop asked there
    // stops it, not the enclosing job; a wait that cannot be stopped does not look.
    EXPECT_EQ(Rec.Looks, 1);
    Rec.LookAnswer = 1;
    EXPECT_EQ(StepProgress(6), 1);
    BeginProgress("Plain load", 10, 1);
    EXPECT_EQ(StepProgress(2), 0);
    EXPECT_EQ(Rec.Looks, 2);
    EndProgress();
    EXPECT_EQ(Rec.Pumps, 0);
    EndProgress();
    ProgressQuiet = 0;
    EXPECT_EQ(StepProgress(1), 1);  // pending for the enclosing job
    EXPECT_EQ(Rec.Pumps, 1);
}

TEST_F(ProgressTest, ZeroTotalMakesStepsDoNothing)
{
    BeginProgress("Work", 10, 1);
    SetProgressTotal(0);
    Clear();
    EXPECT_EQ(StepProgress(5), 0);
    EXPECT_EQ(StepProgressNext(), 0);
    EXPECT_TRUE(Rec.Shows.empty());
    EXPECT_EQ(Rec.Pumps, 0);
    EXPECT_FALSE(IsProgressActive());
    BeginOverallProgress("Job", 0);
    EXPECT_TRUE(IsProgressActive());
    EXPECT_TRUE(IsOverallProgressActive());
}

TEST_F(ProgressTest, StepNextCountsFromTheLastStep)
{
    BeginProgress("Rows", 4, 1);
    for (int i = 0; i < 4; i++) StepProgressNext();
    EXPECT_EQ(BarsOf(1), (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST_F(ProgressTest, NestedStepsFromDispatchedMessagesDoNotPumpAgain)
{
    Rec.OnPump = [] {
        // A message handler that reports progress of its own.
        BeginProgress("Paint", 2, 1);
        StepProgress(1);
        EndProgress();
    };
    BeginProgress("Work", 10, 1);
    StepProgress(1);
    EXPECT_EQ(Rec.Pumps, 1);
    EXPECT_EQ(ProgressState.PumpDepth, 0);
    EXPECT_EQ(BarsOf(1).back(), 10);  // the outer level drew again after the inner End
}

TEST_F(ProgressTest, MinimisedFrameShowsPercentsInItsTitle)
{
    ProgressInTitle = 1;
    BeginProgress("Work", 100, 5);
    StepProgress(7);
    StepProgress(8);  // same rounded percent: no new title
    EndProgress();
    EXPECT_EQ(Rec.FrameTitles, (std::vector<std::string>{"Lumivexor: Q/v 5%", "Lumivexor: Q/v"}));

    // During a sequence the title follows the overall report and its steps never stop.
    Rec.FrameTitles.clear();
    BeginOverallProgress("Sequence", 4);
    BeginProgressAbortable("Frame", 10, 1);
    RequestProgressAbort();
    EXPECT_EQ(StepOverallProgress(1), 0);
    EXPECT_EQ(StepProgress(5), 1);
    EndProgress();
    EndOverallProgress();
    EXPECT_EQ(Rec.FrameTitles, (std::vector<std::string>{"Lumivexor: Q/v 25%", "Lumivexor: Q/v"}));
    EXPECT_EQ(ProgressStopRequested, 0);
}

TEST_F(ProgressTest, OverallReportDrawsItsFieldAndKeepsButtonsLive)
{
    BeginOverallProgress(std::string(300, 'x').c_str(), 4);
    EXPECT_EQ(Rec.Shows.back().Title, std::string(127, 'x'));
    EXPECT_TRUE(Rec.LastLive);
    BeginProgress("Frame", 10, 1);
    EndProgress();
    EXPECT_TRUE(Rec.LastLive);  // the overall job is still stoppable
    EXPECT_EQ(StepOverallProgress(3), 0);
    EXPECT_EQ(BarsOf(0).back(), 75);
    Clear();
    StatusShowProgress();
    ASSERT_EQ(Rec.Shows.size(), 2u);
    EXPECT_EQ(Rec.Shows[0].Field, 0);
    EXPECT_EQ(Rec.Shows[0].Percent, 75);
    EXPECT_EQ(Rec.Shows[1].Title, "<keep>");  // no inner level: empty inner bar
    EXPECT_EQ(Rec.Shows[1].Percent, 0);
    EndOverallProgress();
    EXPECT_FALSE(Rec.LastLive);
    EXPECT_FALSE(IsProgressActive());
    // A step without an open overall report is harmless.
    EXPECT_EQ(StepOverallProgress(5), 0);
}

TEST_F(ProgressTest, BusyCursorAnimatesOnlyWhileViewsAreOpen)
{
    BeginProgress("No views", 10, 1);
    StepProgress(5);
    EndProgress();
    EXPECT_TRUE(Rec.Cursors.empty());

    struct Case {
        uint32_t VersionWord;
        int Base;
        int Capture;
    } cases[] = {{0x00000004u, 8040, 0}, {0x80000004u, 8050, 1}};
    static uint32_t version;
    Host.QueryPlatform = [](PlatformFacts* facts) { *facts = PlatformFacts{}; facts->VersionWord = version; };
    for (const Case& c : cases) {
        version = c.VersionWord;
        Rec = ProgressRecord();
        OpenViews = 1;
        BeginProgress("Work", 100, 1);
        const int32_t steps[] = {0, 12, 13, 24, 25, 37, 38, 49, 50, 62, 63, 74, 75, 87, 88, 150};
        for (int32_t step : steps) StepProgress(step);
        EndProgress();
        std::vector<int> expected = {c.Base + 1};
        const int frames[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
        for (int f : frames) expected.push_back(c.Base + f);
        EXPECT_EQ(Rec.Cursors, expected);
        EXPECT_EQ(Rec.Captures[0], c.Capture);
        EXPECT_EQ(Rec.Restores, 1);
        EXPECT_EQ(Rec.Released, c.Capture);
    }
}

TEST_F(ProgressTest, ModuleEntriesForwardToTheReporter)
{
    EXPECT_EQ(PluginBeginProgressAbortable("Plug-in", 4, 1), 0);
    EXPECT_EQ(PluginBeginProgress("Inner", 2, 1), 0);
    EXPECT_EQ(ProgressState.LevelCount, 2);
    EXPECT_EQ(PluginStepProgress(1), 0);
    EXPECT_EQ(BarsOf(1).back(), 50);
    EXPECT_EQ(PluginEndProgress(), 0);
    RequestProgressAbort();
    EXPECT_EQ(PluginStepProgress(1), 1);
    EXPECT_EQ(PluginEndProgress(), 0);
    EXPECT_EQ(ProgressState.LevelCount, 0);
}
