// The frame's command table: which commands refuse to start while an operation runs or a
// progress report is open, with which numbered message, and the iconic command line.
#include "shell/menucmd.h"

#include "core/host.h"
#include "services/progress.h"
#include "services/shellstate.h"
#include "tests/testutil.h"

class MenuCommandTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ShellStateReset();
        InstallHostRecorder();
    }
    void TearDown() override
    {
        ShellStateReset();
        QvTest::TearDown();
    }
};

TEST_F(MenuCommandTest, BusyRulesRefuseWithTheirMessage)
{
    // Message shown while an operation runs, and while only a progress report is open.
    struct Case {
        int32_t Id;
        int32_t WhileRunning;
        int32_t WhileProgress;
    } cases[] = {
        {103, 78, 0},    {118, 78, 0},    {111, 78, 0},    {40023, 78, 0},  {106, 78, 0},
        {109, 78, 0},    {107, 78, 0},    {3030, 78, 0},   {3040, 78, 0},   {108, 78, 0},
        {201, 78, 0},    {302, 78, 0},    {310, 78, 0},    {361, 78, 0},    {626, 78, 0},
        {3010, 78, 0},   {3020, 78, 0},   {51001, 78, 0},  {40019, 78, 0},  {628, 78, 0},
        {706, 78, 0},    {709, 78, 0},    {104, 78, 0},    {6702, 78, 0},
        // commands that close a picture or change what a run holds or reads
        {3050, 78, 0},   {205, 78, 0},    {608, 78, 0},    {609, 78, 0},    {908, 78, 0},
        {42000, 78, 0},  {42500, 78, 0},
        {9898, 78, 0},   {613, 78, 86},   {901, 78, 86},   // Exit: see ExitWaitsOnlyForWorkUnderWay
        {124, 78, 0},    // executing an operation while one runs is refused as well
        // a recent folder's item, as the load, save or preview it leads to
        {40024, 78, 0},  {40032, 78, 0},  {40035, 78, 0},  {40043, 78, 0},  {40046, 78, 0},  {40054, 78, 0},
        // commands that start no work run at any time
        {40158, 0, 0},   {40055, 0, 0},
        {40208, 0, 0},   {40012, 0, 0},   {881, 0, 0},     {889, 0, 0},
        {40009, 0, 0},   {209, 0, 0},     {9493, 0, 0},    {612, 0, 0},     {116, 0, 0},
        {114, 0, 0},     {40211, 0, 0},   {40244, 0, 0},   {616, 0, 0},     {627, 0, 0},
        {625, 0, 0},     {3025, 0, 0},    {3027, 0, 0},    {3029, 0, 0},    {902, 0, 0},
        {3022, 0, 0},    {3026, 0, 0},    {3997, 0, 0},    {629, 0, 0},     {40246, 0, 0},
        {40045, 0, 0},   {710, 0, 0},     {701, 0, 0},     {26817, 0, 0},   {707, 0, 0},
        {120, 0, 0},     {365, 0, 0},     {370, 0, 0},     {615, 0, 0},     {6704, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t index = FrameCommandIndex(c.Id);
        ASSERT_GE(index, 0) << c.Id;
        ProgressReset();
        OperationRunning = 0;
        EXPECT_EQ(RefuseCommandWhileBusy(index), 0) << c.Id << " idle";
        OperationRunning = 1;
        EXPECT_EQ(RefuseCommandWhileBusy(index), c.WhileRunning) << c.Id << " running";
        OperationRunning = 0;
        BeginProgress("Work", 10, 1);
        EXPECT_EQ(RefuseCommandWhileBusy(index), c.WhileProgress) << c.Id << " progress";
        EndProgress();
        BeginOverallProgress("Job", 2);
        EXPECT_EQ(RefuseCommandWhileBusy(index), c.WhileProgress) << c.Id << " overall";
        EndOverallProgress();
    }
}

// Exit waits for the work of a report while it is under way beneath the exit (a step of it
// let the exit through its message pump), never for a report that nothing works through.
TEST_F(MenuCommandTest, ExitWaitsOnlyForWorkUnderWay)
{
    static int32_t inPump[2];
    Host.ProgressPump = [] {
        inPump[0] = BusyRefusal(BUSY_REFUSED_PROGRESS);
        inPump[1] = RefuseCommandWhileBusy(FrameCommandIndex(9898));
        return 0;
    };
    for (int overall = 0; overall < 2; overall++) {
        SCOPED_TRACE(overall);
        ProgressReset();
        inPump[0] = inPump[1] = -1;
        if (overall) BeginOverallProgress("Generating", 3);
        BeginProgress("Film render", 10, 1);
        StepProgress(1);
        EXPECT_EQ(inPump[0], 78);
        EXPECT_EQ(inPump[1], 78);
        EXPECT_EQ(BusyRefusal(BUSY_REFUSED_PROGRESS), 0) << "left open, nothing under way";
        EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(9898)), 0);
        EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(613)), 86) << "other work still waits";
    }
    ProgressReset();
}

