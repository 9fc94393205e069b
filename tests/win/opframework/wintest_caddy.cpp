// The op caddy and the settings-file dialogs in the running program: the caddy opens from its
// menu item, takes an operation dragged from the operation bar, makes a clicked operation
// current and opens a right-clicked one's panel, moves a dragged button to another cell and
// drops one dragged onto the MDI client; its files go through their dialogs, CADDYDIM keeps
// the grid within 1..8, and the close box keeps the position. The panel a caddy button opens
// leaves the caddy, the op bar and the views' captions free and lies on the screen. The
// op-settings and project dialogs save and load through the menu, a project naming its time
// line only when that was saved and opening the time-line window with it.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/timelinefile.h"
#include "core/host.h"
#include "core/messages.h"
#include "opframework/caddy.h"
#include "opframework/opregistry.h"
#include "execution/settingsfile.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "execution/win/opsettingsdlg.h"
#include "ops/generators/generatorops.h"
#include "services/recent.h"
#include "opframework/panelsettings.h"
#include "shell/settingsfile.h"
#include "animation/win/animwin.h"
#include "display/displaysettings.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstrings.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"
#include "qv_res.h"

namespace {

std::vector<std::string> Notes;

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int RecordDialog(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return 1;
}

std::string FileBytes(const std::string& path)
{
    std::vector<uint8_t> b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

// Types the name into a file dialog and confirms it.
void ChooseFile(HWND dialog, const std::string& path)
{
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    SetWindowTextA(name, path.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

// The centre of a caddy cell, in the caddy's client coordinates.
POINT CellCentre(int32_t cell)
{
    int32_t left, top;
    CaddyCellOrigin(cell, CHTools, &left, &top);
    return {left + 16, top + 16};
}

void Mouse(HWND window, UINT message, POINT p)
{
    SendMessageA(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
}

// Lets the program run its loop for a while, as it does between a user's clicks.
void RunFor(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        programrun::Pump();
        Sleep(10);
    }
}

RECT ScreenRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != 0;
}

// A left drag inside the caddy from one point to another (either may lie outside it).
void Drag(POINT from, POINT to)
{
    Mouse(CaddyWindow, WM_LBUTTONDOWN, from);
    Mouse(CaddyWindow, WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    Mouse(CaddyWindow, WM_LBUTTONUP, to);
    programrun::Pump();
}

std::vector<int32_t> Listed()
{
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < CaddyCount(); k++) ids.push_back((int32_t)CaddyEntryAt(k)->OpId);
    return ids;
}

// The button of an operation inside the caddy: 0 when it is at that cell.
int ButtonAtCell(int32_t opId, int32_t cell)
{
    int32_t row = SoftButtonRowOf((HostWindow)CaddyWindow, opId);
    if (row < 0) return 1;
    int32_t left, top;
    CaddyCellOrigin(cell, CHTools, &left, &top);
    return SoftButtons.bx1[row] == left && SoftButtons.by1[row] == top ? 0 : 2;
}

class CaddyProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvcaddy")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        ASSERT_EQ(programrun::Start(""), 1);
        KeptBox = Host.MessageBox;
        KeptDialog = Host.RunMessageDialog;
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
        Notes.clear();
        programrun::Pump();
        ASSERT_EQ(OpCount, OP_CATALOGUE_COUNT);
    }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        CaddyWindow = nullptr;
        FreeCaddyList();
        LogClose();
        SettingsReset();
        Host.MessageBox = KeptBox ? KeptBox : Host.MessageBox;
        Host.RunMessageDialog = KeptDialog ? KeptDialog : Host.RunMessageDialog;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    int (*KeptBox)(const char*, const char*, int) = nullptr;
    int (*KeptDialog)(int) = nullptr;
};

// The panel shows what it holds: its edit box would give its old text back on losing the focus.
void SetShineWidth(int32_t value)
{
    ShineWidth = value;
    FillOpPanel();
}

}  // namespace

