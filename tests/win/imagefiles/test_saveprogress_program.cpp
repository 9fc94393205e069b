// A long save as a user meets it: the program started fresh on a 4000 x 3000 picture, File >
// Save Image As, a PNG name typed and Return. The status bar shows the save's progress, the
// frame keeps answering (a view repaints; Exit, and the close box of the picture being written,
// are refused with message 78 rather than waiting in silence, and the save goes on beneath
// that message while it is open) and the file holds the bytes of
// a save without progress; Stop in the status bar ends the save, the old file stays as it was
// and message 114 says so, the unfinished file gone by then. What the save reads cannot be
// changed while it writes: Change Image Information (its menu item and F4), Output Color
// Reduction (its menu item, F5 and the buttons of its window, open from before) and the film
// saves beside it are refused with message 78, and the picture is as saved; so are a layer's
// moves and, during its own Save, the Layer Control's controls. A box opened meanwhile holds
// neither a save nor an operation, nor the end of either. A save onto a full disk names the
// file and the system's reason in message 26, in every writer, and leaves nothing behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/messages.h"
#include "imagefiles/filesettings.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "layers/convert.h"
#include "layers/layerdialog.h"
#include "layers/layermodes.h"
#include "services/settings.h"
#include "opframework/softbuttons.h"
#include "qv_res.h"
#include "services/progress.h"
#include "services/recent.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

enum { BIG_WIDTH = 4000, BIG_HEIGHT = 3000, MENU_SAVE_IMAGE_AS = 111, MENU_EXIT = 9898 };

// Gradients under a fine texture, so that deflate has work to do on every row.
FixtureRgb Busy(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / BIG_WIDTH + ((x * y) >> 7 & 15)), (uint8_t)(y * 255 / BIG_HEIGHT + ((x ^ y) & 7)),
            (uint8_t)((x * 3 + y * 5) ^ (x >> 3))};
}

using programrun::FilesIn;
using programrun::RunFor;

// The whole file as bytes; "<none>" when it cannot be read.
std::string Contents(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    std::string bytes;
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    fclose(f);
    return bytes;
}

// What the user saw and did while the save ran, from the program's own message loop: a timer
// of the thread fires only while something pumps its messages.
struct Watch {
    std::vector<int32_t> Percents;   // the inner bar as the status bar was asked to draw it
    std::set<std::string> Titles;    // the inner titles drawn
    DWORD LastTick = 0, LongestWait = 0;
    int Ticks = 0;                   // ticks while the save ran
    HWND Invalidated = nullptr;      // the view made to repaint during the save
    bool Repainted = false;          // ... and painted while the save still ran
    bool ExitPressed = false;
    NoteSeen ExitNote;               // what Exit was answered with
    bool ClosePressed = false;       // the close box of the picture's view, once Exit was answered
    NoteSeen CloseNote;
    bool StopPressed = false;
    int32_t StopAt = -1;             // the save's percent at which Stop is clicked; -1 never
    void (*AtTenth)(void) = nullptr; // what the user does once the save's bar shows 10%
    bool AnyRun = false;             // ... or the bar of any run
};
Watch Seen;
void (*KeptShow)(const char*, int, int);

// A writer's own level is current ("Saving PNG", "Saving JPEG", ...).
bool Saving(void)
{
    return ProgressState.LevelCount > 0 && std::string(ProgressState.Levels[0].Title).rfind("Saving ", 0) == 0;
}

// The Stop button's middle, clicked as the mouse gives it to the status bar.
void ClickStop(void)
{
    int32_t row = SoftButtonRowOf(StatusWindow, 9727);
    if (row < 0) return;
    LPARAM at = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
    PostMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(StatusWindow, WM_LBUTTONUP, 0, at);
    Seen.StopPressed = true;
}

