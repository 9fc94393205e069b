// The trend windows in the running program, driven by messages as the mouse and keys drive
// them: a parameter's trend opens titled with its operation, caption and level; a press in the
// plot adds a point and a drag holds it between its neighbours; the buttons edit the points;
// Delete removes the selected point; "Set Trend Extents" keeps the extents apart; a check-box
// parameter paints its states; "Set Trends" lists an operation's parameters and opens one;
// while an operation runs the points are neither edited nor deleted. A capture of a window is
// written as trend.bmp (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/timeline.h"
#include "animation/tmlnames.h"
#include "animation/trendedit.h"
#include "animation/trends.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/log.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

// The first integer parameter row of any operation that is (or is not) a check box.
struct Row {
    int32_t OpId = 0;
    uint32_t ParamId = 0;
    int32_t* Variable = nullptr;
};

Row FindRow(bool checkBox)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamValue[r]; r++) {
            bool box = d.ParamEntryMin[r] == 0 && d.ParamEntryMax[r] == 1;
            if (d.ParamKind[r] != PARAM_INT || !d.ParamId[r] || box != checkBox) continue;
            if (!checkBox && d.ParamMax[r] - d.ParamMin[r] < 50) continue;
            return {d.OpId, (uint32_t)d.ParamId[r], (int32_t*)d.ParamValue[r]};
        }
    }
    return {};
}

class TrendWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvtrends"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        AnimationReset();
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        OldFrameCount = TimeLineModel.FrameCount;
        TimeLineModel.FrameCount = 10;
        FrameCountChanged();
        PosTrend[0] = PosTrend[1] = 10;
        PosTrend[2] = 560;
        PosTrend[3] = 200;
    }
    void TearDown() override
    {
        TrendsFreeAll();
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            ExitQuestions[0] = [] { return 0; };
            ExitQuestions[1] = [] { return 0; };
            ShutDown();
            programrun::Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        LogClose();
        AnimationReset();
    }
    static LPARAM SoftButton(HWND w, int32_t id)
    {
        int32_t row = SoftButtonRowOf(w, id);
        if (row < 0) return 0;
        return SoftButtonMiddleParam(row);
    }
    static void Click(HWND w, LPARAM at)
    {
        SendMessageA(w, WM_LBUTTONDOWN, 0, at);
        SendMessageA(w, WM_LBUTTONUP, 0, at);
        programrun::Pump();
    }
    static void Drag(HWND w, LPARAM from, LPARAM to)
    {
        SendMessageA(w, WM_LBUTTONDOWN, 0, from);
        SendMessageA(w, WM_MOUSEMOVE, 0, to);
        SendMessageA(w, WM_LBUTTONUP, 0, to);
        programrun::Pump();
    }
    static LPARAM At(const TrendRecord* t, int32_t frame, int32_t value)
    {
        return MAKELPARAM(TrendPlotX(t, frame), TrendPlotY(t, value));
    }
    static std::string Title(HWND w)
    {
        char text[200] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
};

}  // namespace