TEST_F(CaddyProgramTest, ButtonsAreAddedClickedMovedAndRemoved)
{
    // ---- The menu opens an empty caddy ----
    ASSERT_EQ(CaddyWindow, nullptr);
    SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
    programrun::Pump();
    ASSERT_NE(CaddyWindow, nullptr);
    char text[64] = "";
    GetWindowTextA(CaddyWindow, text, sizeof text);
    EXPECT_STREQ(text, "Op Caddy");
    GetClassNameA(CaddyWindow, text, sizeof text);
    EXPECT_STREQ(text, "caddyClass");
    EXPECT_EQ(GetParent(CaddyWindow), MdiClientWindow);
    RECT client;
    GetClientRect(CaddyWindow, &client);
    EXPECT_GE(client.right, CHTools * CADDY_CELL);

    // ---- An operation dragged from the operation bar and dropped on the caddy ----
    RECT frameClient;
    GetClientRect(FrameWindow, &frameClient);
    int32_t barOp = 0, row = -1;
    for (int32_t i = 0; i < OpCount && !barOp; i++) {
        int32_t id = OpTable[i].OpId;
        row = SoftButtonRowOf((HostWindow)FrameWindow, id);
        if (id != 3111 && id != 3136 && id != 3181 && row >= 0 && SoftButtons.bx1[row] > 20 &&
            SoftButtons.bx2[row] < frameClient.right - 20)
            barOp = id;
    }
    ASSERT_NE(barOp, 0) << "no operation button in view";
    POINT press = SoftButtonMiddle(row);
    POINT drop = CellCentre(4);
    MapWindowPoints(CaddyWindow, FrameWindow, &drop, 1);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));   // the drag puts it back afterwards
    SendMessageA(FrameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    SendMessageA(FrameWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
    SendMessageA(FrameWindow, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    programrun::Pump();
    ASSERT_EQ(Listed(), std::vector<int32_t>{barOp}) << "dropped from the operation bar";
    EXPECT_EQ(ButtonAtCell(barOp, 0), 0);
    for (int32_t id : {3111, 3136, barOp, 3181, 3999}) {
        DraggedOp = id;
        EXPECT_EQ(AddOpToCaddy(), 0);
    }
    DraggedOp = 0;
    EXPECT_EQ(Listed(), (std::vector<int32_t>{barOp, 3111, 3136, 3181})) << "one button per operation";
    EXPECT_EQ(ButtonAtCell(3181, 3), 0);

    // ---- A click makes the operation current; a right click opens its panel ----
    Drag(CellCentre(1), CellCentre(1));   // dropped on its own cell: a click
    EXPECT_EQ(CurrentOpId, 3111);
    Mouse(CaddyWindow, WM_LBUTTONDOWN, CellCentre(2));
    Mouse(CaddyWindow, WM_LBUTTONUP, CellCentre(2));
    programrun::Pump();
    EXPECT_EQ(CurrentOpId, 3136);
    Mouse(CaddyWindow, WM_RBUTTONDOWN, CellCentre(3));
    Mouse(CaddyWindow, WM_RBUTTONUP, CellCentre(3));
    programrun::Pump();
    EXPECT_EQ(CurrentOpId, 3181);
    EXPECT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(ShowOpControls, 1);

    // ---- Moves: towards the end behind the target, towards the start in front of it ----
    Drag(CellCentre(0), CellCentre(2));
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3111, 3136, barOp, 3181}));
    EXPECT_EQ(ButtonAtCell(barOp, 2), 0);
    Drag(CellCentre(3), CellCentre(0));
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3111, 3136, barOp}));
    Drag(CellCentre(1), CellCentre(7));   // an empty cell: nothing moves
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3111, 3136, barOp}));

    // ---- The screenshot, looked at ----
    RedrawWindow(FrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    programrun::Pump();
    programrun::Capture shot = programrun::CaptureWindow(CaddyWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("caddy.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture caddy.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());

    // ---- Dragged onto the MDI client a button goes ----
    RECT outer;
    GetWindowRect(CaddyWindow, &outer);
    POINT beside = {outer.right + 60, outer.top + 40};
    ScreenToClient(CaddyWindow, &beside);
    Drag(CellCentre(0), beside);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3111, 3136, barOp}));
    EXPECT_EQ(SoftButtonRowOf((HostWindow)CaddyWindow, 3181), -1);
    EXPECT_EQ(ButtonAtCell(barOp, 2), 0);

    // ---- The close box keeps the place and the order ----
    RECT mdi;
    GetWindowRect(MdiClientWindow, &mdi);
    GetWindowRect(CaddyWindow, &outer);
    SendMessageA(CaddyWindow, WM_CLOSE, 0, 0);
    programrun::Pump();
    EXPECT_EQ(CaddyWindow, nullptr);
    EXPECT_EQ(CHPos, outer.left - mdi.left);
    EXPECT_EQ(CVPos, outer.top - mdi.top);
    SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
    programrun::Pump();
    ASSERT_NE(CaddyWindow, nullptr);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3111, 3136, barOp}));
    EXPECT_EQ(ButtonAtCell(3136, 1), 0);
    SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);   // the menu toggles it off
    EXPECT_EQ(CaddyWindow, nullptr);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