// What the status bar is asked to draw; the user clicks Stop once the save's bar shows StopAt.
void ShowAndRecord(const char* title, int percent, int field)
{
    if (field != 0 && title) Seen.Titles.insert(title);
    if (field != 0 && percent >= 0 && ProgressState.LevelCount > 0) Seen.Percents.push_back(percent);
    KeptShow(title, percent, field);
    if (field != 0 && Seen.StopAt >= 0 && !Seen.StopPressed && Saving() && percent >= Seen.StopAt) ClickStop();
    if (field != 0 && Seen.AtTenth && (Saving() || (Seen.AnyRun && IsProgressActive())) && percent >= 10) {
        void (*act)(void) = Seen.AtTenth;
        Seen.AtTenth = nullptr;
        act();
    }
}

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!Saving()) {
        Seen.LastTick = 0;
        return;
    }
    DWORD now = GetTickCount();
    if (Seen.LastTick && now - Seen.LastTick > Seen.LongestWait) Seen.LongestWait = now - Seen.LastTick;
    Seen.LastTick = now;
    Seen.Ticks++;
    HWND view = ViewCount > 0 ? (HWND)ViewTable[0].Window : nullptr;
    if (Seen.Invalidated && !GetUpdateRect(Seen.Invalidated, nullptr, FALSE)) Seen.Repainted = true;
    if (!Seen.Invalidated && view) {
        InvalidateRect(view, nullptr, FALSE);
        Seen.Invalidated = view;
    }
    if (Seen.StopAt < 0 && !Seen.ExitPressed && Seen.Ticks == 3) {
        Seen.ExitPressed = true;
        PostMessageA(FrameWindow, WM_COMMAND, MENU_EXIT, 0);
    }
    if (!Seen.ExitNote.Title.empty() && !Seen.ClosePressed && view) {
        Seen.ClosePressed = true;
        PostMessageA(view, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    if (Seen.Ticks == 6 && ShotsWanted()) {
        ShotWindow(FrameWindow, "saveprogress_frame");
        Seen.LastTick = GetTickCount();   // the picture's own wait is not the program's
    }
}

// ReadNote's step that also notes the files of the folder while the message shows.
DialogStep ReadNoteAndFolder(NoteSeen* seen, std::set<std::string>* files, const std::string& folder)
{
    return DialogStep("Note !",
                      [seen, files, folder](HWND d) {
                          seen->Title = DialogText(d, IDC_MSG_TITLE);
                          seen->Text = DialogText(d, IDC_MSG_TEXT);
                          seen->Detail = DialogText(d, IDC_MSG_DETAIL);
                          *files = FilesIn(folder);
                          PressKey(VK_RETURN);
                      },
                      UpFor(200));
}

class SaveProgressProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvsaveprog"));
        CreateDirectoryA(Folder().c_str(), nullptr);
        ASSERT_TRUE(WriteBmpFixture(Picture(), BIG_WIDTH, BIG_HEIGHT, Busy));
    }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        Seen = Watch{};
        std::string settings = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nSaveType=11\nSaveDepth=2\nSavePath=" + Folder() + "\n";
        ASSERT_EQ(programrun::Start("\"" + Picture() + "\"", settings.c_str()), 1);
        RunFor(300);
        ASSERT_EQ(ImageCount, 1);
        KeptShow = Host.ProgressShow;
        Host.ProgressShow = ShowAndRecord;
        Timer = SetTimer(nullptr, 0, 40, WatchTick);
    }
    void TearDown() override
    {
        KillTimer(nullptr, Timer);
        Host.ProgressShow = KeptShow;
        ExpectScriptDone();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        ViewTablesReset();
        SettingsReset();
        DeleteFileA(Target().c_str());
    }
    // The pictures' folder, apart from the settings.
    static std::string Folder() { return std::string(programrun::SettingsFolder()) + "\\pics"; }
    static std::string Picture() { return Folder() + "\\big.bmp"; }
    static std::string Target() { return Folder() + "\\big.png"; }
    // File > Save Image As, the name typed over the one proposed, Return; then the dialogs that follow.
    static void SaveAsTyped(const std::string& path, std::vector<DialogStep> after)
    {
        std::vector<DialogStep> steps = {DialogStep("Save Image As...",
                                                    [path](HWND) {
                                                        TypeText(path.c_str());
                                                        PressKey(VK_RETURN);
                                                    },
                                                    UpFor(300))};
        steps.insert(steps.end(), after.begin(), after.end());
        ScriptDialogs(steps);
        SetForegroundWindow(FrameWindow);
        PostMessageA(FrameWindow, WM_COMMAND, MENU_SAVE_IMAGE_AS, 0);
        for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
            const DialogScriptState& s = DialogScript();
            if (s.Next >= s.Steps.size() && !IsProgressActive()) break;
            programrun::Pump();
            Sleep(10);
        }
        RunFor(300);
    }
    UINT_PTR Timer = 0;
};

TEST_F(SaveProgressProgramTest, ALongPngSaveShowsItsProgressRepaintsAndAnswersExit)
{
    SaveAsTyped(Target(), {ReadNote(&Seen.ExitNote), ReadNote(&Seen.CloseNote)});
    ExpectScriptDone();

    // The status bar's inner field named the save and its bar went up to the end.
    EXPECT_EQ(Seen.Titles.count("Saving PNG"), 1u) << testing::PrintToString(Seen.Titles);
    ASSERT_FALSE(Seen.Percents.empty());
    int32_t highest = 0;
    for (int32_t p : Seen.Percents) highest = p > highest ? p : highest;
    EXPECT_GE(highest, 90);
    EXPECT_GE(Seen.Percents.size(), 10u) << "the bar moved in steps of 5";

    // The program's loop ran all through the save: a view repainted, no message waited long.
    EXPECT_GE(Seen.Ticks, 10);
    EXPECT_LT(Seen.LongestWait, 500u);
    EXPECT_TRUE(Seen.Repainted) << "the view invalidated during the save was not painted until it ended";

    // Exit pressed during the save was answered at once, and so was the close box of the
    // picture being written; the program and the picture went on.
    const std::string busy = "This operation cannot be done while Q/v is Running or Paused.";
    EXPECT_TRUE(Seen.ExitPressed);
    EXPECT_EQ(Seen.ExitNote.Title, "Message 078");
    EXPECT_EQ(Seen.ExitNote.Text, busy);
    EXPECT_TRUE(Seen.ClosePressed);
    EXPECT_EQ(Seen.CloseNote.Title, "Message 078");
    EXPECT_EQ(Seen.CloseNote.Text, busy);
    ASSERT_TRUE(FrameWindow && IsWindow(FrameWindow));
    EXPECT_EQ(ImageCount, 1);
    EXPECT_EQ(ViewCount, 1);
    EXPECT_EQ(ImageList[0]->ChangeCount, 0);

    // The file: a PNG of the picture's size, the bytes of a save that shows no progress.
    std::string saved = Contents(Target());
    EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\", "identify -format '%m %w %h' pics/big.png"),
              "PNG 4000 3000");
    std::string quiet = Folder() + "\\quiet.png";
    ProgressQuiet = 1;
    ASSERT_EQ(WritePng(ImageList[0], quiet.c_str(), 24, 0), 0);
    ProgressQuiet = 0;
    EXPECT_TRUE(saved == Contents(quiet)) << saved.size() << " bytes saved";
    DeleteFileA(quiet.c_str());
}

