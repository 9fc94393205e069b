// The program started in this process by its own start-up functions with a fresh settings
// file in a temporary folder: classes, frame, menus, MDI client and status bar; commands
// handled by message and refused while a long operation runs; the Stop button; the exit by
// the frame's close request, the settings it writes, and a second start that reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/transfer.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/globaltables.h"
#include "services/inifile.h"
#include "shell/menucmd.h"
#include "services/progress.h"
#include "services/recent.h"
#include "animation/animsettings.h"
#include "display/displaysettings.h"
#include "opframework/runsettings.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/winpos.h"
#include "opframework/softbuttons.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "display/win/palettelib.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadimage.h"
#include "services/chrono.h"
#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "services/currentop.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programstart.h"
#include "tests/win/threaddialog.h"

static char TestFolder[MAX_PATH];

static void QueryTestFolder(char* out, int32_t size)
{
    snprintf(out, (size_t)size, "%s", TestFolder);
}

static std::string InTestFolder(const char* name)
{
    return std::string(TestFolder) + "\\" + name;
}

// Texts of the numbered-message dialogs that the closer pressed OK on, and their other lines
// (detail and second text, joined by '|').
static std::vector<std::string> ClosedTexts, ClosedDetails;

static void CALLBACK CloseMessageDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadDialog("Note !");
    if (!dialog) return;
    char text[400] = "", detail[400] = "", second[400] = "";
    GetDlgItemTextA(dialog, IDC_MSG_TEXT, text, sizeof text);
    GetDlgItemTextA(dialog, IDC_MSG_DETAIL, detail, sizeof detail);
    GetDlgItemTextA(dialog, IDC_MSG_SECOND, second, sizeof second);
    ClosedTexts.push_back(text);
    ClosedDetails.push_back(std::string(detail) + "|" + second);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

static int CancelExit(void)
{
    return 1;
}

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        snprintf(TestFolder, sizeof TestFolder, "%sqvframe-%lu", temp, GetCurrentProcessId());
        CreateDirectoryA(TestFolder, nullptr);
        // Another suite of this program may have registered the classes already.
        WNDCLASSA known;
        if (!GetClassInfoA(GetModuleHandleA(nullptr), "mainClass", &known)) {
            ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
        }
    }
    static void TearDownTestSuite()
    {
        const char* files[] = {"LUMQV.ini", "LUMQVpu.ini", "LUMQVtv.ini", "QVLOG.txt"};
        for (const char* f : files) DeleteFileA(InTestFolder(f).c_str());
        RemoveDirectoryA(TestFolder);
    }
    void SetUp() override
    {
        DeleteFileA(InTestFolder("LUMQV.ini").c_str());
        ClosedTexts.clear();
        ExitQuestionsSaved[0] = ExitQuestions[0];
        ExitQuestionsSaved[1] = ExitQuestions[1];
    }
    void TearDown() override
    {
        KillTimer(nullptr, CloserTimer);
        ExitQuestions[0] = ExitQuestionsSaved[0];
        ExitQuestions[1] = ExitQuestionsSaved[1];
        if (FrameWindow && IsWindow(FrameWindow)) {
            if (!ShutdownDone) {
                ShutdownInProgress = 1;
                ShutDown();
                DrainQuit();
            }
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
    }

    // A start as the program makes it, with the settings in the test folder; wide, when
    // given, is the line as the system keeps it beside the 8-bit one.
    static int Start(const char* commandLine, const wchar_t* wide = nullptr)
    {
        ResetProgramForStart();
        IniFolderQuery = QueryTestFolder;
        snprintf(SettingsFileName, sizeof SettingsFileName, "%s", InTestFolder("LUMQV.ini").c_str());
        static char line[600];
        snprintf(line, sizeof line, "%s", commandLine);
        CommandLine = line;
        CommandLineWide = wide;
        StartIconic = (int16_t)IsIconicCommandLine(line);
        return StartProgramInstance(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    }
    // Exit by the frame's close request; the loop ends with the quit message.
    int CloseAndRunLoop()
    {
        PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
        int rc = RunMessageLoop();
        ShutdownDone = 1;
        return rc;
    }
    static void DrainQuit()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_QUIT) break;
    }
    void CloseDialogsWithOk() { CloserTimer = SetTimer(nullptr, 0, 30, CloseMessageDialogs); }
    static int Checked(int id)
    {
        return (GetMenuState(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    static std::string ClassOf(HWND window)
    {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        return name;
    }

    UINT_PTR CloserTimer = 0;
    int ShutdownDone = 0;
    int (*ExitQuestionsSaved[EXIT_QUESTION_COUNT])(void);
};

TEST_F(FrameTest, AllWindowClassesAreRegistered)
{
    const char* classes[] = {"mainClass",   "blankClass",   "viewClass",  "ServerDDEWndClass", "statusClass",
                             "areaClass",   "chronClass",   "opClass",    "reduceClass",       "profileClass",
                             "mapClass",    "trendClass",   "filmClass",  "timeClass",         "expClass",
                             "splashClass", "caddyClass"};
    for (const char* name : classes) {
        WNDCLASSA wc;
        EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) << name;
    }
    WNDCLASSA main;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "mainClass", &main));
    EXPECT_EQ(main.lpfnWndProc, MainWndProc);
    EXPECT_STREQ(main.lpszMenuName, "mainMenu");
}