TEST_F(CaddyProgramTest, FilesAndDimensionsThroughTheirDialogs)
{
    // ---- Saving an empty caddy is refused ----
    std::string saved;
    WhenShown("Save Error", [&](HWND dialog) {
        saved = "refused";
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, 40249, 0);
    EXPECT_EQ(saved, "refused");

    // ---- Save: the name gets its extension; the bytes are the caddy's ----
    for (int32_t id : {3114, 3111}) {
        DraggedOp = id;
        ASSERT_EQ(AddOpToCaddy(), 0);
    }
    std::string path = InFolder("tools");
    snprintf(CaddyPath, sizeof CaddyPath, "x");
    WhenShown("Save Project", [&](HWND dialog) { ChooseFile(dialog, path); });
    SendMessageA(FrameWindow, WM_COMMAND, 40249, 0);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(std::string(CaddyPath), path + ".CDY");
    EXPECT_EQ(FileBytes(path + ".CDY"), "QV_CADDY\n2 " + std::to_string(CHTools) + " " + std::to_string(CVTools) +
                                            " 101\n1 3114 3\n1 3111 0\n0 0 0\n");

    // ---- Load: another file rebuilds the caddy with its grid ----
    std::string other = InFolder("other.cdy");
    FILE* f = fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("QV_CADDY\n3 2 4 101\n1 3181 0\n1 3136 0\n1 3181 0\n0 0 0\n", f);
    fclose(f);
    WhenShown("Load Project", [&](HWND dialog) { ChooseFile(dialog, other); });
    SendMessageA(FrameWindow, WM_COMMAND, 40248, 0);
    programrun::Pump();
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3136})) << "the duplicate is skipped";
    EXPECT_EQ(CHTools, 2);
    EXPECT_EQ(CVTools, 4);
    ASSERT_NE(CaddyWindow, nullptr);
    EXPECT_EQ(ButtonAtCell(3136, 1), 0);
    // A refused file is told and changes nothing.
    f = fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("QV_CADDY\n1 9 4 101\n1 3114 0\n", f);
    fclose(f);
    WhenShown("Load Project", [&](HWND dialog) { ChooseFile(dialog, other); });
    SendMessageA(FrameWindow, WM_COMMAND, 40248, 0);
    programrun::Pump();
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3136}));
    ASSERT_FALSE(Notes.empty());
    EXPECT_NE(Notes.back().find("File does not match the type requested."), std::string::npos) << Notes.back();
    // A header that promises three entries followed by garbage is refused at that line: the
    // caddy the user had stays, window and buttons.
    f = fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("QV_CADDY\n3 2 4 101\nzz garbage\n", f);
    fclose(f);
    WhenShown("Load Project", [&](HWND dialog) { ChooseFile(dialog, other); });
    SendMessageA(FrameWindow, WM_COMMAND, 40248, 0);
    programrun::Pump();
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3136}));
    ASSERT_NE(CaddyWindow, nullptr);
    EXPECT_EQ(ButtonAtCell(3136, 1), 0);
    EXPECT_EQ(Notes.back(), "Message 111: The file was not read; what you had is kept.");

    // ---- CADDYDIM: typed sizes stay within 1..8, Home puts the caddy at (97, 98) ----
    std::string shownX, shownY;
    WhenShown("Caddy Dimensions", [&](HWND dialog) {
        char t[16];
        GetDlgItemTextA(dialog, 10102, t, sizeof t);
        shownX = t;
        GetDlgItemTextA(dialog, 10103, t, sizeof t);
        shownY = t;
        SetDlgItemTextA(dialog, 10102, "5");
        SetDlgItemTextA(dialog, 10103, "20");
        CheckDlgButton(dialog, 1047, BST_CHECKED);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, 40250, 0);
    programrun::Pump();
    EXPECT_EQ(shownX, "2");
    EXPECT_EQ(shownY, "4");
    EXPECT_EQ(CHTools, 5);
    EXPECT_EQ(CVTools, 8);
    ASSERT_NE(CaddyWindow, nullptr);
    RECT outer, mdi;
    GetWindowRect(CaddyWindow, &outer);
    GetWindowRect(MdiClientWindow, &mdi);
    EXPECT_EQ(outer.left - mdi.left, 97);
    EXPECT_EQ(outer.top - mdi.top, 98);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{3181, 3136}));
    // Cancel puts both back.
    WhenShown("Caddy Dimensions", [&](HWND dialog) {
        SetDlgItemTextA(dialog, 10102, "1");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10102, EN_KILLFOCUS), 0);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, 40250, 0);
    EXPECT_EQ(CHTools, 5);
}

