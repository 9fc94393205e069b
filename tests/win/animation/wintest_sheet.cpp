// The exposure sheet window in the running program, driven by messages: menu 208 opens
// "Exposure Sheet" where the default place says, header clicks select rows and columns, an
// operation dropped into a selection fills it, Import Cell opens "Add To Sheet: Frame 1,
// Action 1", desktop files spread by the repeat counts (a change exit asks about), the
// scroll ends, the 1's 2's and cell size dialogs, guarded buttons and Close. A capture of the
// window is written as sheet.bmp (kept with QV_KEEP_SHOTS).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "display/views.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

std::vector<std::string> Notes;
int SaveAnswer;   // 1 Yes, 2 No, 0 Cancel

int RecordNote(int kind)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return kind == MSGDLG_SAVE ? SaveAnswer : 1;
}

std::string Selection()
{
    const SheetSelectionRecord& s = SheetSelection;
    return std::to_string(s.FirstColumn) + "," + std::to_string(s.FirstFrame) + " - " + std::to_string(s.LastColumn) +
           "," + std::to_string(s.LastFrame);
}

// What a column holds from frame 0: "." empty, "op", "area" or the image's file name.
std::string Column(int32_t c)
{
    std::string out;
    for (int32_t f = 0; f < TimeLineFrames(); f++) {
        const ImageCellRecord* cell = (const ImageCellRecord*)SheetCellAt(c, f);
        if (f) out += ' ';
        out += !cell ? "." : cell->Kind == CELL_IMAGE ? cell->FileName : cell->Kind == CELL_OP ? "op" : "area";
    }
    return out;
}

class SheetWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvsheet")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        AnimationReset();
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        KeptHost = Host;
        Host.RunMessageDialog = RecordNote;
        Notes.clear();
        SaveAnswer = 0;
        KeptCell[0] = CellSize[0], KeptCell[1] = CellSize[1];
    }
    void TearDown() override
    {
        ExpectScriptDone();
        Host = KeptHost;
        if (SheetWindow) SheetClose();
        SheetChanged = 0;
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            programrun::Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        ExitQuestions[1] = AskAboutAllImages;
        ExitQuestions[2] = SheetQuerySave;
        CellSize[0] = KeptCell[0], CellSize[1] = KeptCell[1];
        LogClose();
        AnimationReset();
    }
    HWND Open()
    {
        TimeLineModel.FrameCount = 12;
        FrameCountChanged();
        SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
        programrun::Pump();
        return (HWND)SheetWindow;
    }
    static LPARAM Cell(int32_t column, int32_t frame)
    {
        return MAKELPARAM(SheetLayout.HeaderWidth + (column - SheetFirstColumn) * (SheetCellWidth() + 1) + SheetCellWidth() / 2,
                          SheetLayout.HeaderHeight + (frame - SheetFirstFrame) * (SheetCellHeight() + 1) + SheetCellHeight() / 2);
    }
    static void Mouse(HWND w, LPARAM from, LPARAM to)
    {
        SendMessageA(w, WM_LBUTTONDOWN, 0, from);
        SendMessageA(w, WM_MOUSEMOVE, 0, to);
        SendMessageA(w, WM_LBUTTONUP, 0, to);
        programrun::Pump();
    }
    // A click on a soft button of the sheet's frame.
    static void Button(int32_t id)
    {
        HWND frame = (HWND)SheetWindow;
        int32_t row = SoftButtonRowOf(frame, id);
        ASSERT_GE(row, 0) << id;
        LPARAM at = SoftButtonMiddleParam(row);
        Mouse(frame, at, at);
    }
    HostCallbacks KeptHost;
    int32_t KeptCell[2] = {36, 32};
};

// A desktop drop of files, as the shell hands it to the window.
HGLOBAL DropOf(const std::vector<std::string>& files)
{
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& f : files) bytes += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    char* p = (char*)drop + sizeof(DROPFILES);
    for (const std::string& f : files) p += snprintf(p, f.size() + 1, "%s", f.c_str()) + 1;
    GlobalUnlock(memory);
    return memory;
}

}  // namespace