TEST_F(FrameTest, StartShowsFrameMenusMdiClientAndStatusBar)
{
    ASSERT_EQ(Start(""), 1);
    ASSERT_TRUE(IsWindow(FrameWindow));
    char title[64] = "";
    GetWindowTextA(FrameWindow, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor:Q/v");
    EXPECT_FALSE(IsIconic(FrameWindow));

    HMENU bar = GetMenu(FrameWindow);
    const char* popups[] = {"&File",        "&Edit",     "&TimeLine", "&Display", "&Settings", "&Area",
                            "F&ilmstrip",   "&Operations", "&Plug-Ins", "&Window", "E&xtras",   "&Help"};
    ASSERT_EQ(GetMenuItemCount(bar), 12);
    for (int i = 0; i < 12; i++) {
        char text[40] = "";
        GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, popups[i]) << i;
    }

    ASSERT_TRUE(StatusWindow && IsWindow(StatusWindow));
    EXPECT_EQ(ClassOf(StatusWindow), "statusClass");
    ASSERT_TRUE(MdiClientWindow && IsWindow(MdiClientWindow));
    EXPECT_EQ(ClassOf(MdiClientWindow), "MDIClient");
    RECT client, status, mdi;
    GetClientRect(FrameWindow, &client);
    GetWindowRect(StatusWindow, &status);
    GetWindowRect(MdiClientWindow, &mdi);
    MapWindowPoints(nullptr, FrameWindow, (POINT*)&status, 2);
    MapWindowPoints(nullptr, FrameWindow, (POINT*)&mdi, 2);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right - status.left, client.right);
    EXPECT_EQ(status.top, StatusBarTop);
    EXPECT_EQ(mdi.top, ToolStripBottom);
    EXPECT_EQ(mdi.bottom, StatusBarTop);
    EXPECT_TRUE(ToolStripBuilt);
    EXPECT_TRUE(LayoutReady);
    EXPECT_NE(TypedText, nullptr);
}

TEST_F(FrameTest, EveryMenuCommandHasItsItem)
{
    ASSERT_EQ(Start(""), 1);
    HMENU bar = GetMenu(FrameWindow);
    // Actions reached through submenus, run-time items and commands sent by buttons and keys.
    const int32_t withoutItem[] = {103, 111, 40023, 104, 120, 208, 365, 373, 615, 6702, 6704};
    for (int32_t i = 0; i < FrameCommandCount; i++) {
        int32_t id = FrameCommands[i].First;
        bool expected = true;
        for (int32_t none : withoutItem)
            if (id == none) expected = false;
        UINT state = GetMenuState(bar, (UINT)id, MF_BYCOMMAND);
        EXPECT_EQ(state != (UINT)-1, expected) << id;
    }
    char text[80] = "";
    GetMenuStringA(bar, 118, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "  &Save Image...                CTRL+S");
    GetMenuStringA(bar, 310, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "RGB &32-bit");
}

TEST_F(FrameTest, RecentFilesAndFoldersFillTheirMenus)
{
    ASSERT_EQ(Start(""), 1);
    HMENU bar = GetMenu(FrameWindow);
    auto text = [bar](UINT id) {
        char t[300] = "";
        if (GetMenuStringA(bar, id, t, sizeof t, MF_BYCOMMAND) <= 0) return std::string("(none)");
        return std::string(t);
    };
    EXPECT_EQ(text(881), "  ");
    EXPECT_EQ(text(40024), "  ");
    RecentFilesAdd("C:\\pics\\cat.tga");
    RecentFilesAdd("D:\\work\\dog.png");
    EXPECT_EQ(text(881), "&1  dog.png");
    EXPECT_EQ(text(882), "&2  cat.tga");
    EXPECT_EQ(text(883), "(none)");
    const UINT firsts[] = {40024, 40035, 40046};
    for (UINT first : firsts) {
        EXPECT_EQ(text(first), "&1  D:\\work") << first;
        EXPECT_EQ(text(first + 1), "&2  C:\\pics") << first;
    }
    // Ids that the rebuilds borrow as placeholders keep their own items elsewhere.
    EXPECT_EQ(text(40034), "  Importer &Location");
    EXPECT_EQ(text(40045), "  Plug-In &Location");
    EXPECT_EQ(text(880), "(none)");
}

TEST_F(FrameTest, MenuCommandsByMessageChangeSettingsAndChecks)
{
    ASSERT_EQ(Start(""), 1);
    SendMessageA(FrameWindow, WM_COMMAND, 40215, 0);  // Multiply
    EXPECT_EQ(PixelTransferMode, 4);
    EXPECT_TRUE(Checked(40215));
    EXPECT_FALSE(Checked(40211));
    SendMessageA(FrameWindow, WM_COMMAND, 40216, 0);  // Divide is mode 9
    EXPECT_EQ(PixelTransferMode, 9);
    EXPECT_FALSE(Checked(40215));

    int32_t light = ProgressLight;
    SendMessageA(FrameWindow, WM_COMMAND, 611, 0);
    EXPECT_EQ(ProgressLight, !light);
    EXPECT_EQ(Checked(611), !light);

    SendMessageA(FrameWindow, WM_COMMAND, 116, 0);
    EXPECT_EQ(ModAlpha, 1);
    EXPECT_TRUE(Checked(116));
    EXPECT_FALSE(Checked(117));

    // A menu opening checks the display depth and removes the operations' placeholder.
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(Checked(302 + DisplayDepthMode));
    EXPECT_EQ(GetMenuState(GetMenu(FrameWindow), 6011, MF_BYCOMMAND), (UINT)-1);
}