TEST_F(CaddyProgramTest, OpSettingsAndProjectsThroughTheMenu)
{
    // ---- Save Op. Settings (629) writes the current operation; Load (628) reads it back ----
    SendMessageA(FrameWindow, WM_COMMAND, 3114, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3114);
    SetShineWidth(17);
    std::string qvs = InFolder("shine.qvs");
    WhenShown("Save Op. Settings", [&](HWND dialog) { ChooseFile(dialog, qvs); });
    SendMessageA(FrameWindow, WM_COMMAND, 629, 0);
    EXPECT_EQ(Driven, 1);
    std::string bytes = FileBytes(qvs);
    EXPECT_EQ(bytes.rfind(OPSET_MAGIC "\r\n\r\nShine: 17 ", 0), 0u) << bytes;
    SetShineWidth(2);
    WhenShown("Load Op. Settings", [&](HWND dialog) { ChooseFile(dialog, qvs); });
    SendMessageA(FrameWindow, WM_COMMAND, 628, 0);
    EXPECT_EQ(ShineWidth, 17);
    WhenShown("Load Op. Settings", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    SetShineWidth(3);
    EXPECT_EQ(LoadOpSettingsDialog(), 1);
    EXPECT_EQ(ShineWidth, 3);

    // ---- Save Project (3040) without a time line names none; Open Project (3030) ----
    std::string qvp = InFolder("work.qvp");
    WhenShown("Save Project", [&](HWND dialog) { ChooseFile(dialog, qvp); });
    SendMessageA(FrameWindow, WM_COMMAND, 3040, 0);
    bytes = FileBytes(qvp);
    EXPECT_EQ(bytes.rfind(PROJECT_MAGIC "\r\n\r\nAsterize:", 0), 0u) << bytes.substr(0, 80);
    EXPECT_EQ(bytes.find("TIMELINE"), std::string::npos);
    SetShineWidth(4);
    WhenShown("Load Project", [&](HWND dialog) { ChooseFile(dialog, qvp); });
    SendMessageA(FrameWindow, WM_COMMAND, 3030, 0);
    EXPECT_EQ(ShineWidth, 3);
    EXPECT_STREQ(RecentFiles[0], qvp.c_str());

    // ---- With the time line shown: a cancelled time-line save leaves the line out ----
    TimeLineShown = 1;
    qvp = InFolder("cancelled.qvp");
    WhenShown("Save Project", [&](HWND dialog) {
        ChooseFile(dialog, qvp);
        WhenShown("Save TimeLine", [](HWND timeLine) { PostMessageA(timeLine, WM_COMMAND, IDCANCEL, 0); });
    });
    EXPECT_EQ(SaveProjectDialog(), 0);
    EXPECT_EQ(FileBytes(qvp).find("TIMELINE"), std::string::npos);
    ASSERT_FALSE(Notes.empty());
    EXPECT_NE(Notes.back().find("time line was not saved"), std::string::npos) << Notes.back();
    std::string tml = InFolder("walk.tml");
    qvp = InFolder("walk.qvp");
    WhenShown("Save Project", [&](HWND dialog) {
        ChooseFile(dialog, qvp);
        WhenShown("Save TimeLine", [&](HWND timeLine) { ChooseFile(timeLine, tml); });
    });
    EXPECT_EQ(SaveProjectDialog(), 0);
    TimeLineShown = 0;
    bytes = FileBytes(qvp);
    EXPECT_NE(bytes.find("\r\nTIMELINE: \"" + tml + "\"\r\n"), std::string::npos) << bytes.substr(bytes.size() - 200);
    EXPECT_EQ(FileBytes(tml).rfind("TIMELINE", 0), 0u);
}

// The user left the panel over the caddy's first buttons, with two pictures open. Each button
// clicked opens its operation's panel where it covers neither the caddy nor the op bar nor a
// view's caption and lies wholly on the screen (Landscape's, wider than most, too): the next
// click on the caddy picks the next operation, and the first view's caption, clicked, makes it
// the active view. The place the user left the panel at stays the one to start from.
TEST_F(CaddyProgramTest, ThePanelOfACaddyButtonLeavesTheCaddyAndTheCaptionsFree)
{
    for (const char* name : {"first.bmp", "second.bmp"}) {
        ASSERT_TRUE(WriteBmpFixture(InFolder(name), 200, 150, [](int32_t x, int32_t y) {
            return FixtureRgb{(uint8_t)x, (uint8_t)y, 90};
        }));
        ASSERT_EQ(OpenAnyFile(InFolder(name).c_str()), 0) << name;
    }
    RunFor(200);
    ASSERT_EQ(ViewCount, 2);
    if (OpPanelDialog) SendMessageA(FrameWindow, WM_COMMAND, IDM_SHOW_OP_CONTROLS, 0);   // the start's panel goes
    ASSERT_EQ(OpPanelDialog, nullptr);
    ShowOpControls = 1;
    WorkMethod = 0;   // under Immediate Painting a chosen operation's panel opens
    SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
    const int32_t ops[] = {OP_SHINE, OP_NEGATIVE, OP_LANDSCAPE, OP_BLUR};
    for (int32_t id : ops) {
        DraggedOp = id;
        ASSERT_EQ(AddOpToCaddy(), 0);
    }
    DraggedOp = 0;
    RunFor(200);
    const RECT caddy = ScreenRect(CaddyWindow);
    DlgXPos = caddy.left + 10;
    DlgYPos = caddy.top + 10;

    RECT frameClient, mdi = ScreenRect(MdiClientWindow);
    GetClientRect(FrameWindow, &frameClient);
    MapWindowPoints(FrameWindow, nullptr, (POINT*)&frameClient, 2);
    const RECT opBar = {frameClient.left, frameClient.top, frameClient.right, mdi.top};
    std::vector<RECT> captions;
    for (int32_t v = 0; v < ViewCount; v++) {
        HWND view = (HWND)ViewTable[v].Window;
        RECT caption = ScreenRect(view);
        POINT clientTop = {0, 0};
        ClientToScreen(view, &clientTop);
        caption.bottom = clientTop.y;
        captions.push_back(caption);
    }
    RECT screen;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0));
    for (int32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(OpStringText(ops[k]));
        POINT at = CellCentre(k);
        ClientToScreen(CaddyWindow, &at);
        ClickScreen(at);
        RunFor(400);
        EXPECT_EQ(CurrentOpId, ops[k]) << "the click meant for the caddy went elsewhere";
        ASSERT_NE(OpPanelDialog, nullptr);
        const RECT panel = ScreenRect(OpPanelDialog);
        EXPECT_FALSE(Overlap(panel, caddy)) << "over the caddy";
        EXPECT_FALSE(Overlap(panel, opBar)) << "over the op bar";
        for (size_t v = 0; v < captions.size(); v++) EXPECT_FALSE(Overlap(panel, captions[v])) << "over caption " << v;
        EXPECT_TRUE(panel.left >= screen.left && panel.top >= screen.top && panel.right <= screen.right &&
                    panel.bottom <= screen.bottom)
            << "off the screen: " << panel.left << "," << panel.top << " " << panel.right << "," << panel.bottom;
    }
    EXPECT_EQ(DlgXPos, caddy.left + 10);
    EXPECT_EQ(DlgYPos, caddy.top + 10);

    // The first view's caption, left of its buttons, makes that view active.
    HWND first = (HWND)ViewTable[0].Window;
    POINT onCaption = {captions[0].left + (captions[0].right - captions[0].left) / 3,
                       (captions[0].top + captions[0].bottom) / 2};
    EXPECT_EQ(WindowFromPoint(onCaption), first) << "the first view's caption is covered";
    ClickScreen(onCaption);
    RunFor(300);
    EXPECT_EQ((HWND)SendMessageA(ViewClientWindow, WM_MDIGETACTIVE, 0, 0), first);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// A project whose last line names a time line opens the time-line window on it, as Show