TEST_F(TrendWindowTest, APointsTrendIsDrawnAndEditedWithTheMouseAndButtons)
{
    Row row = FindRow(false);
    ASSERT_NE(row.OpId, 0) << "an operation with an integer parameter";
    ASSERT_EQ(TrendOpenForParameterInOp(row.OpId, row.ParamId), 0);
    TrendRecord* t = CurrentTrend;
    ASSERT_NE(t, nullptr);
    HWND w = t->Window;
    ASSERT_NE(w, nullptr);
    programrun::Pump();
    char name[32] = "";
    GetClassNameA(w, name, sizeof name);
    EXPECT_STREQ(name, "trendClass");
    EXPECT_EQ(Title(w), std::string("Trend - ") + TimeLineIdText(row.OpId) + ": " + TrendCaptionOfId(row.ParamId) +
                            " (Level: 1)");
    EXPECT_EQ(t->ButtonsMade, 1);
    for (int32_t id : {8014, 8015, 8016, 8017, 8021, 8022, 8024, 8025, 8026, 8027, 8028, 8029, 8031, 8032, 8034, 8035})
        EXPECT_GE(SoftButtonRowOf(w, id), 0) << id;
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(t->PlotRight, client.right - 6);
    EXPECT_EQ(t->PlotBottom, client.bottom - 49);

    // Straight from the lower to the upper extent, then a point pressed in at frame 4.
    t->PointValues[0] = t->Lower;
    t->PointValues[1] = t->Upper;
    int32_t mid = t->Lower + (t->Upper - t->Lower) / 2;
    Click(w, At(t, 4, mid));
    ASSERT_EQ(t->PointCount, 3);
    EXPECT_EQ(t->PointFrames[1], 4);
    EXPECT_NEAR(t->PointValues[1], mid, (t->Upper - t->Lower) / 40 + 1);
    EXPECT_EQ(t->SelectedPoint, 1);
    // Dragged past the last frame it stops one before it.
    Drag(w, At(t, 4, mid), At(t, 9, t->Lower));
    EXPECT_EQ(t->PointFrames[1], 8);
    EXPECT_EQ(t->PointValues[1], t->Lower);
    EXPECT_EQ(t->FrameValues[8], t->Lower);

    // The status bar follows the mouse over the plot.
    SendMessageA(w, WM_MOUSEMOVE, 0, At(t, 2, t->Upper));
    programrun::Pump();

    // Rising Slope by its button; Delete takes the selected inner point.
    Click(w, SoftButton(w, 8029));
    EXPECT_EQ(t->PointValues[0], t->Lower);
    EXPECT_EQ(t->PointValues[2], t->Upper);
    UpdateWindow(w);
    programrun::Pump();
    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\trend.bmp", programrun::SettingsFolder());
    programrun::Capture c = programrun::CaptureWindow(w);
    WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    printf("capture trend.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
    programrun::Key(w, VK_DELETE, 0);
    EXPECT_EQ(t->PointCount, 2);

    // Splines latch their button.
    Click(w, SoftButton(w, 8035));
    EXPECT_EQ(t->Splined, 1);
    EXPECT_EQ(SoftButtons.bdwn[SoftButtonRowOf(w, 8035)], 2);

    // Set Extents: an upper extent typed below the lower reads back as lower + 1, a lower one
    // above the upper as upper - 1; Cancel keeps the old extents, OK takes the new.
    int32_t lower = t->Lower, upper = t->Upper;
    std::string shownUpper, shownLower;
    ScriptDialogs({{"Set Trend Extents", [&](HWND d) {
                        TypeAndLeave(d, 6022, "-99999", 6032);
                        shownUpper = DialogText(d, 6022);
                        Command(d, 9490);
                    }}});
    Click(w, SoftButton(w, 8034));
    ExpectScriptDone();
    EXPECT_EQ(shownUpper, std::to_string(lower + 1));
    EXPECT_EQ(t->Lower, lower);
    EXPECT_EQ(t->Upper, upper);
    ScriptDialogs({{"Set Trend Extents", [&](HWND d) {
                        TypeAndLeave(d, 6022, std::to_string(upper - 1).c_str(), 6032);
                        TypeAndLeave(d, 6032, "99999", 6022);
                        shownLower = DialogText(d, 6032);
                        Command(d, IDOK);
                    }}});
    Click(w, SoftButton(w, 8034));
    ExpectScriptDone();
    EXPECT_EQ(shownLower, std::to_string(upper - 2));
    EXPECT_EQ(t->Upper, upper - 1);
    EXPECT_EQ(t->Lower, upper - 2);

    // OK closes the window and keeps the trend; reopening finds it; Off deletes it.
    Click(w, SoftButton(w, 8032));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(t->Window, nullptr);
    ASSERT_EQ(TrendCount, 1);
    EXPECT_EQ(PosTrend[2], 560);
    ASSERT_EQ(TrendOpenForParameterInOp(row.OpId, row.ParamId), 0);
    EXPECT_EQ(CurrentTrend, t);
    w = t->Window;
    ASSERT_NE(w, nullptr);
    programrun::Pump();
    Click(w, SoftButton(w, 8031));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(TrendCount, 0);
}

// The panel's Trend button opens the trend window beside the always-on-top panel with the
// keyboard, and as wide as its button row: at the settings' first size ("100 100 520 120")
// the row's last button, "OK", ran past the window's edge.
TEST_F(TrendWindowTest, ThePanelsTrendButtonOpensItClearOfThePanelWithItsRowWhole)
{
    ASSERT_NE(OpPanelDialog, nullptr);
    HWND trendButton = nullptr;
    for (HWND c = GetWindow(OpPanelDialog, GW_CHILD); c && !trendButton; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[32] = "";
        GetWindowTextA(c, text, sizeof text);
        if (std::string(text) == "Trend") trendButton = c;
    }
    ASSERT_NE(trendButton, nullptr);
    PosTrend[0] = PosTrend[1] = 100;
    PosTrend[2] = 520;
    PosTrend[3] = 120;
    SendMessageA(trendButton, BM_CLICK, 0, 0);
    programrun::Pump();
    ASSERT_NE(CurrentTrend, nullptr);
    HWND w = CurrentTrend->Window;
    ASSERT_NE(w, nullptr);
    RECT trend, panel, overlap;
    GetWindowRect(w, &trend);
    GetWindowRect(OpPanelDialog, &panel);
    EXPECT_FALSE(IntersectRect(&overlap, &trend, &panel));
    EXPECT_EQ(GetFocus(), w);
    // The row from x 3: advances 26, 0, 26, 28, 30, 38 (six times), 30, 38, 38 and 42, then
    // "OK" 40 wide: its last column is 528; the plot's margin of 6 follows it.
    RECT client;
    GetClientRect(w, &client);
    EXPECT_GE(client.right, 528 + 1 + 6);
    int32_t row = SoftButtonRowOf(w, TREND_CLOSE);
    ASSERT_GE(row, 0);
    EXPECT_LT(SoftButtons.bx2[row], client.right);
}

TEST_F(TrendWindowTest, ACheckBoxTrendPaintsItsStates)
{
    Row row = FindRow(true);
    ASSERT_NE(row.OpId, 0) << "an operation with a check box";
    *row.Variable = 0;
    ASSERT_EQ(TrendOpenForParameterInOp(row.OpId, row.ParamId), 0);
    TrendRecord* t = CurrentTrend;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->TwoState, 1);
    HWND w = t->Window;
    ASSERT_NE(w, nullptr);
    programrun::Pump();
    EXPECT_LT(SoftButtonRowOf(w, 8015), 0) << "no numeric buttons";
    EXPECT_LT(SoftButtonRowOf(w, 8034), 0);
    EXPECT_GE(SoftButtonRowOf(w, 8031), 0);
    int32_t y = (t->PlotTop + t->PlotBottom) / 2;
    Drag(w, MAKELPARAM(TrendPlotX(t, 3), y), MAKELPARAM(TrendPlotX(t, 5), y));
    std::vector<int32_t> states(t->FrameValues, t->FrameValues + 10);
    EXPECT_EQ(states, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
    // Generation applies the painted states.
    EXPECT_EQ(TrendApplyToVariable(row.Variable, 4), 1);
    EXPECT_EQ(*row.Variable, 1);
    // Drawn as green bars where on.
    UpdateWindow(w);
    programrun::Pump();
    programrun::Capture c = programrun::CaptureWindow(w);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    RECT outer;
    GetWindowRect(w, &outer);
    int32_t dx = origin.x - outer.left, dy = origin.y - outer.top;
    int32_t x4 = (TrendPlotX(t, 4) + TrendBarRight(t, 4)) / 2, x7 = (TrendPlotX(t, 7) + TrendBarRight(t, 7)) / 2;
    EXPECT_EQ(c.At(dx + x4, dy + y).G, 255);
    EXPECT_EQ(c.At(dx + x7, dy + y).G, 0);
}

TEST_F(TrendWindowTest, SetTrendsListsTheParametersAndOpensOne)
{
    Row row = FindRow(false);
    ASSERT_NE(row.OpId, 0);
    const OperationDescriptor* d = OpDescriptorById(row.OpId);
    int32_t rows = 0, index = -1;
    for (int32_t r = 0; r < OP_PARAM_ROWS; r++)
        if (d->ParamValue[r] && d->ParamId[r]) {
            if ((uint32_t)d->ParamId[r] == row.ParamId && index < 0) index = rows;
            rows++;
        }
    ASSERT_GE(index, 0);
    int32_t listed = -1;
    std::string op, level, title;
    ScriptDialogs({{"Set Trends", [&](HWND dialog) {
                        listed = (int32_t)SendDlgItemMessageA(dialog, 6011, LB_GETCOUNT, 0, 0);
                        op = DialogText(dialog, 6022);
                        level = DialogText(dialog, 6032);
                        SendDlgItemMessageA(dialog, 6011, LB_SETCURSEL, (WPARAM)index, 0);
                        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(6011, LBN_SELCHANGE),
                                     (LPARAM)GetDlgItem(dialog, 6011));
                        Command(dialog, 6042);
                        if (CurrentTrend && CurrentTrend->Window) title = Title(CurrentTrend->Window);
                        Command(dialog, IDOK);
                    }}});
    TrendChooseDialog(row.OpId, 0);
    ExpectScriptDone();
    EXPECT_EQ(listed, rows);
    EXPECT_EQ(op, std::string(TimeLineIdText(row.OpId)).substr(0, 39));
    EXPECT_EQ(level, "1");
    EXPECT_EQ(title, std::string("Trend - ") + TimeLineIdText(row.OpId) + ": " + TrendCaptionOfId(row.ParamId) +
                         " (Level: 1)");
    ASSERT_EQ(TrendCount, 1);
    EXPECT_EQ(TrendTable[0]->Var, row.Variable);

    // The transparency trend's title has no operation in it.
    ASSERT_EQ(TrendOpenForParameter(14710), 0);
    ASSERT_NE(CurrentTrend, nullptr);
    EXPECT_EQ(Title(CurrentTrend->Window), "Trend - Transparency: Level (Level: 1)");
}