// A box opened while a save runs does not hold it: with Exit's message 078 left open, the
// save's bar goes on to its end beneath the box, and the save's own end does not wait for
// it either: while the box still shows, the file is the whole picture and the picture is
// marked saved.
TEST_F(SaveProgressProgramTest, TheSaveGoesOnBeneathABoxOpenedMeanwhile)
{
    int32_t atOpen = -1, highest = -1;
    std::string whileOpen;
    int32_t changesWhileOpen = -1;
    NoteSeen note;
    auto last = [] { return Seen.Percents.empty() ? -1 : Seen.Percents.back(); };
    ImageList[0]->ChangeCount = 2;
    SaveAsTyped(Target(), {DialogStep("Note !",
                                      [&](HWND d) {
                                          note.Title = DialogText(d, IDC_MSG_TITLE);
                                          highest = last();
                                          whileOpen = UnixOutput(std::string(programrun::SettingsFolder()) + "\\",
                                                                 "identify -format '%m %w %h' pics/big.png");
                                          changesWhileOpen = ImageList[0]->ChangeCount;
                                          PressKey(VK_RETURN);
                                      },
                                      [&, waited = UpFor(15000)](HWND d) mutable {
                                          if (atOpen < 0) atOpen = last();
                                          return !Saving() || waited(d);
                                      })});
    ExpectScriptDone();
    EXPECT_EQ(note.Title, "Message 078");
    EXPECT_TRUE(Seen.ExitPressed);
    EXPECT_LT(atOpen, 60) << "the box came too late to show anything";
    EXPECT_GE(highest, 90) << "the save stood still behind the box from " << atOpen << "%";
    EXPECT_EQ(whileOpen, "PNG 4000 3000") << "the save's end waited for the box";
    EXPECT_EQ(changesWhileOpen, 0) << "the save's end waited for the box";
    EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\", "identify -format '%m %w %h' pics/big.png"),
              "PNG 4000 3000");
    EXPECT_EQ(ImageList[0]->ChangeCount, 0);
}

// Help > About chosen while Spiral Blur works the big picture: the operation's bar goes on to
// its end beneath the box, and the operation's end does not wait for it: while the box still
// shows, the picture is changed. The box is answered after.
TEST_F(SaveProgressProgramTest, AnOperationGoesOnBeneathABoxOpenedMeanwhile)
{
    enum { OP_SPIRAL_BLUR_ID = 3122, MENU_EXECUTE = 124, MENU_ABOUT = 701 };
    KillTimer(nullptr, Timer);   // the watch presses Exit during saves only, but keeps away
    Timer = 0;
    int32_t atOpen = -1, highest = -1, changesWhileOpen = -1;
    bool endedWhileOpen = false;
    auto last = [] { return Seen.Percents.empty() ? -1 : Seen.Percents.back(); };
    SendMessageA(FrameWindow, WM_COMMAND, OP_SPIRAL_BLUR_ID, 0);
    RunFor(200);
    Seen.AnyRun = true;
    Seen.AtTenth = [] { PostMessageA(FrameWindow, WM_COMMAND, MENU_ABOUT, 0); };
    auto about = [](HWND d) {
        char text[64] = "";
        GetWindowTextA(d, text, sizeof text);
        return std::string(text).rfind("About", 0) == 0;
    };
    ScriptDialogs({DialogStep("",
                              [&](HWND d) {
                                  highest = last();
                                  endedWhileOpen = !IsProgressActive();
                                  changesWhileOpen = ImageList[0]->ChangeCount;
                                  ShotOfScreen("operation-beneath-about");
                                  PostMessageA(d, WM_COMMAND, IDOK, 0);
                              },
                              [&, about, waited = UpFor(20000)](HWND d) mutable {
                                  if (!about(d)) return false;
                                  if (atOpen < 0) atOpen = last();
                                  return !IsProgressActive() || waited(d);
                              })});
    PostMessageA(FrameWindow, WM_COMMAND, MENU_EXECUTE, 0);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        const DialogScriptState& st = DialogScript();
        if (st.Next >= st.Steps.size() && !IsProgressActive()) break;
        programrun::Pump();
        Sleep(10);
    }
    RunFor(300);
    ExpectScriptDone();
    EXPECT_LT(atOpen, 60) << "the box came too late to show anything";
    EXPECT_GE(highest, 90) << "the operation stood still behind the box from " << atOpen << "%";
    EXPECT_TRUE(endedWhileOpen) << "the operation's end waited for the box";
    EXPECT_GT(changesWhileOpen, 0) << "the operation's end waited for the box";
    EXPECT_FALSE(IsProgressActive());
    ASSERT_TRUE(FrameWindow && IsWindow(FrameWindow));
    EXPECT_TRUE(IsWindowEnabled(FrameWindow)) << "a box left the frame disabled";
}

// The "Note !" dialogs of this thread other than the one given.
std::vector<HWND> OtherNotes(HWND except)
{
    struct Search {
        HWND Except;
        std::vector<HWND> Found;
    } search{except, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM l) -> BOOL {
            Search* s = (Search*)l;
            char text[32] = "";
            GetWindowTextA(w, text, sizeof text);
            if (w != s->Except && IsWindowVisible(w) && std::string(text) == "Note !") s->Found.push_back(w);
            return TRUE;
        },
        (LPARAM)&search);
    return search.Found;
}