TEST_F(MenuCommandTest, RefusalShowsTheNumberedMessageOnce)
{
    OperationRunning = 1;
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(9898)), 78);
    OperationRunning = 0;
    BeginProgress("Work", 10, 1);
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(613)), 86);
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(209)), 0);
    ASSERT_EQ(Recorded.Titles.size(), 2u);
    EXPECT_EQ(Recorded.Titles[0], "Message 078");
    EXPECT_EQ(Recorded.Texts[0], "This operation cannot be done while Q/v is Running or Paused.");
    EXPECT_EQ(Recorded.Texts[1], "This cannot be done while an operation is in progress.");
}

TEST_F(MenuCommandTest, WorkCommandsRefuseOnlyWhileAnOperationRuns)
{
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(103)), 0);
    BeginProgress("Work", 10, 1);
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(103)), 0);
    OperationRunning = 1;
    EXPECT_EQ(RefuseCommandWhileBusy(FrameCommandIndex(103)), 78);
    EXPECT_EQ(Recorded.Titles, std::vector<std::string>{"Message 078"});
}

TEST_F(MenuCommandTest, IdsBelongToOneRowAndUnknownIdsToNone)
{
    for (int32_t i = 0; i < FrameCommandCount; i++) {
        EXPECT_LE(FrameCommands[i].First, FrameCommands[i].Last) << i;
        for (int32_t id = FrameCommands[i].First; id <= FrameCommands[i].Last; id++)
            ASSERT_EQ(FrameCommandIndex(id), i) << id;
    }
    // Operations, the MDI window list, the placeholder and ids between two ranges.
    const int32_t unknown[] = {3131, 3060, 3061, 6011, 3028, 880, 890, 42501, 41999, 0, -1};
    for (int32_t id : unknown) EXPECT_EQ(FrameCommandIndex(id), -1) << id;
    EXPECT_EQ(RefuseCommandWhileBusy(-1), 0);
}

TEST_F(MenuCommandTest, IconicStartTakesTheFirstWordInAnyCase)
{
    struct Case {
        const char* CommandLine;
        int Iconic;
    } cases[] = {
        {"/icon", 1},          {"/ICON", 1},        {"/IcOnify pic.tga", 1}, {"\"/icon\" a.tga", 1},
        {"  /icon", 1},        {"/ico", 0},         {"pic.tga /icon", 0},   {"", 0},
        {nullptr, 0},          {"icon", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIconicCommandLine(c.CommandLine), c.Iconic) << (c.CommandLine ? c.CommandLine : "(null)");
}

TEST_F(MenuCommandTest, MediaPlayerGetsTheFileAsOneQuotedWord)
{
    struct Case {
        const char* File;
        int32_t Size;
        int32_t Result;
        const char* Line;
    } cases[] = {
        {"C:\\My Films\\seq.avi", 100, 0, "mplay32 \"C:\\My Films\\seq.avi\""},
        {"C:\\out\\a.avi /k del", 100, 0, "mplay32 \"C:\\out\\a.avi /k del\""},
        {"C:\\x\" & calc & \".avi", 100, 1, ""},
        {"C:\\long\\name.avi", 20, 1, ""},
        {nullptr, 100, 1, ""},
    };
    for (const Case& c : cases) {
        char line[100] = "unchanged";
        EXPECT_EQ(MediaPlayerCommandLine(line, c.Size, "mplay32", c.File), c.Result) << (c.File ? c.File : "(null)");
        EXPECT_STREQ(line, c.Line);
    }
}
