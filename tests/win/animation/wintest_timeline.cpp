// The time line window in the running program, driven by messages as the mouse and keys drive
// it: menu 209 opens "Time Line", an operation dropped below the levels makes a new level,
// a left drag moves the cell, a right drag copies it, Delete removes it, a level dragged by
// its label is a change that exit asks about (message 85), the bottom bar's buttons answer,
// and after Generate the cursor box is back on the user's cell with nothing left off the grid.
// A capture of the window is written as timeline.bmp (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "core/messages.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "animation/animsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "opframework/win/oppanel.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

std::vector<std::string> Notes;
int SaveAnswer;   // what the Yes/No/Cancel question answers: 1 Yes, 2 No, 0 Cancel

int RecordNote(int kind)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return kind == MSGDLG_SAVE ? SaveAnswer : 1;
}

// The first pixel of the client area where two captures of the window differ, or "".
std::string FirstDifference(HWND w, const programrun::Capture& a, const programrun::Capture& b)
{
    RECT client = programrun::ClientInFrame(w, w);
    for (int32_t y = client.top; y < client.bottom; y++)
        for (int32_t x = client.left; x < client.right; x++)
            if (!(a.At(x, y) == b.At(x, y)))
                return "client " + std::to_string(x - client.left) + "," + std::to_string(y - client.top);
    return "";
}

std::string Pattern(int32_t level, int32_t kind)
{
    const TrackCell* track = TimeLineTrack(level, kind);
    if (!track) return "none";
    std::string out;
    for (int32_t f = 0; f < TimeLineFrames(); f++) {
        if (f) out += ' ';
        out += TrackCellIsRecord(track[f]) ? "R" : track[f] == CELL_HOLD ? "=" : track[f] == CELL_HOLD_END ? "==" : ".";
    }
    return out;
}

class TimeLineWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvtimeline"));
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
        KeptHost = Host;
        Host.RunMessageDialog = RecordNote;
        Notes.clear();
        SaveAnswer = 0;
    }
    void TearDown() override
    {
        Host = KeptHost;
        if (TimeLineWindow) TimeLineClose();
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
    HWND Open()
    {
        OldFrameCount = TimeLineModel.FrameCount;
        TimeLineModel.FrameCount = 8;
        FrameCountChanged();
        SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
        programrun::Pump();
        HWND w = (HWND)TimeLineWindow;
        if (w) {
            MoveWindow(w, 0, 0, 720, 420, TRUE);
            UpdateWindow(w);
            programrun::Pump();
        }
        return w;
    }
    // The middle of a cell, from the layout the last paint measured.
    static LPARAM Cell(int32_t frame, int32_t rowTop)
    {
        int32_t x = TimeLineLayout.LabelWidth + (frame - TimeLineFirstFrame) * TimeLineCellWidth() + TimeLineCellWidth() / 2;
        return MAKELPARAM(x, rowTop + TimeLineCellHeight() / 2);
    }
    static void Mouse(HWND w, UINT down, UINT up, LPARAM from, LPARAM to)
    {
        SendMessageA(w, down, 0, from);
        SendMessageA(w, WM_MOUSEMOVE, 0, to);
        SendMessageA(w, up, 0, to);
        programrun::Pump();
    }
    static LPARAM SoftButton(HWND w, int32_t id)
    {
        int32_t row = SoftButtonRowOf(w, id);
        if (row < 0) return 0;
        return SoftButtonMiddleParam(row);
    }
    HostCallbacks KeptHost;
};

}  // namespace