// With Exit's message open during a save, a second Exit opens another over it and Stop is
// pressed: the save stops beneath the two boxes, each is answered in its turn, and then the
// save says it stopped and keeps the old file; nothing waits or falls over.
TEST_F(SaveProgressProgramTest, StopAndABoxOverABoxWhileASaveRuns)
{
    ASSERT_TRUE(programrun::WritePngFixture(Target(), 40, 30, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(x * 5), (uint8_t)(y * 7), 90};
    }));
    const std::string old = Contents(Target());
    Host.ProgressShow = ShowAndRecord;   // the fixture's writer put the program's host back
    ImageList[0]->ChangeCount = 2;
    HWND outer = nullptr;
    NoteSeen first, second, stopped;
    SaveAsTyped(Target(),
                {DialogStep("", [](HWND) { PressKey('Y'); }, [](HWND d) { return GetDlgItem(d, IDYES) != nullptr; }),
                 DialogStep("Note !",
                            [&](HWND d) {
                                outer = d;
                                first.Title = DialogText(d, IDC_MSG_TITLE);
                                PostMessageA(FrameWindow, WM_COMMAND, MENU_EXIT, 0);
                                ClickStop();
                            },
                            UpFor(300)),
                 // The box over it: the active one, answered with Return.
                 DialogStep("",
                            [&](HWND) {
                                std::vector<HWND> others = OtherNotes(outer);
                                if (!others.empty()) second.Title = DialogText(others[0], IDC_MSG_TITLE);
                                PressKey(VK_RETURN);
                            },
                            [&, waited = UpFor(300)](HWND d) mutable { return !OtherNotes(outer).empty() && waited(d); }),
                 DialogStep("Note !", [](HWND) { PressKey(VK_RETURN); },
                            [&, waited = UpFor(300)](HWND d) mutable { return d == outer && OtherNotes(outer).empty() && waited(d); }),
                 DialogStep("Note !",
                            [&](HWND d) {
                                stopped.Title = DialogText(d, IDC_MSG_TITLE);
                                PressKey(VK_RETURN);
                            },
                            [&](HWND d) { return d != outer && DialogText(d, IDC_MSG_TITLE) == "Message 114"; })});
    ExpectScriptDone();
    EXPECT_EQ(first.Title, "Message 078");
    EXPECT_EQ(second.Title, "Message 078");
    EXPECT_EQ(stopped.Title, "Message 114");
    EXPECT_TRUE(Seen.StopPressed);
    EXPECT_TRUE(Contents(Target()) == old) << "the old file was replaced";
    EXPECT_EQ(FilesIn(Folder()), (std::set<std::string>{"big.bmp", "big.png"})) << "the unfinished file was left";
    EXPECT_EQ(ImageList[0]->ChangeCount, 2);
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(ProgressStopRequested, 0);
    ASSERT_TRUE(FrameWindow && IsWindow(FrameWindow));
    EXPECT_TRUE(IsWindowEnabled(FrameWindow)) << "a box left the frame disabled";
}

// The PNG writer and the JPEG and TIFF modules (the real libraries, through their callbacks).
TEST_F(SaveProgressProgramTest, StopDuringALongSaveKeepsTheOldFile)
{
    struct Case {
        const char* Name;
        int32_t StopAt;   // the percent at which Stop is clicked
    } cases[] = {{"big.png", 15}, {"big.jpg", 0}, {"big.tif", 0}};
    ImageList[0]->ChangeCount = 2;
    char title[MAX_PATH] = "";
    GetWindowTextA((HWND)ViewTable[0].Window, title, sizeof title);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string target = Folder() + "\\" + c.Name;
        // The old file: a small PNG of other pixels under the name.
        ASSERT_TRUE(programrun::WritePngFixture(target, 40, 30, [](int32_t x, int32_t y) {
            return FixtureRgb{(uint8_t)(x * 5), (uint8_t)(y * 7), 90};
        }));
        const std::string old = Contents(target);
        Host.ProgressShow = ShowAndRecord;   // the fixture's writer put the program's host back
        KillTimer(nullptr, Timer);
        Seen = Watch{};
        Seen.StopAt = c.StopAt;
        Timer = SetTimer(nullptr, 0, 40, WatchTick);
        NoteSeen stopNote;
        std::set<std::string> whileShown;
        SaveAsTyped(target, {DialogStep("", [](HWND) { PressKey('Y'); }, [](HWND d) { return GetDlgItem(d, IDYES) != nullptr; }),
                             ReadNoteAndFolder(&stopNote, &whileShown, Folder())});
        ExpectScriptDone();
        EXPECT_EQ(whileShown, (std::set<std::string>{"big.bmp", c.Name})) << "the unfinished file while the message showed";

        EXPECT_TRUE(Seen.StopPressed);
        EXPECT_EQ(stopNote.Title, "Message 114");
        EXPECT_EQ(stopNote.Text, "The save was stopped; the file is as it was before.");
        EXPECT_EQ(stopNote.Detail, target);
        EXPECT_TRUE(Contents(target) == old) << "the old file was replaced";
        EXPECT_EQ(FilesIn(Folder()), (std::set<std::string>{"big.bmp", c.Name}))
            << "the unfinished file was left";
        EXPECT_EQ(ImageList[0]->ChangeCount, 2);
        char now[MAX_PATH] = "";
        GetWindowTextA((HWND)ViewTable[0].Window, now, sizeof now);
        EXPECT_STREQ(now, title) << "a stopped save renamed the picture";
        EXPECT_FALSE(IsProgressActive());
        EXPECT_EQ(ProgressStopRequested, 0);
        DeleteFileA(target.c_str());
    }
}

