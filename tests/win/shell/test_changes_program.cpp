// Exit asks about every picture whose file no longer holds what the picture shows: the program
// started fresh on b.png, changed as a user changes it, then File > Exit with each save
// question recorded and answered No. Change Image Information (F4): the author, annotation,
// resolution typed or preset, and the alpha flag each make it ask; Cancel This Change takes a
// resolution back and with it the question, an author stays; OK with nothing edited asks
// nothing. Three changes, a resize in place (Extend with the Entire tool, SPercent with
// Replace Image) and two
// Undos leave two changes to ask about. A picture saved and then undone differs from its
// file, and a redo brings it back to it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "qv_res.h"
#include "services/opids.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programrun.h"

namespace {

using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL, Shift = 1 << HOSTKEY_SHIFT;
const int32_t SAVE_IMAGE = 118;
const int32_t EXIT_COMMAND = 9898;
const int32_t ENTIRE_TOOL = 9761;

std::vector<std::string> Notes;
std::vector<std::string> AskedAbout;   // the pictures Exit asked to save, by name

int RecordNumbered(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return 1;
}

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int ReplaceFile(const char*)
{
    return 1;
}

int AnswerNo(int dialog)
{
    if (dialog == VIEWDLG_ASK_SAVE && AskSaveImage) AskedAbout.push_back(AskSaveImage->Name);
    AskSaveResult = 0;
    return 0;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 4), (uint8_t)(y * 5), (uint8_t)(100 + (x + y) % 50)};
}

// Typed into an edit box as a user types: the box clicked into, its text selected, the
// characters one by one.
void TypeInto(HWND dialog, int id, const char* text)
{
    HWND box = GetDlgItem(dialog, id);
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; c++) SendMessageA(box, WM_CHAR, (WPARAM)(uint8_t)*c, 0);
}

void ClickButton(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

class ChangesProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvchanges")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        ViewHost.RunDialog = KeptViewDialog;
        if (FrameWindow && IsWindow(FrameWindow) && MdiClientWindow) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
        }
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ExitQuestions[1] = AskSaveAllOnExit;
    }
    void Launch()
    {
        const std::string b = std::string(programrun::SettingsFolder()) + "\\b.png";
        ASSERT_TRUE(programrun::WritePngFixture(b, 64, 48, Photo));
        ASSERT_EQ(programrun::Start("\"" + b + "\""), 1);
        Pump();
        KeptHost = Host;
        KeptViewDialog = ViewHost.RunDialog;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.ConfirmOverwriteDialog = ReplaceFile;
        ViewHost.RunDialog = AnswerNo;
        Notes.clear();
        AskedAbout.clear();
        ASSERT_EQ(ViewCount, 1);
        View = (HWND)ViewTable[0].Window;
        Image = ViewTable[0].Image;
        ASSERT_EQ(Image->ChangeCount, 0);
    }
    void Choose(int32_t op)
    {
        SendMessageA(FrameWindow, WM_COMMAND, op, 0);
        Pump();
        ASSERT_EQ(CurrentOpId, op);
    }
    // File > Exit: the names of the pictures it asked about.
    std::vector<std::string> Exit()
    {
        AskedAbout.clear();
        SendMessageA(FrameWindow, WM_COMMAND, EXIT_COMMAND, 0);
        Pump();
        return AskedAbout;
    }
    HostCallbacks KeptHost;
    int (*KeptViewDialog)(int) = nullptr;
    HWND View = nullptr;
    ImageRecord* Image = nullptr;
};

}   // namespace

TEST_F(ChangesProgramTest, ChangeImageInformationEditsAreChangesThatExitAsksAbout)
{
    const std::vector<std::string> asks = {"b.png"}, none = {};
    const struct {
        const char* What;
        std::function<void(HWND)> Edit;   // the edit, before OK or Cancel This Change
        int Cancel;                       // closed by Cancel This Change, else OK
        std::vector<std::string> Asked;
    } cases[] = {
        {"author", [](HWND d) { TypeInto(d, IDC_CHG_AUTHOR, "Ann Other"); }, 0, asks},
        {"annotation", [](HWND d) { TypeInto(d, IDC_CHG_ANNOTATION, "taken at dawn"); }, 0, asks},
        {"typed resolution", [](HWND d) { TypeInto(d, IDC_CHG_DPI_X, "300"); }, 0, asks},
        {"NTSC preset", [](HWND d) { ClickButton(d, IDC_CHG_NTSC); }, 0, asks},
        {"alpha flag", [](HWND d) { ClickButton(d, IDC_CHG_ALPHA); }, 0, asks},
        {"resolution, then Cancel This Change", [](HWND d) { TypeInto(d, IDC_CHG_DPI_Y, "72"); ClickButton(d, IDC_CHG_PAL); }, 1, none},
        {"author, then Cancel This Change", [](HWND d) { TypeInto(d, IDC_CHG_AUTHOR, "Ann Other"); }, 1, asks},
        {"nothing", [](HWND d) { TypeInto(d, IDC_CHG_AUTHOR, ""); }, 0, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Launch());
        const int cancel = c.Cancel;
        const std::function<void(HWND)> edit = c.Edit;
        WhenShown("Change Image Information", [edit, cancel](HWND dialog) {
            edit(dialog);
            ClickButton(dialog, cancel ? IDC_CANCEL_BUTTON : IDOK);
        });
        programrun::Key(View, VK_F4, 0);
        EXPECT_EQ(Driven, 1);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_EQ(Exit(), c.Asked);
        TearDown();
    }
}