// TimeLine does, whether loaded from the menu or named on the command line.
TEST_F(CaddyProgramTest, AProjectNamingATimeLineOpensTheTimeLineWindow)
{
    const std::string tml = InFolder("walk.tml"), qvp = InFolder("walk.qvp");
    FILE* f = fopen(tml.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("TIMELINE - walk.tml\r\nFrames:12\r\n* Empty TimeLine\r\n", f);
    fclose(f);
    f = fopen(qvp.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs((PROJECT_MAGIC "\r\n\r\nTIMELINE: \"" + tml + "\"\r\n").c_str(), f);
    fclose(f);
    auto expectTimeLineOpen = [] {
        ASSERT_NE(TimeLineWindow, nullptr) << "no Time Line window";
        EXPECT_TRUE(IsWindowVisible((HWND)TimeLineWindow));
        char title[32] = "";
        GetWindowTextA((HWND)TimeLineWindow, title, sizeof title);
        EXPECT_STREQ(title, "Time Line");
        EXPECT_EQ(TimeLineShown, 1);
        EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), 209, MF_BYCOMMAND) & MF_CHECKED) << "Show TimeLine unticked";
        EXPECT_EQ(TimeLineModel.FrameCount, 12);
    };

    ASSERT_EQ(TimeLineWindow, nullptr);
    WhenShown("Load Project", [&](HWND dialog) { ChooseFile(dialog, qvp); });
    SendMessageA(FrameWindow, WM_COMMAND, 3030, 0);
    ASSERT_EQ(Driven, 1);
    RunFor(200);
    expectTimeLineOpen();

    TearDown();
    ASSERT_EQ(programrun::Start("\"" + qvp + "\""), 1);
    Host.MessageBox = RecordBox;
    Host.RunMessageDialog = RecordDialog;
    RunFor(200);
    expectTimeLineOpen();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// The settings text with its CaddyPath line naming path.