// A generated sequence reads the trends frame by frame: while an operation runs, a press in
// the plot, a button that edits the points and Off (which deletes the trend) are refused with
// message 78 and leave the trend as it was; OK still closes the window and keeps the trend.
namespace {
std::vector<std::string> Numbered;
int RecordNumbered(int)
{
    Numbered.push_back(MsgBuf.Title);
    return IDOK;
}
}  // namespace

TEST_F(TrendWindowTest, WhileARunIsUnderWayTheTrendIsNeitherEditedNorDeleted)
{
    Row row = FindRow(false);
    ASSERT_NE(row.OpId, 0);
    ASSERT_EQ(TrendOpenForParameterInOp(row.OpId, row.ParamId), 0);
    TrendRecord* t = CurrentTrend;
    ASSERT_NE(t, nullptr);
    HWND w = t->Window;
    programrun::Pump();
    t->PointValues[0] = t->Lower;
    t->PointValues[1] = t->Upper;
    const std::vector<int32_t> values(t->PointValues, t->PointValues + t->PointCount);
    int (*kept)(int) = Host.RunMessageDialog;
    Host.RunMessageDialog = RecordNumbered;
    Numbered.clear();
    OperationRunning = 1;
    Click(w, At(t, 4, t->Lower + (t->Upper - t->Lower) / 2));
    Click(w, SoftButton(w, 8029));
    Click(w, SoftButton(w, 8031));
    EXPECT_EQ(Numbered, (std::vector<std::string>(3, "Message 078")));
    ASSERT_EQ(TrendCount, 1);
    EXPECT_EQ(std::vector<int32_t>(t->PointValues, t->PointValues + t->PointCount), values);
    EXPECT_TRUE(IsWindow(w));
    Click(w, SoftButton(w, 8032));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(TrendCount, 1);
    OperationRunning = 0;
    Host.RunMessageDialog = kept;
    EXPECT_EQ(Numbered.size(), 3u);
}