TEST_F(FrameTest, CommandsAreRefusedWhileALongOperationRunsAndStopEndsIt)
{
    ASSERT_EQ(Start(""), 1);
    // Find the status bar's Stop button.
    RECT bar;
    GetClientRect(StatusWindow, &bar);
    int stopX = -1, y = bar.bottom / 2;
    for (int x = 0; x < bar.right && stopX < 0; x++)
        if (SoftButtonHitTest(StatusWindow, x, y) == 9727) stopX = x + 2;
    ASSERT_GE(stopX, 0);

    // The refusals are recorded rather than shown: a modal dialog opened inside the progress
    // pump can leave Wine's activation bouncing between it and the frame when there is no
    // window manager and the machine is busy, and the dialog then never paints or closes.
    int (*shown)(int) = Host.RunMessageDialog;
    Host.RunMessageDialog = [](int) {
        ClosedTexts.push_back(MsgBuf.Text);
        return 1;
    };
    OperationRunning = 1;
    BeginProgressAbortable("Long work", 400, 1);
    PostMessageA(FrameWindow, WM_COMMAND, 106, 0);   // New Image
    PostMessageA(FrameWindow, WM_COMMAND, 124, 0);   // Execute Operation
    PostMessageA(FrameWindow, WM_COMMAND, 9898, 0);  // Exit
    PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
    int stoppedAt = 0;
    for (int step = 1; step <= 400 && !stoppedAt; step++) {
        if (step == 100) {
            PostMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stopX, y));
            PostMessageA(StatusWindow, WM_LBUTTONUP, 0, MAKELPARAM(stopX, y));
        }
        if (StepProgress(step)) stoppedAt = step;
        Sleep(1);
    }
    EndProgress();
    OperationRunning = 0;
    Host.RunMessageDialog = shown;

    EXPECT_GE(stoppedAt, 100);
    EXPECT_LT(stoppedAt, 400);
    const std::string busy = "This operation cannot be done while Q/v is Running or Paused.";
    EXPECT_EQ(ClosedTexts, std::vector<std::string>(4, busy));
    EXPECT_EQ(NewImageNumber, 0);
    EXPECT_TRUE(IsWindow(FrameWindow));
    EXPECT_EQ(ShutdownInProgress, 0);
    EXPECT_EQ(ProgressStopRequested, 0);
    EXPECT_FALSE(IsProgressActive());
}

// Exit, the close box and Sequence controls reach the frame while a step of some work lets
// messages through: they wait for it. A report left open that nothing works through any more
// holds nobody in.
TEST_F(FrameTest, ExitWaitsForWorkUnderAProgressButNotForAReportLeftOpen)
{
    ASSERT_EQ(Start(""), 1);
    CloseDialogsWithOk();
    BeginProgress("Saving", 10, 1);
    PostMessageA(FrameWindow, WM_COMMAND, 9898, 0);
    PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
    PostMessageA(FrameWindow, WM_COMMAND, 613, 0);  // Sequence controls: message 86
    StepProgress(1);
    EndProgress();
    // The work's end does not wait for the boxes its step opened: they are answered once the
    // program's loop takes messages again.
    for (DWORD start = GetTickCount(); ClosedTexts.size() < 3 && GetTickCount() - start < 3000;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchLoopMessage(&msg);
        Sleep(5);
    }
    const std::string busy = "This operation cannot be done while Q/v is Running or Paused.";
    EXPECT_EQ(std::count(ClosedTexts.begin(), ClosedTexts.end(), busy), 2);
    EXPECT_EQ(std::count(ClosedTexts.begin(), ClosedTexts.end(), "This cannot be done while an operation is in progress."), 1);
    EXPECT_TRUE(IsWindow(FrameWindow));
    EXPECT_EQ(ShutdownInProgress, 0);

    ClosedTexts.clear();
    BeginProgress("Film render", 10, 1);
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ClosedTexts.empty());
    EXPECT_FALSE(IsWindow(MdiClientWindow)) << "the exit was refused";
    ShutdownDone = !IsWindow(MdiClientWindow);
    DrainQuit();
}

// Settings that cannot be written at the exit (a folder stands where the file should be) are
// said, and the exit goes on.
TEST_F(FrameTest, SettingsThatCannotBeWrittenAtExitAreSaid)
{
    ASSERT_EQ(Start(""), 1);
    ASSERT_TRUE(CreateDirectoryA(InTestFolder("LUMQV.ini").c_str(), nullptr));
    CloseDialogsWithOk();
    EXPECT_EQ(CloseAndRunLoop(), 0);
    RemoveDirectoryA(InTestFolder("LUMQV.ini").c_str());
    EXPECT_EQ(ClosedTexts, std::vector<std::string>{"Problem writing file."});
    EXPECT_FALSE(IsWindow(MdiClientWindow));
}