std::string WithCaddyPath(std::string settings, const std::string& path)
{
    size_t at = settings.find("\nCaddyPath=");
    if (at == std::string::npos) return settings;
    size_t end = settings.find_first_of("\r\n", at + 1);
    return settings.replace(at + 1, end - at - 1, "CaddyPath=" + path);
}

// The caddy opened from the menu and never saved, then the program closed: the next start
// opens the caddy again, empty, and shows no message (it names no file to have failed on).
// Where its file has gone since, the message names that file and the caddy still comes back.
TEST_F(CaddyProgramTest, ACaddyOpenAtTheExitComesBackAtTheNextStart)
{
    SendMessageA(FrameWindow, WM_COMMAND, 40246, 0);
    ASSERT_NE(CaddyWindow, nullptr);
    ASSERT_STREQ(CaddyPath, "");
    PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    if (IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    CaddyWindow = nullptr;
    const std::string settings = FileBytes(SettingsFileName);
    ASSERT_NE(settings.find("Cstate=1"), std::string::npos) << settings;
    const std::string gone = InFolder("gone.CDY");
    struct Case {
        const char* What;
        std::string Settings, Detail;
    } cases[] = {
        {"never saved", settings, ""},
        {"its file gone", WithCaddyPath(settings, gone), gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        LogClose();
        SettingsReset();
        std::string detail;
        StrayDialogs notes({"Note !", "Note!"});
        if (!c.Detail.empty())
            ScriptDialogs({DialogStep("Note !", [&detail](HWND d) {
                detail = DialogText(d, IDC_MSG_TITLE) + ": " + DialogText(d, IDC_MSG_DETAIL);
                PostMessageA(d, WM_COMMAND, IDOK, 0);
            })});
        ASSERT_EQ(programrun::Start("", c.Settings.c_str()), 1);
        RunFor(600);
        if (!c.Detail.empty()) ExpectScriptDone();
        EXPECT_EQ(notes.Seen(), std::vector<std::string>{}) << "a message at the start";
        EXPECT_EQ(detail, c.Detail.empty() ? "" : "Message 071: " + c.Detail);
        EXPECT_NE(CaddyWindow, nullptr) << "the caddy did not come back";
        EXPECT_EQ(CaddyCount(), 0);
        if (IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        CaddyWindow = nullptr;
        FreeCaddyList();
    }
}