TEST_F(SheetWindowTest, OpensWhereTheDefaultSaysSelectsByHeadersAndTakesDrops)
{
    HWND frame = Open();
    ASSERT_NE(frame, nullptr);
    HWND grid = (HWND)SheetGridWindow;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(WindowCaption(frame), "Exposure Sheet");
    char name[32] = "";
    GetClassNameA(frame, name, sizeof name);
    EXPECT_STREQ(name, "expClass");
    GetClassNameA(grid, name, sizeof name);
    EXPECT_STREQ(name, "expClass");
    EXPECT_EQ(SheetWasOpened, 1);
    // The default "PosExp" puts it at (80, 20), 180 narrower and 160 lower than the client.
    RECT client, outer;
    GetClientRect(MdiClientWindow, &client);
    GetWindowRect(frame, &outer);
    MapWindowPoints(nullptr, MdiClientWindow, (POINT*)&outer, 2);
    EXPECT_EQ(outer.left, 80);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right - outer.left, client.right - 180 < 200 ? 200 : client.right - 180);
    EXPECT_EQ(outer.bottom - outer.top, client.bottom - 160 < 160 ? 160 : client.bottom - 160);
    for (int32_t id = 6422; id <= 6445; id++) {
        bool button = id >= 6436 || id % 2 == 0;
        EXPECT_EQ(SoftButtonRowOf(frame, id) >= 0, button) << id;
    }

    // The frame-number column selects columns 1 to 101 of a frame; a drag down adds frames.
    Mouse(grid, MAKELPARAM(4, HIWORD(Cell(0, 2))), MAKELPARAM(4, HIWORD(Cell(0, 4))));
    EXPECT_EQ(Selection(), "0,2 - 100,4");
    // The column-number row selects every frame of its column.
    Mouse(grid, MAKELPARAM(LOWORD(Cell(3, 0)), 2), MAKELPARAM(LOWORD(Cell(3, 0)), 2));
    EXPECT_EQ(Selection(), "3,0 - 3,11");
    // A drag up and left is put in order.
    Mouse(grid, Cell(4, 5), Cell(2, 2));
    EXPECT_EQ(Selection(), "2,2 - 4,5");

    // An operation dropped inside the 3 x 4 selection fills it; outside it one cell.
    SheetChanged = 0;
    LPARAM in = Cell(3, 3), out = Cell(6, 0);
    EXPECT_EQ(SheetDropItem(CurrentOpId, LOWORD(in), HIWORD(in), 0), 0);
    for (int32_t c = 2; c <= 4; c++) EXPECT_EQ(Column(c), ". . op op op op . . . . . .") << c;
    EXPECT_EQ(SheetDropItem(CurrentOpId, LOWORD(out), HIWORD(out), 0), 0);
    EXPECT_EQ(Column(6), "op . . . . . . . . . . .");
    EXPECT_EQ(SheetChanged, 1);

    // Import Cell at the current cell: the dialog names frame and action; "Operation" stores
    // the current operation there.
    SheetSetCursorCell(0, 0);
    std::vector<std::string> seen;
    ScriptDialogs({{"Add To Sheet: Frame 1, Action 1", [&seen](HWND d) {
                        seen.push_back(DialogText(d, 6011));
                        seen.push_back(IsWindowVisible(GetDlgItem(d, 6014)) ? "action shown" : "action hidden");
                        Command(d, 6013);
                    }}});
    Button(6434);
    ExpectScriptDone();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Image");
    EXPECT_EQ(seen[1], "action hidden");
    EXPECT_EQ(Column(0), "op . . . . . . . . . . .");
    // Import Cell's Cancel adds nothing.
    SheetSetCursorCell(1, 0);
    ScriptDialogs({{"Add To Sheet: Frame 2, Action 1", [](HWND d) { Command(d, 9490); }}});
    Button(6434);
    ExpectScriptDone();
    EXPECT_EQ(Column(0), "op . . . . . . . . . . .");

    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\sheet.bmp", programrun::SettingsFolder());
    MoveWindow(frame, 0, 0, 640, 400, TRUE);
    UpdateWindow(frame);
    UpdateWindow(grid);
    programrun::Pump();
    programrun::Capture capture = programrun::CaptureWindow(frame);
    WriteBmpFixture(shot, capture.Width, capture.Height, [&capture](int32_t x, int32_t y) { return capture.At(x, y); });
    printf("capture sheet.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

TEST_F(SheetWindowTest, DesktopFilesSpreadAndExitAsksAboutTheSheet)
{
    HWND frame = Open();
    ASSERT_NE(frame, nullptr);
    HWND grid = (HWND)SheetGridWindow;
    SheetSetSelection(0, 0, 0, 5);
    BackgroundRepeat = 2;
    SheetChanged = 0;
    SendMessageA(grid, WM_DROPFILES, (WPARAM)DropOf({"c:\\a.bmp", "c:\\b.bmp", "c:\\c.bmp", "c:\\d.bmp"}), 0);
    programrun::Pump();
    EXPECT_EQ(Column(0), "c:\\a.bmp c:\\a.bmp c:\\b.bmp c:\\b.bmp c:\\c.bmp c:\\c.bmp . . . . . .");
    EXPECT_EQ(SheetChanged, 1) << "a drop is a change to save";
    // Exit asks message 85 about the changed sheet: Cancel stops it, No lets it go on.
    SaveAnswer = 0;
    EXPECT_EQ(SheetQuerySave(), 1);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Message 085|Time Line has changed.");
    SaveAnswer = 2;
    EXPECT_EQ(SheetQuerySave(), 0);
    // Load asks the same before it reads; Cancel keeps the sheet.
    SaveAnswer = 0;
    Button(6422);
    EXPECT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Column(0).substr(0, 8), "c:\\a.bmp");

    // The 1's 2's dialog: a count typed and left is taken, Cancel puts both back.
    ScriptDialogs({{"Set 1's 2's Placement", [](HWND d) {
                        TypeAndLeave(d, 6012, "3", 6022);
                        SendMessageA(d, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(d, 6023));
                        Command(d, IDOK);
                    }}});
    Button(6441);
    ExpectScriptDone();
    EXPECT_EQ(BackgroundRepeat * 10 + ActorRepeat, 32);
    ScriptDialogs({{"Set 1's 2's Placement", [](HWND d) {
                        TypeAndLeave(d, 6012, "7", 6022);
                        Command(d, 9490);
                    }}});
    Button(6441);
    ExpectScriptDone();
    EXPECT_EQ(BackgroundRepeat * 10 + ActorRepeat, 32);

    // Frames and controls wait while an operation runs.
    OperationRunning = 1;
    Button(6442);
    OperationRunning = 0;
    ASSERT_EQ(Notes.size(), 4u);
    EXPECT_EQ(Notes[3].substr(0, 12), "Message 078|");
}