// "Ann Other" typed into Change Image Information's author box, a character at a time.
void TypeAuthor(HWND dialog)
{
    HWND box = GetDlgItem(dialog, IDC_CHG_AUTHOR);
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (const char* c = "Ann Other"; *c; c++) SendMessageA(box, WM_CHAR, (WPARAM)(uint8_t)*c, 0);
}

// Each Change Image Information that opens: the author typed, OK; the next one is answered too.
int ChangeInfoShown;
void AnswerChangeInfo(HWND dialog)
{
    ChangeInfoShown++;
    WhenShown("Change Image Information", AnswerChangeInfo);
    TypeAuthor(dialog);
    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
}

// The doors a user tries while the save writes, from the program's own loop, once: each one's
// numbered messages, and whether the save was under way then.
struct Doors {
    bool Tried = false, WhileSaving = false;
    std::vector<std::string> Said;   // "door: message"
    HWND ReduceDialog = nullptr;
} Tried;
std::string Door;                    // the door being tried
std::vector<std::string> Numbered;   // every numbered message, as "Message nnn"

int RecordNumbered(int)
{
    Numbered.push_back(MsgBuf.Title);
    if (!Door.empty()) Tried.Said.push_back(Door + ": " + MsgBuf.Title);
    return 1;
}

void CALLBACK TryDoors(HWND, UINT, UINT_PTR, DWORD)
{
    if (Tried.Tried || !Saving() || ViewCount < 1) return;
    Tried.Tried = true;
    Tried.WhileSaving = true;
    HWND view = (HWND)ViewTable[0].Window;
    const struct {
        const char* Name;
        int32_t Command;   // 0: the key
        WPARAM Key;
    } doors[] = {
        {"Window > Change Image Info", 708, 0},  {"F4", 0, VK_F4},
        {"File > Output Color Reduction", 6700, 0}, {"F5", 0, VK_F5},
        {"Save filmstrip as FLIC", 3022, 0},     {"Save filmstrip as 8-bit AVI", 3024, 0},
        {"Save filmstrip as 24-bit AVI", 3026, 0},
        {"File > Load Image in a recent folder", 40024, 0},
        {"File > Save Image As in a recent folder", 40035, 0},
    };
    for (const auto& d : doors) {
        Door = d.Name;
        if (d.Command)
            SendMessageA(FrameWindow, WM_COMMAND, d.Command, 0);
        else
            programrun::Key(view, d.Key, 0);
    }
    Door = "Grey Scale in the Output Color Reduction window";
    SendDlgItemMessageA(Tried.ReduceDialog, 6012, BM_CLICK, 0, 0);
    Door = "Ordered in the Output Color Reduction window";
    SendDlgItemMessageA(Tried.ReduceDialog, 6052, BM_CLICK, 0, 0);
    Door.clear();
    Tried.WhileSaving = Saving();
}

// The Output Color Reduction window opened first; during a PNG, a JPEG and a TIFF save each
// door is tried once. Each says message 78 and changes nothing: the picture has no author and
// is as saved, the output colours are those chosen before, and the window's buttons show them
// so; the Load Image and Save Image As items of a recent folder leave the dialogs' folders.
TEST_F(SaveProgressProgramTest, WhatTheSaveReadsIsNotChangedWhileItWrites)
{
    SendMessageA(FrameWindow, WM_COMMAND, 6700, 0);
    RunFor(100);
    HWND reduce = FindWindowExA(MdiClientWindow, nullptr, "reduceClass", nullptr);
    if (!reduce) reduce = FindWindowExA(FrameWindow, nullptr, "reduceClass", nullptr);
    ASSERT_NE(reduce, nullptr);
    Tried = Doors{};
    Tried.ReduceDialog = FindWindowExA(reduce, nullptr, MAKEINTATOM(32770), nullptr);
    ASSERT_NE(Tried.ReduceDialog, nullptr);
    const int32_t choose = ChooseColors, ordered = Ordered;
    ASSERT_NE(choose, 1) << "Grey Scale is not the first choice";
    ASSERT_EQ(ordered, 0) << "Error Diffusion is the first choice";
    // The PNG writer and the JPEG and TIFF modules, one after the other.
    const struct {
        const char* Name;
        const char* Identified;   // by ImageMagick
    } saves[] = {{"big.png", "PNG 4000 3000"}, {"big.jpg", "JPEG 4000 3000"}, {"big.tif", "TIFF 4000 3000"}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.Name);
        const std::string target = Folder() + "\\" + save.Name;
        const HWND reduceDialog = Tried.ReduceDialog;
        Tried = Doors{};
        Tried.ReduceDialog = reduceDialog;
        // The recent folders' first is another than the dialogs start in.
        snprintf(RecentFolders[0], QV_MAX_PATH, "%s", programrun::SettingsFolder());
        const std::string imagePath = ImagePath, savePath = SavePath;
        HostCallbacks kept = Host;
        Host.RunMessageDialog = RecordNumbered;
        Host.KeyDown = programrun::FakeKeyDown;
        Numbered.clear();
        // A Change Image Information that opens after all has the author typed and OK pressed.
        ChangeInfoShown = 0;
        WhenShown("Change Image Information", AnswerChangeInfo);
        UINT_PTR doors = SetTimer(nullptr, 0, 60, TryDoors);
        SaveAsTyped(target, {});
        KillTimer(nullptr, doors);
        if (DriveTimer) KillTimer(nullptr, DriveTimer);
        DriveTimer = 0;
        Host = kept;
        Host.ProgressShow = ShowAndRecord;   // the teardown puts the program's own back
        ExpectScriptDone();

        EXPECT_TRUE(Tried.Tried && Tried.WhileSaving) << "the doors were not tried while the save ran";
        const std::vector<std::string> expected = {
            "Window > Change Image Info: Message 078",
            "F4: Message 078",
            "File > Output Color Reduction: Message 078",
            "F5: Message 078",
            "Save filmstrip as FLIC: Message 078",
            "Save filmstrip as 8-bit AVI: Message 078",
            "Save filmstrip as 24-bit AVI: Message 078",
            "File > Load Image in a recent folder: Message 078",
            "File > Save Image As in a recent folder: Message 078",
            "Grey Scale in the Output Color Reduction window: Message 078",
            "Ordered in the Output Color Reduction window: Message 078",
        };
        EXPECT_EQ(Tried.Said, expected);
        EXPECT_EQ(ChangeInfoShown, 0) << "Change Image Information opened during the save";
        ASSERT_EQ(ImageCount, 1);
        EXPECT_STREQ(ImageList[0]->Author, "");
        EXPECT_EQ(ImageList[0]->ChangeCount, 0);
        EXPECT_EQ(ChooseColors, choose);
        EXPECT_EQ(Ordered, ordered);
        EXPECT_EQ(ImagePath, imagePath) << "a refused load took the recent folder";
        EXPECT_EQ(SavePath, savePath) << "a refused save took the recent folder";
        EXPECT_EQ(IsDlgButtonChecked(Tried.ReduceDialog, 6012), (UINT)BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(Tried.ReduceDialog, 6054), (UINT)BST_CHECKED);
        EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\",
                             std::string("identify -format '%m %w %h' pics/") + save.Name),
                  save.Identified);
        if (save.Name != saves[0].Name) DeleteFileA(target.c_str());
    }

    // Once the save has ended, Change Image Information opens again and its edit is a change.
    ChangeInfoShown = 0;
    WhenShown("Change Image Information", AnswerChangeInfo);
    SendMessageA(FrameWindow, WM_COMMAND, 708, 0);
    RunFor(100);
    if (DriveTimer) KillTimer(nullptr, DriveTimer);
    DriveTimer = 0;
    EXPECT_EQ(ChangeInfoShown, 1);
    EXPECT_STREQ(ImageList[0]->Author, "Ann Other");
    EXPECT_EQ(ImageList[0]->ChangeCount, 1);
}

