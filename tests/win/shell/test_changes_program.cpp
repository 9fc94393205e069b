// Exit asks about every picture whose file no longer holds what the picture shows: the program
// started fresh on b.png, changed as a user changes it, then File > Exit with each save
// question recorded and answered No. Change Image Information (F4): the author, annotation,
// resolution typed or preset, and the alpha flag each make it ask; Cancel This Change takes a
// resolution back and with it the question, an author stays; OK with nothing edited asks
// nothing. Three changes, a resize in place (Extend with the Entire tool, SPercent with
// Replace Image) and two
// Undos leave two changes to ask about. A picture saved and then undone differs from its
// file, and a redo brings it back to it. A picture made from another or from outside (a
// clone by either menu, a copy at the view's size, a paste, a capture, the separations, a
// frame taken from the filmstrip) holds what no file holds: Exit asks about it, whatever b
// holds, and so do closing its view and Close Project. The exposure sheet's question comes
// after the pictures' and before any of them closes: its Cancel keeps them all.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/imagelist.h"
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
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"

namespace {

using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL, Shift = 1 << HOSTKEY_SHIFT;
const int32_t SAVE_IMAGE = 118;
const int32_t EXIT_COMMAND = 9898;
const int32_t ENTIRE_TOOL = 9761;
const int32_t CLONE_IMAGE = 107, SEPARATE_RGB = 40208, PRINTER_SEPARATIONS = 40209, CAPTURE = 108, CLOSE_PROJECT = 3050;
const int32_t VIEW_DUPLICATE = 9891, VIEW_CLONE = 9887, VIEW_TO_FILMSTRIP = 9983, FILM_EXTRACT = 9713;

std::vector<std::string> Notes;
std::vector<std::string> AskedAbout;   // the pictures Exit asked to save, by name
std::vector<std::string> SaveQuestions;   // the time line's and the sheet's, answered No

int RecordNumbered(int kind)
{
    if (kind == MSGDLG_SAVE) {
        SaveQuestions.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
        return 2;
    }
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
    if ((dialog == VIEWDLG_ASK_SAVE || dialog == VIEWDLG_ASK_SAVE_PROJECT) && AskSaveImage)
        AskedAbout.push_back(AskSaveImage->Name);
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

// Another program's picture on the clipboard: a packed 24-bit bitmap of 8 x 6 pixels.
bool PutBitmapOnClipboard()
{
    const int32_t w = 8, h = 6, stride = 24;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * h);
    if (!block) return false;
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)GlobalLock(block);
    *header = {};
    header->biSize = sizeof *header;
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    uint8_t* rows = (uint8_t*)(header + 1);
    for (int32_t i = 0; i < stride * h; i++) rows[i] = (uint8_t)(i * 7);
    GlobalUnlock(block);
    if (!OpenClipboard(FrameWindow)) return false;
    EmptyClipboard();
    bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

// A soft button of a window pressed and released as a user clicks it.
void ClickSoftButton(HWND window, int32_t id)
{
    InvalidateRect(window, nullptr, TRUE);   // its buttons are made by its paint
    UpdateWindow(window);
    int32_t row = SoftButtonRowOf(window, id);
    ASSERT_GE(row, 0) << id;
    LPARAM at = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(window, WM_LBUTTONUP, 0, at);
    Pump();
}

// The names asked about against those expected, where an expected name ending in '*' stands
// for every name it begins.
bool SameNames(const std::vector<std::string>& asked, const std::vector<std::string>& expected)
{
    if (asked.size() != expected.size()) return false;
    for (size_t i = 0; i < asked.size(); i++) {
        const std::string& e = expected[i];
        bool prefix = !e.empty() && e.back() == '*';
        if (prefix ? asked[i].compare(0, e.size() - 1, e, 0, e.size() - 1) != 0 : asked[i] != e) return false;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return "{" + s + "}";
}

class ChangesProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvchanges")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        ViewHost.RunDialog = KeptViewDialog;
        if (TimeLineWindow) TimeLineClose();
        if (SheetWindow) SheetClose();
        TimeLineChanged = 0;
        if (FrameWindow && IsWindow(FrameWindow) && MdiClientWindow) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
        }
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        ExitQuestions[1] = AskAboutAllImages;
        ExitQuestions[2] = SheetQuerySave;
        SheetChanged = 0;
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
        SaveQuestions.clear();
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

// Each door that makes a picture from b or from outside, b itself left as its file holds it
// (changed and undone where the door took the change along): File > Exit asks about the made
// picture alone, and about the separations' layered picture once.
TEST_F(ChangesProgramTest, APictureMadeFromAnotherIsAskedAboutAtExit)
{
    const struct {
        const char* What;
        std::function<void(HWND)> Make;   // in b's view
        std::vector<std::string> Asked;
    } doors[] = {
        {"a changed b cloned from its view's menu, b undone",
         [](HWND v) {
             // Negative: the operation an earlier start left current may change nothing.
             SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
             Pump();
             programrun::Key(v, 'E', Ctrl);
             SendMessageA(v, WM_SYSCOMMAND, VIEW_CLONE, 0);
             Pump();
             programrun::Key(v, 'U', Ctrl);
         },
         {"b.png[clone]"}},
        {"Edit > Clone Image", [](HWND) { SendMessageA(FrameWindow, WM_COMMAND, CLONE_IMAGE, 0); }, {"b.png[clone]"}},
        {"Dup @ View Size", [](HWND v) { SendMessageA(v, WM_SYSCOMMAND, VIEW_DUPLICATE, 0); }, {"rescale_*"}},
        {"Ctrl+V of another program's picture",
         [](HWND v) {
             ASSERT_TRUE(PutBitmapOnClipboard());
             programrun::Key(v, 'V', Ctrl);
         },
         {"Glue_*"}},
        {"a screen capture to memory",
         [](HWND) {
             WhenShown("Screen Capture Control", [](HWND d) {
                 CheckRadioButton(d, IDC_CAP_MEMORY, IDC_CAP_FILE, IDC_CAP_MEMORY);
                 SendMessageA(d, WM_COMMAND, IDC_CAP_NOW, 0);
             });
             SendMessageA(FrameWindow, WM_COMMAND, CAPTURE, 0);
             programrun::RunFor(2600);   // the capture waits its delay, two seconds at first
         },
         {"Capture_*"}},
        {"Separate into RGB layers", [](HWND) { SendMessageA(FrameWindow, WM_COMMAND, SEPARATE_RGB, 0); }, {"RGB_b.png"}},
        {"printer separations, CMY",
         [](HWND) {
             WhenShown("Printer Color Separations", [](HWND d) { PostMessageA(d, WM_COMMAND, IDC_PSEPS_CMY, 0); });
             SendMessageA(FrameWindow, WM_COMMAND, PRINTER_SEPARATIONS, 0);
         },
         {"C_b.png", "M_b.png", "Y_b.png"}},
        {"the filmstrip's Extract Frame",
         [](HWND v) {
             SendMessageA(v, WM_SYSCOMMAND, VIEW_TO_FILMSTRIP, 0);
             Pump();
             ASSERT_NE(FilmWindow, nullptr);
             ClickSoftButton((HWND)FilmWindow, FILM_EXTRACT);
         },
         {"Frame *"}},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(d.What);
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_NO_FATAL_FAILURE(d.Make(View));
        Pump();
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_EQ(Image->ChangeCount, 0) << "b as its file holds it";
        EXPECT_GT(ImageCount, 1) << "nothing made";
        const std::vector<std::string> asked = Exit();
        EXPECT_TRUE(SameNames(asked, d.Asked)) << "asked about " << Joined(asked) << ", not " << Joined(d.Asked);
        TearDown();
    }
}

// A clone of b, b unchanged: closing the clone's view asks about it, and so does Close Project.
TEST_F(ChangesProgramTest, ACloneIsAskedAboutWhenItsViewClosesAndAtCloseProject)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    SendMessageA(View, WM_SYSCOMMAND, VIEW_CLONE, 0);
    Pump();
    ASSERT_EQ(ViewCount, 2);
    HWND cloneView = (HWND)ViewTable[1].Window;
    AskedAbout.clear();
    SendMessageA(cloneView, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(AskedAbout, std::vector<std::string>{"b.png[clone]"}) << "closing the clone's view";
    EXPECT_EQ(ViewCount, 1);

    SendMessageA(FrameWindow, WM_COMMAND, CLONE_IMAGE, 0);
    Pump();
    AskedAbout.clear();
    SendMessageA(FrameWindow, WM_COMMAND, CLOSE_PROJECT, 0);
    Pump();
    EXPECT_EQ(AskedAbout, std::vector<std::string>{"b.png[clone]"}) << "Close Project";
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(ImageCount, 0);
}

// A time line of one frame holding Clone Action Image as Source, generated on b: the clone it
// leaves is asked about at Exit, b is not.
TEST_F(ChangesProgramTest, TheTimeLinesCloneOfTheActionImageIsAskedAboutAtExit)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    TimeLineModel.FrameCount = 1;
    FrameCountChanged();
    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);   // TimeLine > Show TimeLine...
    Pump();
    ASSERT_NE(TimeLineWindow, nullptr);
    ASSERT_EQ(TimeLineDropItem(OP_CLONE_ACTION_AS_SOURCE, TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2,
                               TimeLineCellHeight() / 2, 0),
              0);
    ASSERT_EQ(TimeLineLevelCount(), 1);
    TimeLineModel.FirstFrame = TimeLineModel.LastFrame = 1;
    programrun::ClickInto(View);
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);   // TimeLine > Generate
    Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ImageCount, 2) << "no clone made";
    EXPECT_EQ(Image->ChangeCount, 0);
    EXPECT_EQ(Exit(), std::vector<std::string>{"b.png[clone]"});
    EXPECT_EQ(SaveQuestions, std::vector<std::string>{"Message 085: Time Line has changed."});
    AnimationReset();
}