TEST_F(FrameTest, CancelledExitSavesNothingAndClosesNothing)
{
    ASSERT_EQ(Start(""), 1);
    ExitQuestions[1] = CancelExit;
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(ShutdownInProgress, 0);
    EXPECT_EQ(SuppressPanelImageLists, 0);
    EXPECT_EQ(ProgressQuiet, 0);
    EXPECT_TRUE(IsWindow(MdiClientWindow));
    EXPECT_TRUE(IsWindow(StatusWindow));
    EXPECT_EQ(GetFileAttributesA(InTestFolder("LUMQV.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    ExitQuestions[1] = ExitQuestionsSaved[1];
    EXPECT_EQ(CloseAndRunLoop(), 0);
    EXPECT_NE(GetFileAttributesA(InTestFolder("LUMQV.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FrameTest, CloseWritesEveryKeyAndASecondStartReadsThemBack)
{
    ASSERT_EQ(Start(""), 1);
    SendMessageA(FrameWindow, WM_COMMAND, 611, 0);   // Light Progress Bar on
    SendMessageA(FrameWindow, WM_COMMAND, 116, 0);   // Affect Alpha Only
    SendMessageA(FrameWindow, WM_COMMAND, 3029, 0);  // Do not update the filmstrip
    ASSERT_EQ(ProgressLight, 1);
    EXPECT_EQ(CloseAndRunLoop(), 0);
    EXPECT_EQ(MdiClientWindow, nullptr);
    EXPECT_EQ(StatusWindow, nullptr);
    EXPECT_EQ(ProgressQuiet, 0);
    EXPECT_EQ(MemPlacesInUse, 0);
    EXPECT_EQ(LabelTableCount, 0);

    std::string ini = InTestFolder("LUMQV.ini");
    int written = 0;
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow& row = *SettingsKeys[i];
        char value[600];
        if (!SettingsFormatRow(&row, value, sizeof value)) continue;
        char stored[600] = "";
        GetPrivateProfileStringA(row.Section, row.Key, "\x01missing", stored, sizeof stored, ini.c_str());
        EXPECT_STRNE(stored, "\x01missing") << row.Section << " " << row.Key;
        written++;
    }
    EXPECT_GT(written, 150);
    DestroyWindow(FrameWindow);
    FrameWindow = nullptr;

    ShutdownDone = 0;
    ASSERT_EQ(Start(""), 1);
    EXPECT_EQ(ProgressLight, 1);
    EXPECT_EQ(ModAlpha, 2);  // 1 is written and read back as 2
    EXPECT_EQ(FilmScrolling, 2);
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(Checked(611));
    EXPECT_TRUE(Checked(3029));
    EXPECT_TRUE(Checked(117));
}

// Words 1 to 19 of the command line: files open, '/' words go to the remote commands (they
// are never opened as files), and an empty word ends the list.
TEST_F(FrameTest, CommandLineWordsOpenUpToNineteenFilesAndStopAtAnEmptyWord)
{
    char kept[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof kept, kept);
    ASSERT_TRUE(SetCurrentDirectoryA(TestFolder));
    std::string all;
    for (int i = 1; i <= 21; i++) {
        char name[16];
        snprintf(name, sizeof name, "w%02d.bmp", i);
        ASSERT_TRUE(WriteBmpFixture(InTestFolder(name), 2, 2, [i](int32_t, int32_t) {
            return FixtureRgb{(uint8_t)i, 0, 0};
        }));
        all += std::string(all.empty() ? "" : " ") + name;
    }
    struct Case {
        std::string Line;
        int32_t Images;
        uint8_t Last;     // red of the last image opened
    } cases[] = {
        {all, 19, 19},
        {"w01.bmp \"\" w02.bmp", 1, 1},
        {"/w02.bmp w03.bmp /Front \"w04.bmp\"", 2, 4},
    };
    for (const Case& c : cases) {
        ClosedTexts.clear();
        CloseDialogsWithOk();
        ASSERT_EQ(Start(c.Line.c_str()), 1) << c.Line;
        KillTimer(nullptr, CloserTimer);
        EXPECT_EQ(ImageCount, c.Images) << c.Line;
        EXPECT_TRUE(ClosedTexts.empty()) << c.Line << ": " << (ClosedTexts.empty() ? "" : ClosedTexts[0]);
        if (ImageCount > 0 && ImageCount == c.Images) {
            ImageRecord* last = ImageList[ImageCount - 1];
            ASSERT_EQ(ImageLock(last), 0);
            EXPECT_EQ(last->Pixels[0], c.Last) << c.Line;
            ImageUnlock(last);
        }
        EXPECT_EQ(CloseAndRunLoop(), 0);
        DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ShutdownDone = 0;
    }
    SetCurrentDirectoryA(kept);
    for (int i = 1; i <= 21; i++) {
        char name[16];
        snprintf(name, sizeof name, "w%02d.bmp", i);
        DeleteFileA(InTestFolder(name).c_str());
    }
}

// File names the 8-bit command line cannot carry (Greek, Chinese) reach the program as '?'
// or as look-alikes. A file that is there opens under its short name, which the code page
// carries; a name of no file is said in message 71, and the file of its look-alike ("nosucha.bmp"
// for "nosuch" with a Greek alpha) is not opened in its place.
TEST_F(FrameTest, CommandLineNamesOutsideTheCodePageOpenTheirOwnFiles)
{
    struct Case {
        const wchar_t* Name;
        uint8_t Red;   // 0: no such file
    } cases[] = {
        {L"\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1.bmp", 10},   // Greek
        {L"\u56fe\u7247.bmp", 20},                     // Chinese
        {L"nosucha.bmp", 30},                            // a name the code page carries
        {L"nosuch\u03b1.bmp", 0},                       // looks like it, names no file
    };
    wchar_t folder[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, TestFolder, -1, folder, MAX_PATH);
    std::wstring wide;
    for (const Case& c : cases) {
        std::wstring path = std::wstring(folder) + L"\\" + c.Name;
        if (c.Red) {
            ASSERT_TRUE(WriteBmpFixture(InTestFolder("w.bmp"), 2, 2, [&c](int32_t, int32_t) {
                return FixtureRgb{c.Red, 0, 0};
            }));
            std::wstring written = std::wstring(folder) + L"\\w.bmp";
            ASSERT_TRUE(MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        if (c.Red != 30) wide += std::wstring(wide.empty() ? L"" : L" ") + L"\"" + path + L"\"";
    }
    // The 8-bit line as the system makes it of the wide one.
    char narrow[600] = "";
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr), 0);
    ClosedTexts.clear();
    ClosedDetails.clear();
    CloseDialogsWithOk();
    ASSERT_EQ(Start(narrow, wide.c_str()), 1);
    KillTimer(nullptr, CloserTimer);
    std::vector<int> reds;
    for (int32_t i = 0; i < ImageCount; i++) {
        ASSERT_EQ(ImageLock(ImageList[i]), 0);
        reds.push_back(ImageList[i]->Pixels[0]);
        ImageUnlock(ImageList[i]);
    }
    EXPECT_EQ(reds, std::vector<int>({10, 20}));
    EXPECT_EQ(ClosedTexts, std::vector<std::string>({"Could not open the requested file."}));
    std::string missing = InTestFolder("nosuch?.bmp");
    ASSERT_EQ(ClosedDetails.size(), 1u);
    EXPECT_NE(ClosedDetails[0].find(missing), std::string::npos) << ClosedDetails[0];
    for (const Case& c : cases) DeleteFileW((std::wstring(folder) + L"\\" + c.Name).c_str());
}

TEST_F(FrameTest, IconicStartMinimisesAndRestoresLayout)
{
    ASSERT_EQ(Start("/iconify"), 1);
    EXPECT_TRUE(IsIconic(FrameWindow));
    EXPECT_EQ(ProgressInTitle, 1);
    BeginProgress("Work", 10, 1);
    StepProgress(5);
    char title[64] = "";
    GetWindowTextA(FrameWindow, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor: Q/v 50%");
    EndProgress();
    GetWindowTextA(FrameWindow, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor: Q/v");
    ShowWindow(FrameWindow, SW_RESTORE);
    UpdateWindow(FrameWindow);
    RECT client, mdi;
    GetClientRect(FrameWindow, &client);
    GetWindowRect(MdiClientWindow, &mdi);
    MapWindowPoints(nullptr, FrameWindow, (POINT*)&mdi, 2);
    EXPECT_EQ(mdi.top, ToolStripBottom);
    EXPECT_EQ(mdi.bottom, StatusBarTop);
    EXPECT_EQ(ProgressInTitle, 0);
    GetWindowTextA(FrameWindow, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor:Q/v");
}

TEST_F(FrameTest, GarbageSettingsStartWithCorrectedValues)
{
    FILE* f = fopen(InTestFolder("LUMQV.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("[LumQv]\nPosMain=abc -5 0 x\nDisplayMode=-7\nModAlpha=banana\nShowFilm=7\nOperation=-1\n"
          "FrameControl=,,,,\nAreaMode=99999\nFilmScrolling=-3\nPosFilm=99999 99999 -1 -1\n"
          "KeepLog=0\nLastFile1=\"\"\"\nToolText=123456789012345678901234567890\n",
          f);
    fclose(f);
    ASSERT_EQ(Start(""), 1);
    ASSERT_TRUE(IsWindow(FrameWindow));
    EXPECT_GT(PosMain[2], 0);
    EXPECT_GT(PosMain[3], 0);
    EXPECT_GE(DisplayDepthMode, 0);
    EXPECT_LE(DisplayDepthMode, 8);
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(Checked(3027));
    EXPECT_EQ(CloseAndRunLoop(), 0);
}

// ---- A view in the frame: the magnifier and Draw First ----

static int HeldKeys;   // bit per HostKey that the fake key state reports held

static int FakeKeyState(int key)
{
    return (HeldKeys >> key) & 1;
}

class FrameViewTest : public FrameTest {
protected:
    static uint8_t Made(int32_t x, int32_t y, int c) { return (uint8_t)(x * 7 + y * 13 + c * 50); }
    void SetUp() override
    {
        FrameTest::SetUp();
        HeldKeys = 0;
        ASSERT_EQ(Start(""), 1);
        // After the start, which fills the host table with the real key state.
        KeyDownSaved = Host.KeyDown;
        Host.KeyDown = FakeKeyState;
        ImageRecord* image = ImageCreate(200, 150, "test");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(ImageLock(image), 0);
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++)
                for (int c = 0; c < 4; c++) ImagePixel(image, x, y)[c] = Made(x, y, c);
        ImageUnlock(image);
        snprintf(image->Name, sizeof image->Name, "%s", "zoomed");
        ASSERT_EQ(ImageAddAndView(image, 1), 0);
        Image = image;
        View = (HWND)ViewTable[ViewCount - 1].Window;
        Before = Checksum();
    }
    void TearDown() override
    {
        MagnifierRelease();
        ModeZoom = 0;
        PreferenceTable[PREF_UNSAVED_IMAGE].Value = 0;   // a changed image closes without a question
        Host.KeyDown = KeyDownSaved;
        HeldKeys = 0;
        FrameTest::TearDown();
    }
    uint64_t Checksum()
    {
        uint64_t sum = 0;
        if (ImageLock(Image) != 0) return 0;
        for (int32_t k = 0; k < Image->Width * Image->Height * 4; k++) sum = sum * 31 + Image->Pixels[k];
        ImageUnlock(Image);
        return sum;
    }
    int16_t Zoomed() { return ViewTable[ViewIndexFromWindow((HostWindow)View)].Zoomed; }
    SIZE Client()
    {
        RECT r = {};
        GetClientRect(View, &r);
        return {r.right, r.bottom};
    }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        SendMessageA(View, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        SendMessageA(View, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageA(View, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageA(View, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    }
    void Click(UINT down, UINT up, int32_t x, int32_t y)
    {
        SendMessageA(View, down, 0, MAKELPARAM(x, y));
        SendMessageA(View, up, 0, MAKELPARAM(x, y));
    }
    // A right click on the frame while it holds the mouse, over the middle of the view.
    void RightClickFrameOverView()
    {
        RECT r;
        GetClientRect(View, &r);
        POINT p = {r.right / 2, r.bottom / 2};
        MapWindowPoints(View, FrameWindow, &p, 1);
        SendMessageA(FrameWindow, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
        SendMessageA(FrameWindow, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    void PressMagnifier(int held)
    {
        HeldKeys = held;
        SoftButtonReleaseHalf = 0;
        ToolbarButtonCommand(FrameWindow, 9722);
        HeldKeys = 0;
    }

    int (*KeyDownSaved)(int) = nullptr;
    ImageRecord* Image = nullptr;
    HWND View = nullptr;
    uint64_t Before = 0;
};

// Latched, the magnifier keeps zooming on every drag, zooms out on the right button of the
// view and of the frame, and never lets a drag fall through to the area tools.
TEST_F(FrameViewTest, LatchedZoomsOutOnRightClicksAndNeverRunsTheOperation)
{
    ModeZoom = 1;
    PressMagnifier(0);
    ASSERT_TRUE(MagnifierLatched);
    Drag(10, 10, 80, 60);
    EXPECT_EQ(Zoomed(), 1);
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 40, 40);
    EXPECT_EQ(Zoomed(), 0);
    Drag(20, 20, 90, 70);
    EXPECT_EQ(Zoomed(), 1);
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 40, 40);
    RightClickFrameOverView();
    EXPECT_EQ(Zoomed(), 2);
    Drag(30, 30, 100, 80);
    EXPECT_EQ(Zoomed(), 1);
    EXPECT_TRUE(MagnifierLatched);
    EXPECT_EQ(Checksum(), Before);
    ToolbarButtonCommand(FrameWindow, 9722);
    EXPECT_FALSE(MagnifierLatched);
    EXPECT_FALSE(ZoomLock);
    EXPECT_FALSE(ZoomTool);
}

// Shift with the latched zoom tool swaps in the zoom-out tool until it is let go; latched
// with Alt the magnifier zooms out on every click.
TEST_F(FrameViewTest, ShiftWithTheLatchedZoomToolZoomsOut)
{
    ModeZoom = 1;
    PressMagnifier(0);
    Drag(10, 10, 80, 60);
    ASSERT_EQ(Zoomed(), 1);
    HeldKeys = 1 << HOSTKEY_SHIFT;
    SendMessageA(View, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(DeZoomTool, 1);
    EXPECT_EQ(ZoomTool, 0);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 40, 40);
    EXPECT_EQ(Zoomed(), 0);
    HeldKeys = 0;
    SendMessageA(View, WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(DeZoomTool, 0);
    EXPECT_EQ(ZoomTool, 1);
    Drag(10, 10, 80, 60);
    EXPECT_EQ(Zoomed(), 1);

    ToolbarButtonCommand(FrameWindow, 9722);
    PressMagnifier(1 << HOSTKEY_ALT);
    ASSERT_TRUE(MagnifierLatched);
    EXPECT_EQ(DeZoomTool, 1);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 40, 40);
    EXPECT_EQ(Zoomed(), 0);
    Drag(10, 10, 80, 60);
    EXPECT_EQ(Zoomed(), 2);
    EXPECT_EQ(Checksum(), Before);
}

// Alt on the magnifier button asks for 1:1, whether or not Alt is still held on release.
TEST_F(FrameViewTest, AltOnTheButtonSizesTheViewOneToOne)
{
    SendMessageA(View, WM_KEYDOWN, '5', 0);   // half size first
    ASSERT_LT(Client().cx, 200);
    PressMagnifier(1 << HOSTKEY_ALT);
    ASSERT_TRUE(ZoomInPending);
    Drag(10, 10, 60, 40);
    EXPECT_EQ(Zoomed(), 0);
    EXPECT_EQ(Client().cx, 200);
    EXPECT_EQ(Client().cy, 150);
    // The next zoom without Alt zooms into its rectangle again.
    PressMagnifier(0);
    Drag(10, 10, 60, 40);
    EXPECT_EQ(Zoomed(), 1);
}

// Under Draw First, choosing an operation builds the area last drawn again for it and applies
// it there: the area's box and fill rule follow the operation now chosen.
TEST_F(FrameViewTest, DrawFirstAppliesTheChosenOperationToTheLastArea)
{
    WorkMethod = 1;
    AreaToolMode = AREA_RECT;
    CurrentOpId = 3186;
    CloseDialogsWithOk();
    Drag(20, 20, 60, 50);
    ASSERT_TRUE(AreaShapePresent);
    ASSERT_EQ(Checksum(), Before);   // Draw First only selects
    BrightnessAmount = 100;
    ToolbarButtonCommand(FrameWindow, 3182);
    EXPECT_EQ(CurrentOpId, 3182);
    EXPECT_EQ(ApplyOpId, 3182);
    ASSERT_EQ(ImageLock(Image), 0);
    // Green of a pixel now and as it was made.
    auto at = [this](int32_t x, int32_t y) { return ImagePixel(Image, x, y)[1]; };
    auto made = [](int32_t x, int32_t y) { return Made(x, y, 1); };
    EXPECT_EQ(at(180, 140), made(180, 140));   // far outside the area
    EXPECT_NE(at(25, 25), made(25, 25));       // inside
    ImageUnlock(Image);
    WorkMethod = 0;
    EXPECT_TRUE(ClosedTexts.empty()) << ClosedTexts[0];
}

// The area file's text as Save Area Selection writes it.
static std::string AreaFileText()
{
    std::string text(FormatAreaSelection(nullptr, 0) + 1, '\0');
    text.resize(FormatAreaSelection(&text[0], text.size()));
    return text;
}

// Under Draw First a feathered ellipse is built again for every operation chosen: Negative,
// Ctrl+U and Negative again negate the same pixels, and the area saved after each run is the
// ellipse drawn (from its centre out, in the view at 1:1).
TEST_F(FrameViewTest, AFeatheredAreaIsTheSameAtEveryRun)
{
    WorkMethod = 1;
    AreaToolMode = AREA_ELLIPSE;
    Feathering = 60;
    CloseDialogsWithOk();
    Drag(80, 60, 110, 90);
    ASSERT_TRUE(AreaShapePresent);
    ASSERT_EQ(Checksum(), Before);
    std::string area;
    uint64_t negated = 0;
    for (int run = 0; run < 3; run++) {
        SCOPED_TRACE(run);
        ToolbarButtonCommand(FrameWindow, 3115);   // Negative
        ASSERT_EQ(ApplyOpId, 3115);
        if (run == 0) area = AreaFileText(), negated = Checksum();
        EXPECT_NE(negated, Before);
        EXPECT_EQ(Checksum(), negated);
        EXPECT_EQ(AreaFileText(), area);
        HeldKeys = 1 << HOSTKEY_CTRL;
        SendMessageA(View, WM_KEYDOWN, 'U', 0);
        SendMessageA(View, WM_KEYUP, 'U', 0);
        HeldKeys = 0;
        ASSERT_EQ(Checksum(), Before);
    }
    EXPECT_NE(area.find("Mode: ELLIPSE\r\nSize:  200  150\r\nPos:   80   60\r\nRad:   30   30\r\n"), std::string::npos)
        << area;
    WorkMethod = 0;
    EXPECT_TRUE(ClosedTexts.empty()) << ClosedTexts[0];
}

// Under Draw First an area tool chosen after a freehand area was drawn builds the area again
// in its own shape within the freehand area's box: Negative, chosen, changes pixels inside
// that box only (the view shows the picture at 1:1), its middle among them.
TEST_F(FrameViewTest, AToolChosenAfterTheAreaBuildsItWithinTheBoxDrawn)
{
    const int16_t tool = AreaToolMode;
    WorkMethod = 1;
    Feathering = 0;
    AreaToolMode = AREA_FREEHAND;
    CloseDialogsWithOk();
    const POINT path[] = {{40, 30}, {100, 35}, {110, 90}, {50, 95}, {40, 32}};
    SendMessageA(View, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(path[0].x, path[0].y));
    for (const POINT& p : path) SendMessageA(View, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(View, WM_LBUTTONUP, 0, MAKELPARAM(path[4].x, path[4].y));
    ASSERT_TRUE(AreaShapePresent);
    ASSERT_EQ(Checksum(), Before);
    AreaToolMode = AREA_ELLIPSE;
    ToolbarButtonCommand(FrameWindow, 3115);   // Negative
    ASSERT_EQ(ImageLock(Image), 0);
    int32_t outside = 0;
    for (int32_t y = 0; y < Image->Height; y++)
        for (int32_t x = 0; x < Image->Width; x++)
            if (ImagePixel(Image, x, y)[1] != Made(x, y, 1) && (x < 40 || x > 110 || y < 30 || y > 95)) outside++;
    EXPECT_EQ(outside, 0);
    EXPECT_NE(ImagePixel(Image, 75, 62)[1], Made(75, 62, 1));
    ImageUnlock(Image);
    AreaToolMode = tool;
    WorkMethod = 0;
    EXPECT_TRUE(ClosedTexts.empty()) << ClosedTexts[0];
}

// The chronograph times loads, operations and renders while its window is closed, so that
// opening it shows the last timing.
TEST_F(FrameViewTest, TheChronographTimesWorkWhileItsWindowIsClosed)
{
    ASSERT_EQ(ShowChron, 0);
    ASSERT_EQ(ChronographWindow, nullptr);
    struct Case {
        const char* Action;
        std::function<void()> Work;
    } cases[] = {
        {"Render", [this] {
             ViewTable[ViewIndexFromWindow((HostWindow)View)].NeedsRender = 1;
             InvalidateRect(View, nullptr, FALSE);
             UpdateWindow(View);
         }},
        {"Load Image", [] {
             std::string path = InTestFolder("timed.bmp");
             ASSERT_TRUE(WriteBmpFixture(path, 4, 4, [](int32_t, int32_t) { return FixtureRgb{1, 2, 3}; }));
             ImageRecord* loaded = LoadImageFile(&path[0]);
             ASSERT_NE(loaded, nullptr);
             ImageDestroy(loaded);
             DeleteFileA(path.c_str());
         }},
    };
    for (const Case& c : cases) {
        ChronoAction[0] = ChronoElapsedText[0] = 0;
        c.Work();
        EXPECT_STREQ(ChronoAction, c.Action);
        EXPECT_EQ(strlen(ChronoElapsedText), 12u) << c.Action;   // "00:00:00.000"
    }
    SendMessageA(FrameWindow, WM_COMMAND, 119, 0);
    ASSERT_NE(ChronographWindow, nullptr);
    EXPECT_STREQ(ChronoAction, "Load Image");
    SendMessageA(FrameWindow, WM_COMMAND, 119, 0);
}

// ---- Boxes shown from inside a modal dialog ----

static HWND OuterDialog;       // the modal dialog the box is shown from
static HWND OwnerInside;       // ModalOwner while the dialog runs
static HWND ActiveAfterBox;    // the active window once the box was gone

static void CALLBACK CloseNestedBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindThreadDialog("Nested", OuterDialog);
    if (!box) return;
    KillTimer(nullptr, timer);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

static INT_PTR CALLBACK OuterDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        OuterDialog = dialog;
        SetTimer(dialog, 1, 50, nullptr);   // once the dialog shows
        return TRUE;
    }
    if (message != WM_TIMER) return FALSE;
    KillTimer(dialog, 1);
    SetTimer(nullptr, 0, 30, CloseNestedBox);
    OwnerInside = ModalOwner();
    Host.MessageBox("A box from inside a dialog", "Nested", HOSTICON_INFO);
    ActiveAfterBox = GetActiveWindow();
    EndDialog(dialog, 1);
    return TRUE;
}

// A box shown while a modal dialog runs is owned by that dialog, so closing it gives the
// activation back to the dialog instead of raising the frame over it.
TEST_F(FrameTest, BoxesInsideAModalDialogAreOwnedByIt)
{
    ASSERT_EQ(Start(""), 1);
    OuterDialog = OwnerInside = ActiveAfterBox = nullptr;
    RunModalDialog(OuterDlgProc, "MessRC");
    ASSERT_NE(OuterDialog, nullptr);
    EXPECT_EQ(OwnerInside, OuterDialog);
    EXPECT_EQ(ActiveAfterBox, OuterDialog);
    EXPECT_EQ(ModalOwner(), FrameWindow);   // with no modal dialog up, the frame owns them
}

// ---- Dialogs opened from inside a modal dialog ----

struct NestedRun {
    HWND Owner = nullptr;            // the nested dialog's owner while it ran
    int OuterEnabled = -1;           // whether the outer dialog took clicks meanwhile
    int FrameEnabledAfter = -1;      // whether the frame took clicks once it was gone
    HWND ActiveAfter = nullptr;      // the active window once it was gone
};
static NestedRun Nested;
static std::function<void()> OpenNested;

// The visible dialog of this thread that is neither the outer dialog nor the operation panel.
static BOOL CALLBACK TakeNestedDialog(HWND window, LPARAM lParam)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || window == OuterDialog || window == OpPanelDialog || !IsWindowVisible(window))
        return TRUE;
    *(HWND*)lParam = window;
    return FALSE;
}

// Cancels every dialog opened inside the outer one; the first that is not a message box (the
// picker tells when its colour names are missing) is the one looked at.
static void CALLBACK CancelNestedDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND nested = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeNestedDialog, (LPARAM)&nested);
    if (!nested) return;
    char caption[64] = "";
    GetWindowTextA(nested, caption, sizeof caption);
    int box = strcmp(caption, "Note !") == 0;
    if (!Nested.Owner && !box) {
        Nested.Owner = GetWindow(nested, GW_OWNER);
        Nested.OuterEnabled = IsWindowEnabled(OuterDialog) != 0;
    }
    PostMessageA(nested, WM_COMMAND, box ? IDOK : IDCANCEL, 0);
}

static INT_PTR CALLBACK OuterOfNestedDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        OuterDialog = dialog;
        SetTimer(dialog, 1, 50, nullptr);
        return TRUE;
    }
    if (message != WM_TIMER) return FALSE;
    KillTimer(dialog, 1);
    UINT_PTR canceller = SetTimer(nullptr, 0, 30, CancelNestedDialog);
    OpenNested();
    KillTimer(nullptr, canceller);
    Nested.FrameEnabledAfter = IsWindowEnabled(FrameWindow) != 0;
    Nested.ActiveAfter = GetActiveWindow();
    EndDialog(dialog, 1);
    return TRUE;
}

// The file dialog and the colour picker that a modal dialog opens (Save Settings of the colour
// separations, a colour of a layer effect) belong to that dialog: while they run it takes no
// clicks, and once they are gone the frame is still disabled under it and it is active again.
TEST_F(FrameTest, FileAndColourDialogsInsideAModalDialogAreOwnedByIt)
{
    ASSERT_EQ(Start(""), 1);
    struct Case {
        const char* Name;
        std::function<void()> Open;
    };
    const Case cases[] = {
        {"file dialog",
         [] {
             char path[MAX_PATH] = "", folder[MAX_PATH] = "", name[MAX_PATH] = "", extension[16] = "csp";
             FileDialog(path, folder, name, extension, "Load Colorsep Settings", "Settings (*.csp)\0*.csp\0", 0, 0);
         }},
        {"colour picker",
         [] {
             int r = 10, g = 20, b = 30;
             AskColor(&r, &g, &b, "Shadow Color");
         }},
    };
    for (const Case& c : cases) {
        Nested = NestedRun();
        OuterDialog = nullptr;
        OpenNested = c.Open;
        RunModalDialog(OuterOfNestedDlgProc, "MessRC");
        ASSERT_NE(OuterDialog, nullptr) << c.Name;
        EXPECT_EQ(Nested.Owner, OuterDialog) << c.Name;
        EXPECT_EQ(Nested.OuterEnabled, 0) << c.Name;
        EXPECT_EQ(Nested.FrameEnabledAfter, 0) << c.Name;
        EXPECT_EQ(Nested.ActiveAfter, OuterDialog) << c.Name;
    }
    EXPECT_TRUE(IsWindowEnabled(FrameWindow));
}