TEST_F(TimeLineWindowTest, DropsDragsCopiesAndDeletesCellsAndLevelMovesAreSaved)
{
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "Time Line");
    GetClassNameA(w, text, sizeof text);
    EXPECT_STREQ(text, "timeClass");
    EXPECT_EQ(TimeLineShown, 1);
    EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), 209, MF_BYCOMMAND) & MF_CHECKED);
    ASSERT_EQ(TimeLineFrames(), 8);
    const int32_t ch = TimeLineCellHeight(), last = TimeLineFrames() - 1;
    EXPECT_EQ(Pattern(0, TRACK_OP), "R = = = = = = ==");

    // An operation dropped below every row makes level 2, held from frame 2 to the end.
    TimeLineChanged = 0;
    LPARAM drop = Cell(2, 3 * ch);
    EXPECT_EQ(TimeLineDropItem(CurrentOpId, LOWORD(drop), HIWORD(drop), 0), 0);
    ASSERT_EQ(TimeLineLevelCount(), 2);
    std::string held;
    for (int32_t f = 3; f < last; f++) held += " =";
    EXPECT_EQ(Pattern(1, TRACK_OP), ". . R" + held + " ==");
    EXPECT_EQ(TimeLineChanged, 1);
    EXPECT_EQ(TimeLineCursor.Level, 1);

    // A left drag of the record from frame 2 to frame 4 of its row.
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, ch), Cell(4, ch));
    std::string moved;
    for (int32_t f = 5; f < last; f++) moved += " =";
    EXPECT_EQ(Pattern(1, TRACK_OP), ". . . . R" + moved + " ==");
    EXPECT_EQ(TimeLineCursor.Frame, 4);

    // A right drag copies it to frame 1 of level 1, where it takes the place of a hold.
    Mouse(w, WM_RBUTTONDOWN, WM_RBUTTONUP, Cell(4, ch), Cell(1, 0));
    EXPECT_TRUE(TrackCellIsRecord(TimeLineTrack(0, TRACK_OP)[1]));
    EXPECT_NE(TimeLineTrack(0, TRACK_OP)[1], TimeLineTrack(1, TRACK_OP)[4]) << "a copy of its own";

    // A level dragged by its label onto level 1 swaps them, and that is a change to save.
    TimeLineChanged = 0;
    TrackCell second = TimeLineTrack(1, TRACK_OP)[4];
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, MAKELPARAM(10, ch + ch / 2), MAKELPARAM(10, ch / 2));
    EXPECT_EQ(TimeLineTrack(0, TRACK_OP)[4], second);
    EXPECT_EQ(TimeLineChanged, 1);
    SaveAnswer = 0;
    EXPECT_EQ(TimeLineQuerySave(), 1) << "Cancel stops the exit";
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Message 085|Time Line has changed.");
    SaveAnswer = 2;
    EXPECT_EQ(TimeLineQuerySave(), 0) << "No lets it go on";

    // A click on the moved record, now at frame 4 of level 1, puts the cursor there; Delete
    // removes it, and the emptied level goes.
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(4, 0), Cell(4, 0));
    EXPECT_EQ(TimeLineCursor.Level, 0);
    EXPECT_EQ(TimeLineCursor.Frame, 4);
    programrun::Key(w, VK_DELETE, 0);
    EXPECT_FALSE(TrackCellIsRecord(TimeLineTrack(0, TRACK_OP)[4]));
    EXPECT_EQ(TimeLineLevelCount(), 1);
    EXPECT_TRUE(TrackCellIsRecord(TimeLineTrack(0, TRACK_OP)[1])) << "the copy stays";

    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\timeline.bmp", programrun::SettingsFolder());
    programrun::Capture c = programrun::CaptureWindow(w);
    WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    printf("capture timeline.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// At the settings' first size ("40 40 400 200") the footer's counters lay past the window's
// right edge, "Time" among them: the window opens wide enough to show them, and beside the
// always-on-top operation panel rather than under it.
TEST_F(TimeLineWindowTest, TheFootersCountersShowAtTheFirstSize)
{
    PosTime[0] = PosTime[1] = 40;
    PosTime[2] = 400;
    PosTime[3] = 200;
    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    programrun::Pump();
    HWND w = (HWND)TimeLineWindow;
    ASSERT_NE(w, nullptr);
    // "Frame" at 240, its box 4 after it and 5 digits of 12 plus 3 wide; "Time" 6 after that
    // with 9 digits; "Level" 6 after that with 3 digits: in the window's own font.
    HDC dc = GetDC(w);
    SIZE frame, time, level;
    GetTextExtentPoint32A(dc, "Frame", 5, &frame);
    GetTextExtentPoint32A(dc, "Time", 4, &time);
    GetTextExtentPoint32A(dc, "Level", 5, &level);
    ReleaseDC(w, dc);
    int32_t timeBoxRight = 240 + frame.cx + 4 + 63 + 6 + time.cx + 4 + 111;
    int32_t levelBoxRight = timeBoxRight + 6 + level.cx + 4 + 39;
    RECT client;
    GetClientRect(w, &client);
    EXPECT_GE(client.right, levelBoxRight) << "the time box ends at " << timeBoxRight;
    for (int32_t id : {6403, 6404, 6405}) {
        int32_t row = SoftButtonRowOf(w, id);
        ASSERT_GE(row, 0) << id;
        EXPECT_LE(SoftButtons.bx2[row], client.right) << id;
    }
    ASSERT_NE(OpPanelDialog, nullptr);
    RECT window, panel, overlap;
    GetWindowRect(w, &window);
    GetWindowRect(OpPanelDialog, &panel);
    EXPECT_FALSE(IntersectRect(&overlap, &window, &panel));
}

TEST_F(TimeLineWindowTest, TheBottomBarAnswersAndClosesTheWindow)
{
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    for (int32_t id : {6400, 6401, 6402, 6407, 6408, 6409, 6410}) EXPECT_GE(SoftButtonRowOf(w, id), 0) << id;
    for (int32_t id : {6403, 6404, 6405, 6406}) EXPECT_GE(SoftButtonRowOf(w, id), 0) << id;
    OperationRunning = 1;
    LPARAM generate = SoftButton(w, 6402);
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, generate, generate);
    OperationRunning = 0;
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].substr(0, 12), "Message 078|");
    // Erase empties the time line after the save question.
    TimeLineChanged = 1;
    SaveAnswer = 2;
    LPARAM erase = SoftButton(w, 6408);
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, erase, erase);
    EXPECT_EQ(TimeLineLevelCount(), 0);
    LPARAM close = SoftButton(w, 6407);
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, close, close);
    EXPECT_EQ(TimeLineWindow, nullptr);
    EXPECT_EQ(TimeLineShown, 0);
    EXPECT_FALSE(GetMenuState(GetMenu(FrameWindow), 209, MF_BYCOMMAND) & MF_CHECKED);
}