// b changed by a Negative and a cell put on the exposure sheet by its Import Cell, then File >
// Exit or the frame's close box with the program's own questions: b's, then the sheet's, while b and its view are still
// there. A Cancel at the sheet's, or a Yes whose save is cancelled, keeps b with its change, its
// undo level and its view, and the sheet with its cell and its change; No to both ends it all.
TEST_F(ChangesProgramTest, ExitAsksAboutTheSheetBeforeAnyPictureCloses)
{
    const DialogStep cancel("Note !", [](HWND d) { PostCommand(d, IDC_CANCEL_BUTTON); });
    const struct {
        const char* What;
        UINT Message;   // the door: File > Exit or the frame's close box
        WPARAM Command;
        std::vector<DialogStep> Sheet;   // the sheet's question and what follows it
        bool Ends;
    } cases[] = {
        {"Exit, Cancel", WM_COMMAND, EXIT_COMMAND, {cancel}, false},
        {"the frame's close, Cancel", WM_CLOSE, 0, {cancel}, false},
        {"Exit, Yes, its save cancelled", WM_COMMAND, EXIT_COMMAND,
         {DialogStep("Note !", [](HWND d) { PostCommand(d, IDOK); }),
          DialogStep("Save Sheet", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); })},
         false},
        {"Exit, No", WM_COMMAND, EXIT_COMMAND, {DialogStep("Note !", [](HWND d) { PostCommand(d, IDC_NO_BUTTON); })}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Launch());
        Host.RunMessageDialog = KeptHost.RunMessageDialog;   // the questions as the user sees them
        ViewHost.RunDialog = KeptViewDialog;
        const std::string file = programrun::Pixels(Image);
        ASSERT_NO_FATAL_FAILURE(Choose(OP_NEGATIVE));
        programrun::Key(View, 'E', Ctrl);
        ASSERT_EQ(Image->ChangeCount, 1);
        const std::string changed = programrun::Pixels(Image);
        ASSERT_NE(changed, file);

        TimeLineModel.FrameCount = 4;
        FrameCountChanged();
        SendMessageA(FrameWindow, WM_COMMAND, 208, 0);   // TimeLine > Exposure Sheet
        Pump();
        ASSERT_NE(SheetWindow, nullptr);
        SheetSetCursorCell(0, 0);
        ScriptDialogs({DialogStep("Add To Sheet: Frame 1, Action 1", [](HWND d) { PostCommand(d, 6013); })});
        ClickSoftButton((HWND)SheetWindow, 6434);   // Import Cell, as Operation
        ExpectScriptDone();
        ASSERT_NE(SheetCellAt(0, 0), nullptr);
        ASSERT_EQ(SheetChanged, 1);

        // What was open when the sheet's question came.
        struct {
            int32_t Images = -1, Views = -1;
            std::string Text;
        } atSheet;
        std::vector<DialogStep> steps = {
            DialogStep("Closing Last View on Image", [](HWND d) { PostMessageA(d, WM_COMMAND, IDC_ASKSAVE_NO, 0); })};
        for (const DialogStep& step : c.Sheet) steps.push_back(step);
        DialogStep& question = steps[1];
        const auto answer = question.Act;
        question.Act = [&atSheet, answer](HWND d) {
            atSheet.Images = ImageCount;
            atSheet.Views = ViewCount;
            atSheet.Text = DialogText(d, IDC_MSG_TEXT);
            answer(d);
        };
        StrayDialogs strays({"Note !", "Closing Last View on Image", "Save Sheet"});
        ScriptDialogs(steps);
        SendMessageA(FrameWindow, c.Message, c.Command, 0);
        Pump();
        ExpectScriptDone();
        EXPECT_TRUE(StrayDialogs::Seen().empty()) << StrayDialogs::Seen()[0];
        EXPECT_EQ(atSheet.Text, "Time Line has changed.");
        EXPECT_EQ(atSheet.Images, 1) << "b was closed before the sheet's question";
        EXPECT_EQ(atSheet.Views, 1);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        if (c.Ends) {
            EXPECT_EQ(MdiClientWindow, nullptr) << "the program did not end";
            EXPECT_EQ(ImageCount, 0);
        } else {
            EXPECT_EQ(ShutdownInProgress, 0);
            ASSERT_EQ(ImageCount, 1);
            ASSERT_EQ(ImageList[0], Image);
            ASSERT_EQ(ViewCount, 1);
            EXPECT_EQ(ViewTable[0].Image, Image);
            EXPECT_TRUE(IsWindow(View));
            EXPECT_EQ(Image->ChangeCount, 1);
            EXPECT_EQ(programrun::Pixels(Image), changed);
            EXPECT_NE(SheetWindow, nullptr);
            EXPECT_NE(SheetCellAt(0, 0), nullptr);
            EXPECT_EQ(SheetChanged, 1);
            programrun::Key(View, 'U', Ctrl);   // the Negative's undo level is still there
            EXPECT_EQ(Image->ChangeCount, 0);
            EXPECT_EQ(programrun::Pixels(Image), file);
        }
        TearDown();
        AnimationReset();
    }
}