// Left and Home in a layer's view, once each, while the save writes.
HWND LayerView;
void CALLBACK TryLayerMove(HWND, UINT, UINT_PTR, DWORD)
{
    if (Tried.Tried || !Saving()) return;
    Tried.Tried = true;
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)LayerView, 0);
    const struct {
        const char* Name;
        WPARAM Key;
    } keys[] = {{"Left in the layer's view", VK_LEFT}, {"Home in the layer's view", VK_HOME}};
    for (const auto& k : keys) {
        Door = k.Name;
        programrun::Key(LayerView, k.Key, 0);
    }
    Door.clear();
    Tried.WhileSaving = Saving();
}

// A small picture made the one layer of a layered picture beside big.bmp, moved one step
// right. While big.bmp is saved, Left and Home in the layer's view (each moves a layer, so
// that the picture it makes changes) say message 78 and leave the layer where it was; once
// the save has ended, Left moves it.
TEST_F(SaveProgressProgramTest, ALayerIsNotMovedWhileASaveWrites)
{
    std::string small = Folder() + "\\small.png";
    ASSERT_TRUE(programrun::WritePngFixture(small, 60, 40, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(x * 4), (uint8_t)(y * 6), 50};
    }));
    ImageRecord* layer = LoadImageFile(&small[0]);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(ImageAddAndView(layer, 1), 0);
    LayerView = (HWND)ViewTable[ViewCount - 1].Window;
    ASSERT_NE(ConvertToLayered(layer), nullptr);
    RunFor(100);
    ASSERT_EQ(layer->IsLayer, 1);
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)LayerView, 0);
    programrun::Key(LayerView, VK_RIGHT, 0);
    const int32_t x0 = layer->OffsetX, y0 = layer->OffsetY;
    ASSERT_NE(x0, 0) << "Right did not move the layer";
    const uint16_t changes = layer->ChangeCount;

    Tried = Doors{};
    HostCallbacks kept = Host;
    Host.RunMessageDialog = RecordNumbered;
    Host.KeyDown = programrun::FakeKeyDown;
    UINT_PTR tries = SetTimer(nullptr, 0, 60, TryLayerMove);
    // More than one picture: Save Image As asks which, and big.bmp is the first.
    ScriptDialogs({DialogStep("Select Image to Save",
                              [](HWND d) {
                                  SendDlgItemMessageA(d, IDC_CHOICE_LIST, LB_SETCURSEL, 0, 0);
                                  SendDlgItemMessageA(d, IDOK, BM_CLICK, 0, 0);
                              },
                              UpFor(300)),
                   DialogStep("Save Image As...",
                              [](HWND) {
                                  TypeText(Target().c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    PostMessageA(FrameWindow, WM_COMMAND, MENU_SAVE_IMAGE_AS, 0);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        const DialogScriptState& st = DialogScript();
        if (st.Next >= st.Steps.size() && !IsProgressActive()) break;
        programrun::Pump();
        Sleep(10);
    }
    RunFor(300);
    KillTimer(nullptr, tries);
    Host = kept;
    Host.ProgressShow = ShowAndRecord;   // the teardown puts the program's own back
    ExpectScriptDone();

    EXPECT_TRUE(Tried.Tried && Tried.WhileSaving) << "Left was not pressed while the save ran";
    EXPECT_EQ(Tried.Said,
              (std::vector<std::string>{"Left in the layer's view: Message 078", "Home in the layer's view: Message 078"}));
    EXPECT_EQ(layer->OffsetX, x0);
    EXPECT_EQ(layer->OffsetY, y0);
    EXPECT_EQ(layer->ChangeCount, changes);
    EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\", "identify -format '%m %w %h' pics/big.png"),
              "PNG 4000 3000");

    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)LayerView, 0);
    programrun::Key(LayerView, VK_LEFT, 0);
    EXPECT_LT(layer->OffsetX, x0) << "Left did not move the layer after the save";
    DeleteFileA(small.c_str());
}