// A double click on a hold cell opens "Add to Time Line" for it; "Operation" stores the current
// operation there and its hold. A double click on that record opens its editor, whose Remove
// takes it with its hold.
TEST_F(TimeLineWindowTest, DoubleClicksAddAndEditCells)
{
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Pattern(0, TRACK_OP), "R = = = = = = ==");
    std::vector<std::string> captions;
    ScriptDialogs({{"Add To Time Line: Frame 3, Level 1", [&captions](HWND d) {
                        captions.push_back(WindowCaption(d));
                        Command(d, 6013);
                    }}});
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, 0), Cell(2, 0));
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, 0), Cell(2, 0));
    ExpectScriptDone();
    EXPECT_EQ(Pattern(0, TRACK_OP), "R == R = = = = ==");
    EXPECT_EQ(TimeLineChanged, 1);

    ScriptDialogs({{"Time Line Operation: Frame 3, Level 1", [&captions](HWND d) {
                        captions.push_back(DialogText(d, 6044));
                        Command(d, 382);
                    }}});
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, 0), Cell(2, 0));
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, 0), Cell(2, 0));
    ExpectScriptDone();
    EXPECT_EQ(Pattern(0, TRACK_OP), "R == . . . . . .");
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_FALSE(captions[1].empty()) << "the editor names the operation";
}

// Generation walks every level's Source row, which these two levels of one operation do not
// show. Afterwards the cursor is back on the user's cell, nothing is drawn below the rows, and a
// cursor moved by a click leaves the window as a full repaint draws it.
TEST_F(TimeLineWindowTest, AfterGenerationTheCursorIsTheUsersAndMovingItLeavesNoBox)
{
    std::string picture = std::string(programrun::SettingsFolder()) + "\\tlpicture.png";
    ASSERT_TRUE(programrun::WritePngFixture(picture, 24, 16, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(10 * x), (uint8_t)(15 * y), 90};
    }));
    ASSERT_EQ(OpenAnyFile(picture.c_str()), 0);
    ASSERT_EQ(ViewCount, 1);
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    const int32_t ch = TimeLineCellHeight(), cw = TimeLineCellWidth();
    LPARAM drop = Cell(0, 2 * ch);
    ASSERT_EQ(TimeLineDropItem(CurrentOpId, LOWORD(drop), HIWORD(drop), 0), 0);
    ASSERT_EQ(TimeLineLevelCount(), 2);
    for (int32_t level : {0, 1}) {
        int32_t kinds[5];
        ASSERT_EQ(TimeLineLevelRows(level, kinds), 1);
        ASSERT_EQ(kinds[0], TRACK_OP);
    }
    SaveResult = 0;
    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 3;
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(2, 0), Cell(2, 0));
    LPARAM generate = SoftButton(w, 6402);
    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, generate, generate);
    EXPECT_EQ(Notes, std::vector<std::string>{}) << "no message";
    EXPECT_EQ(OperationRunning, 0);
    EXPECT_TRUE(TimeLineCursor.Level == 0 && TimeLineCursor.Frame == 2 && TimeLineCursor.Track == TRACK_OP)
        << TimeLineCursor.Level << " " << TimeLineCursor.Frame << " " << TimeLineCursor.Track;

    programrun::Capture after = programrun::CaptureWindow(w);
    RECT client = programrun::ClientInFrame(w, w);
    const int32_t left = TimeLineLayout.LabelWidth + 2 * cw;
    EXPECT_TRUE(after.At(client.left + left, client.top + ch / 2) == (FixtureRgb{255, 255, 255}))
        << "the cursor box on the user's cell";
    std::string below;
    for (int32_t y = 2 * ch + 1; y < TimeLineRowsBottom() && below.empty(); y++)
        for (int32_t x = 0; x < TimeLineLayout.ClientWidth && below.empty(); x++)
            if (!(after.At(client.left + x, client.top + y) == FixtureRgb{128, 128, 128}))
                below = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(below, "") << "only the grey background below the last row";

    Mouse(w, WM_LBUTTONDOWN, WM_LBUTTONUP, Cell(5, ch), Cell(5, ch));
    EXPECT_TRUE(TimeLineCursor.Level == 1 && TimeLineCursor.Frame == 5);
    programrun::Capture moved = programrun::CaptureWindow(w);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    programrun::Pump();
    programrun::Capture repainted = programrun::CaptureWindow(w);
    EXPECT_EQ(FirstDifference(w, moved, repainted), "") << "the moved cursor against a full repaint";
}