// The counts a user can follow: three Negatives (3), a resize in place (4), two Undos (2).
TEST_F(ChangesProgramTest, ThreeChangesAResizeInPlaceAndTwoUndosLeaveTwoChanges)
{
    const struct {
        const char* What;
        int32_t Op;
    } cases[] = {
        {"Extend", OP_EXTEND},
        {"SPercent with Replace Image at 50 %", OP_SPERCENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
        for (int i = 0; i < 3; i++) programrun::Key(View, 'E', Ctrl);
        EXPECT_EQ(Image->ChangeCount, 3);
        ASSERT_NO_FATAL_FAILURE(Choose(c.Op));
        if (c.Op == OP_EXTEND) {
            // Extend asks for the Entire area tool: clicked in the Area Tools.
            ASSERT_NE(AreaToolsWindow, nullptr);
            InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its first paint
            UpdateWindow(AreaToolsWindow);
            int32_t row = SoftButtonRowOf(AreaToolsWindow, ENTIRE_TOOL);
            ASSERT_GE(row, 0);
            LPARAM at = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
            SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, at);
            Pump();
        }
        if (c.Op == OP_SPERCENT) {
            ASSERT_NE(OpPanelDialog, nullptr);
            SendDlgItemMessageA(OpPanelDialog, 1037, BM_CLICK, 0, 0);   // 50 %
            SendDlgItemMessageA(OpPanelDialog, 1047, BM_CLICK, 0, 0);   // Replace Image
            Pump();
        }
        programrun::Key(View, 'E', Ctrl);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_EQ(ViewTable[0].Image, Image) << "in place";
        EXPECT_TRUE(Image->Width != 64 || Image->Height != 48) << "resized";
        EXPECT_EQ(Image->ChangeCount, 4);
        programrun::Key(View, 'U', Ctrl);
        programrun::Key(View, 'U', Ctrl);
        EXPECT_EQ(Image->Width, 64);
        EXPECT_EQ(Image->ChangeCount, 2);
        EXPECT_EQ(Exit(), std::vector<std::string>{"b.png"});
        TearDown();
    }
}

// Two Negatives, File > Save Image over b.png, then Undo: b differs from its file and Exit
// asks; Undo and then Redo: it is as saved again and Exit asks nothing; a third Negative after
// the Undo: the file's state cannot come back, and Undo of that Negative still leaves b changed.
TEST_F(ChangesProgramTest, APictureUndoneAfterItsSaveDiffersFromItsFile)
{
    const struct {
        const char* What;
        std::vector<std::pair<WPARAM, int>> Keys;   // after the save
        int Changes;
        bool Asked;
    } cases[] = {
        {"Undo", {{'U', Ctrl}}, 1, true},
        {"Undo, Redo", {{'U', Ctrl}, {'U', Ctrl | Shift}}, 0, false},
        {"Undo, Negative, Undo", {{'U', Ctrl}, {'E', Ctrl}, {'U', Ctrl}}, 1, true},
        {"Undo twice, Redo twice", {{'U', Ctrl}, {'U', Ctrl}, {'U', Ctrl | Shift}, {'U', Ctrl | Shift}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
        programrun::Key(View, 'E', Ctrl);
        programrun::Key(View, 'E', Ctrl);
        SendMessageA(FrameWindow, WM_COMMAND, SAVE_IMAGE, 0);
        Pump();
        ASSERT_EQ(Image->ChangeCount, 0) << "saved";
        for (const auto& k : c.Keys) programrun::Key(View, k.first, k.second);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_EQ(Image->ChangeCount, c.Changes);
        EXPECT_EQ(Exit(), c.Asked ? std::vector<std::string>{"b.png"} : std::vector<std::string>{});
        TearDown();
    }
}