TEST_F(SheetWindowTest, ScrollEndsCellSizingAndClose)
{
    TimeLineModel.FrameCount = 60;
    FrameCountChanged();
    SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
    programrun::Pump();
    HWND frame = (HWND)SheetWindow, grid = (HWND)SheetGridWindow;
    ASSERT_NE(grid, nullptr);
    SendMessageA(grid, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SheetFirstFrame, 59 - SheetRowPage()) << "the last frame in the bottom row";
    EXPECT_EQ(GetScrollPos(grid, SB_VERT), SheetFirstFrame);
    SendMessageA(grid, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SheetFirstFrame, 0);
    SendMessageA(grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(SheetFirstColumn, 0) << "tracking the thumb does not move the view";
    SendMessageA(grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(SheetFirstColumn, 40);
    SendMessageA(grid, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SheetFirstColumn, 100 - SheetColumnPage());

    // Cell Sizing: a preset then OK; a typed width below the range is held to 24; Cancel
    // puts the size back.
    ScriptDialogs({{"Cell Sizing", [](HWND d) {
                        Command(d, 6033);
                        Command(d, IDOK);
                    }}});
    Button(6445);
    ExpectScriptDone();
    EXPECT_EQ(CellSize[0] * 100 + CellSize[1], 6448);
    ScriptDialogs({{"Cell Sizing", [](HWND d) {
                        TypeAndLeave(d, 6013, "10", 6023);
                        SendMessageA(d, WM_HSCROLL, SB_PAGERIGHT, (LPARAM)GetDlgItem(d, 6022));
                        Command(d, IDOK);
                    }}});
    Button(6445);
    ExpectScriptDone();
    EXPECT_EQ(CellSize[0] * 100 + CellSize[1], 2458);
    ScriptDialogs({{"Cell Sizing", [](HWND d) {
                        Command(d, 6031);
                        Command(d, 9490);
                    }}});
    Button(6445);
    ExpectScriptDone();
    EXPECT_EQ(CellSize[0] * 100 + CellSize[1], 2458);

    // Close takes both windows; command 208 opens it again and closes it.
    Button(6438);
    EXPECT_EQ(SheetWindow, nullptr);
    EXPECT_EQ(SheetGridWindow, nullptr);
    EXPECT_FALSE(IsWindow(frame));
    SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
    EXPECT_NE(SheetWindow, nullptr);
    SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
    EXPECT_EQ(SheetWindow, nullptr);
}