// The first layer header of a layered file, as its layout is drawn: the file header is 1316
// bytes, and in the layer header that follows TransferMode is at +288, Flags at +292, the
// opacity in the low half of +296 and MoreLayers at +284, each big-endian.
struct ElfFirstLayer {
    bool Read = false;
    uint32_t Mode = 0, Flags = 0, Opacity = 0, More = 0;
};
ElfFirstLayer ReadFirstLayer(const std::string& path)
{
    std::string bytes = Contents(path);
    ElfFirstLayer out;
    if (bytes.size() < 1316 + 308) return out;
    auto word = [&](size_t at) {
        const uint8_t* b = (const uint8_t*)bytes.data() + at;
        return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
    };
    if (word(0) != 0x1BAB00FE || word(1316) != 0x62951413) return out;
    out.Read = true;
    out.Mode = word(1316 + 288);
    out.Flags = word(1316 + 292);
    out.Opacity = word(1316 + 296) & 0xFFFF;
    out.More = word(1316 + 284);
    return out;
}

// The Layer Control's controls tried once while its own Save writes.
HWND LayerControl;
void TryLayerControl(void)
{
    if (Tried.Tried || !Saving() || !LayerControl) return;
    Tried.Tried = true;
    Door = "Visible";
    SendDlgItemMessageA(LayerControl, IDC_LAYER_VISIBLE, BM_CLICK, 0, 0);
    Door = "Mode";
    HWND modes = GetDlgItem(LayerControl, IDC_LAYER_MODE);
    int row = (int)SendMessageA(modes, CB_GETCURSEL, 0, 0);
    SendMessageA(modes, CB_SETCURSEL, row + 1, 0);
    SendMessageA(LayerControl, WM_COMMAND, MAKEWPARAM(IDC_LAYER_MODE, CBN_SELCHANGE), (LPARAM)modes);
    Door = "Opacity";
    HWND opacity = GetDlgItem(LayerControl, IDC_LAYER_OPACITY);
    SetWindowTextA(opacity, "40");
    SendMessageA(LayerControl, WM_COMMAND, MAKEWPARAM(IDC_LAYER_OPACITY, EN_KILLFOCUS), (LPARAM)opacity);
    Door = "Right";
    SendDlgItemMessageA(LayerControl, IDC_LAYER_RIGHT, BM_CLICK, 0, 0);
    Door = "Create";
    SendDlgItemMessageA(LayerControl, IDC_LAYER_CREATE, BM_CLICK, 0, 0);
    Door = "Save";
    SendDlgItemMessageA(LayerControl, IDC_LAYER_SAVE, BM_CLICK, 0, 0);
    Door.clear();
    Tried.WhileSaving = Saving();
}

// big.bmp made layered by L in its view, then the Layer Control's Save. While its save
// writes, the Visible box, the next mode, an opacity typed, the Right arrow, Create and Save
// again are each refused with message 78, the layer is as it was and the dialog shows it so;
// the file holds what the picture shows and the picture is as saved. Once the save has
// ended, Visible changes the layer and the picture counts as changed.
TEST_F(SaveProgressProgramTest, TheLayerControlChangesNothingWhileItsSaveWrites)
{
    const std::string target = Folder() + "\\big.elf";
    DeleteFileA(target.c_str());
    PreferenceTable[PREF_CONVERT_TO_LAYER].Value = 0;
    Tried = Doors{};
    Numbered.clear();
    LayerControl = nullptr;
    HostCallbacks kept = Host;
    Host.RunMessageDialog = RecordNumbered;
    Host.KeyDown = programrun::FakeKeyDown;
    struct Shown {
        bool Visible = false;
        int32_t Mode = -1;
        std::string Opacity;
        int32_t Rows = 0;
    } shown;
    ImageRecord* layer = nullptr;
    uint32_t flags = 0;
    int32_t mode = 0, opacity = 0, offsetX = 0;
    bool after = false;
    Seen.AtTenth = TryLayerControl;
    ScriptDialogs({DialogStep("",
                              [&](HWND d) {
                                  LayerControl = d;
                                  layer = LayerAtIndex(LayerDialogMaster, 0);
                                  if (layer) flags = layer->Flags, mode = layer->TransferMode,
                                             opacity = layer->Opacity, offsetX = layer->OffsetX;
                                  PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LAYER_SAVE, BN_CLICKED),
                                               (LPARAM)GetDlgItem(d, IDC_LAYER_SAVE));
                              },
                              [](HWND d) { return GetDlgItem(d, IDC_LAYER_LIST) != nullptr; }),
                   DialogStep("Save Extended Layer Files",
                              [&](HWND) {
                                  TypeText(target.c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300)),
                   DialogStep("",
                              [&](HWND d) {
                                  shown.Visible = IsDlgButtonChecked(d, IDC_LAYER_VISIBLE) == BST_CHECKED;
                                  int row = (int)SendDlgItemMessageA(d, IDC_LAYER_MODE, CB_GETCURSEL, 0, 0);
                                  shown.Mode = row >= 0 ? LayerModeTable[row].Mode : -1;
                                  char text[40] = "";
                                  GetDlgItemTextA(d, IDC_LAYER_OPACITY, text, sizeof text);
                                  shown.Opacity = text;
                                  shown.Rows = (int32_t)SendDlgItemMessageA(d, IDC_LAYER_LIST, LB_GETCOUNT, 0, 0);
                                  after = true;
                                  SendDlgItemMessageA(d, IDC_LAYER_VISIBLE, BM_CLICK, 0, 0);
                                  PostMessageA(d, WM_COMMAND, IDOK, 0);
                              },
                              [&](HWND d) { return d == LayerControl && Tried.Tried && !IsProgressActive(); })});
    SetForegroundWindow(FrameWindow);
    programrun::Key((HWND)ViewTable[0].Window, 'L', 0);
    RunFor(300);
    Host = kept;
    Host.ProgressShow = ShowAndRecord;   // the teardown puts the program's own back
    ExpectScriptDone();

    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(Tried.Tried && Tried.WhileSaving) << "the controls were not tried while the save ran";
    EXPECT_EQ(Tried.Said, (std::vector<std::string>{"Visible: Message 078", "Mode: Message 078", "Opacity: Message 078",
                                                    "Right: Message 078", "Create: Message 078", "Save: Message 078"}));
    // What the dialog showed once the save had ended: the layer as it was.
    EXPECT_EQ(shown.Visible, (flags & LayerVisible) != 0);
    EXPECT_EQ(shown.Mode, mode);
    EXPECT_EQ(shown.Opacity, std::to_string(opacity));
    EXPECT_EQ(shown.Rows, 1);
    EXPECT_EQ(layer->TransferMode, mode);
    EXPECT_EQ(layer->Opacity, opacity);
    EXPECT_EQ(layer->OffsetX, offsetX);
    ASSERT_NE(layer->Master, nullptr);
    EXPECT_EQ(ListCount(layer->Master->Layers), 1);
    // The file holds the layer the picture shows.
    ElfFirstLayer file = ReadFirstLayer(target);
    ASSERT_TRUE(file.Read) << "no layered file at " << target;
    EXPECT_EQ(file.Mode, (uint32_t)mode);
    EXPECT_EQ(file.Flags, flags);
    EXPECT_EQ(file.Opacity, (uint32_t)opacity);
    EXPECT_EQ(file.More, 0u);
    // Visible, clicked once the save had ended, is a change.
    EXPECT_TRUE(after);
    EXPECT_EQ(layer->Flags, flags ^ LayerVisible);
    EXPECT_GT(layer->ChangeCount, 0);
    DeleteFileA(target.c_str());
}

// A small file system mounted in the pictures' folder and filled up: each writer's save there
// fails on its first full buffer. The message names the file and the system's reason, as the
// PNG writer's always did, and no unfinished file is there while it shows or after.
TEST_F(SaveProgressProgramTest, ASaveOntoAFullDiskSaysWhyAndLeavesNothing)
{
    const std::string full = Folder() + "\\full";
    CreateDirectoryA(full.c_str(), nullptr);
    const std::string unixFull = UnixName(full);
    ASSERT_FALSE(unixFull.empty());
    // Taken away again however the test ends.
    struct Unmount {
        std::string Folder, Unix;
        ~Unmount() { UnixOutput(Folder, "umount '" + Unix + "'; echo done"); }
    } unmount{Folder() + "\\", unixFull};
    const std::string mounted = UnixOutput(Folder() + "\\", "mount -t tmpfs -o size=256k qvfull '" + unixFull +
                                                                 "' && dd if=/dev/zero of='" + unixFull +
                                                                 "/filler' bs=4096 2>/dev/null; mountpoint -q '" +
                                                                 unixFull + "' && echo mounted");
    if (mounted != "mounted\n") GTEST_SKIP() << "no small file system can be mounted here (" << mounted << ")";
    // The watch of the long saves would press Exit once enough of these short saves had ticked.
    KillTimer(nullptr, Timer);
    Timer = 0;
    // A box that no step waits for is closed and noted, not waited on.
    StrayDialogs strays({"Note !"});
    ImageList[0]->ChangeCount = 2;
    struct Case {
        const char* Name;
    } cases[] = {{"full.png"}, {"full.jpg"}, {"full.tif"}, {"full.bmp"}, {"full.tga"}, {"full.pcx"}, {"full.gif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string target = full + "\\" + c.Name;
        Host.ProgressShow = ShowAndRecord;
        NoteSeen note;
        std::set<std::string> whileShown;
        SaveAsTyped(target, {ReadNoteAndFolder(&note, &whileShown, full)});
        ExpectScriptDone();
        EXPECT_EQ(note.Title, "Message 026");
        EXPECT_EQ(note.Detail, target + " (No space left on device)");
        EXPECT_EQ(whileShown, (std::set<std::string>{"filler"})) << "the unfinished file while the message showed";
        EXPECT_EQ(FilesIn(full), (std::set<std::string>{"filler"}));
        EXPECT_EQ(ImageList[0]->ChangeCount, 2) << "a failed save marked the picture saved";
        EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{}) << "a box more than the one message";
        StrayDialogs::Seen().clear();
    }
}

}   // namespace
