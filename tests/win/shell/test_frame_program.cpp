// End to end: the real Qv.exe started with "/icon" comes up minimised and ends when its
// frame is asked to close; started as tools/run starts it, a file named by its Linux path
// opens in a view; Alt keys from the keyboard reach the key table or the menus; a maximised
// view's system menu works from the frame's menu bar; a settings file at the ends of 32 bits,
// or at the largest and smallest values it takes, leaves it usable and lets Alt+F4 end it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "services/filmstate.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/keyinput.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

// A top-level window of the process with that class or that caption (whichever is given).
struct WindowSearch {
    DWORD ProcessId;
    const char* ClassName;
    const char* Caption;
    HWND Found;
};

static BOOL CALLBACK FindProgramWindow(HWND window, LPARAM lParam)
{
    WindowSearch* search = (WindowSearch*)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[32] = "", caption[64] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner != search->ProcessId) return TRUE;
    if (search->ClassName && std::string(name) != search->ClassName) return TRUE;
    if (search->Caption && std::string(caption) != search->Caption) return TRUE;
    search->Found = window;
    return FALSE;
}

// Polls for the window for up to tries tenths of a second.
static HWND WaitForProgramWindow(DWORD processId, const char* className, const char* caption, int tries)
{
    WindowSearch search = {processId, className, caption, nullptr};
    for (int i = 0; i < tries && !search.Found; i++) {
        EnumWindows(FindProgramWindow, (LPARAM)&search);
        if (!search.Found) Sleep(100);
    }
    return search.Found;
}

static std::string ProgramPath(void)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "Qv.exe";
}

TEST(FrameProgramTest, IconStartsMinimisedAndCloseEndsTheProcess)
{
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" /icon";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << program;
    WaitForInputIdle(process.hProcess, 15000);

    HWND frame = WaitForProgramWindow(process.dwProcessId, "mainClass", nullptr, 150);
    ASSERT_NE(frame, nullptr);
    // A start with the tip of the day on shows it first; it is closed as a user would.
    HWND tip = WaitForProgramWindow(process.dwProcessId, nullptr, "Tip of The Day", 100);
    if (tip) PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsIconic(frame));
    char title[64] = "";
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Lumivexor:Q/v");

    PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

static BOOL CALLBACK ListFrames(HWND window, LPARAM lParam)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "mainClass") ((std::set<HWND>*)lParam)->insert(window);
    return TRUE;
}

static std::set<HWND> ProgramFrames(void)
{
    std::set<HWND> frames;
    EnumWindows(ListFrames, (LPARAM)&frames);
    return frames;
}

struct ViewSearch {
    std::string Title;
    HWND Found;
};

static BOOL CALLBACK FindView(HWND window, LPARAM lParam)
{
    ViewSearch* search = (ViewSearch*)lParam;
    char name[32] = "", title[MAX_PATH] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(name) != "viewClass" || std::string(title).find(search->Title) == std::string::npos) return TRUE;
    search->Found = window;
    return FALSE;
}

// The run script's conversion, from a folder whose name has a blank in it: the file named
// relative to where the user stands reaches the program as its Windows path and opens.
TEST(FrameProgramTest, AFileGivenByItsLinuxPathOpensInAView)
{
    const char* root = getenv("QV_ROOT");
    if (!root || !*root) GTEST_SKIP() << "QV_ROOT is not set (run through tools/winetest)";
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "qv run " + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string picture = folder + "cat pic.bmp";
    ASSERT_TRUE(WriteBmpFixture(picture, 40, 30, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(x * 6), (uint8_t)(y * 8), 90};
    }));
    std::string script = folder + "start.sh";
    FILE* f = fopen(script.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f,
            ". '%s/tools/env.sh'\n"
            "qv_windows_args 'cat pic.bmp'\n"
            "printf '%%s\\n' \"${QV_ARGS[@]}\"\n"
            "\"$QV_WINE\" '%s' \"${QV_ARGS[@]}\" </dev/null >/dev/null 2>&1 &\n",
            root, UnixName(ProgramPath()).c_str());
    fclose(f);

    std::set<HWND> before = ProgramFrames();
    std::string converted = UnixOutput(folder, "bash start.sh");
    EXPECT_EQ(converted.substr(1, 2), ":\\") << converted;
    EXPECT_NE(converted.find("cat pic.bmp\n"), std::string::npos) << converted;

    ViewSearch search = {"cat pic.bmp", nullptr};
    std::set<HWND> started;
    for (int i = 0; i < 300 && !search.Found; i++) {
        for (HWND frame : ProgramFrames())
            if (!before.count(frame)) {
                started.insert(frame);
                // A first start shows the tip of the day before it opens the file.
                DWORD processId = 0;
                GetWindowThreadProcessId(frame, &processId);
                if (HWND tip = WaitForProgramWindow(processId, nullptr, "Tip of The Day", 1))
                    PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
                EnumChildWindows(frame, FindView, (LPARAM)&search);
            }
        if (!search.Found) Sleep(100);
    }
    EXPECT_NE(search.Found, nullptr) << "no view of the file";
    for (HWND frame : started) PostMessageA(frame, WM_CLOSE, 0, 0);
    for (int i = 0; i < 200; i++) {
        bool open = false;
        for (HWND frame : started) open = open || IsWindow(frame);
        if (!open) break;
        Sleep(100);
    }
    for (HWND frame : started) EXPECT_FALSE(IsWindow(frame));
    RemoveFolder(folder);
}

// A popup menu of the process is shown.
static bool MenuShown(DWORD processId)
{
    WindowSearch search = {processId, "#32768", nullptr, nullptr};
    EnumWindows(FindProgramWindow, (LPARAM)&search);
    return search.Found && IsWindowVisible(search.Found);
}

// The real program started on a small picture of its own, its frame in front and the view of
// the picture found; the program ends and the picture goes with the test.
struct ProgramOnPicture {
    std::string Picture;
    PROCESS_INFORMATION Process = {};
    HWND Frame = nullptr;
    HWND View = nullptr;
    ~ProgramOnPicture()
    {
        if (!Process.hProcess) return;
        if (WaitForSingleObject(Process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(Process.hProcess, 1);
        WaitForSingleObject(Process.hProcess, 5000);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
        DeleteFileA(Picture.c_str());
    }
};

static void StartOnPicture(ProgramOnPicture& started, const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    started.Picture = std::string(temp) + name + std::to_string(GetCurrentProcessId()) + ".bmp";
    ASSERT_TRUE(WriteBmpFixture(started.Picture, 40, 30, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(x * 6), (uint8_t)(y * 8), 90};
    }));
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" \"" + started.Picture + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started.Process));
    WaitForInputIdle(started.Process.hProcess, 15000);
    const DWORD id = started.Process.dwProcessId;
    HWND frame = WaitForProgramWindow(id, "mainClass", nullptr, 150);
    ASSERT_NE(frame, nullptr);
    // A first start shows the tip of the day, which holds the file back until it closes; on a
    // busy machine it may come late.
    ViewSearch view = {name, nullptr};
    for (int i = 0; i < 300 && !view.Found; i++) {
        if (HWND tip = WaitForProgramWindow(id, nullptr, "Tip of The Day", 1)) PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
        EnumChildWindows(frame, FindView, (LPARAM)&view);
        if (!view.Found) Sleep(100);
    }
    ASSERT_NE(view.Found, nullptr);
    Sleep(500);
    // The keys go to the foreground window: wait until the program's frame is it.
    for (int i = 0; i < 50 && GetForegroundWindow() != frame; i++) {
        SetForegroundWindow(frame);
        Sleep(100);
    }
    ASSERT_EQ(GetForegroundWindow(), frame) << "the program did not come to the front";
    Sleep(300);
    started.Frame = frame;
    started.View = view.Found;
}

// Shift+Alt+D from the keyboard opens the Color Discriminator in a view, not a menu; Alt+F
// still opens the File menu.
TEST(FrameProgramTest, ShiftAltDOpensTheDiscriminatorAndAltLettersTheMenus)
{
    ProgramOnPicture started;
    StartOnPicture(started, "altkeys");
    if (HasFatalFailure()) return;
    const DWORD id = started.Process.dwProcessId;

    Chord({VK_SHIFT, VK_MENU, 'D'});
    HWND dialog = WaitForProgramWindow(id, nullptr, "Color Discriminator", 50);
    EXPECT_NE(dialog, nullptr) << "Shift+Alt+D opened no dialog";
    EXPECT_FALSE(MenuShown(id)) << "Shift+Alt+D opened a menu";
    if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 50 && dialog && IsWindow(dialog); i++) Sleep(100);
    Sleep(300);

    Chord({VK_MENU, 'F'});
    bool menu = false;
    for (int i = 0; i < 30 && !menu; i++) {
        menu = MenuShown(id);
        if (!menu) Sleep(100);
    }
    EXPECT_TRUE(menu) << "Alt+F opened no menu";
    Chord({VK_ESCAPE});
    Chord({VK_ESCAPE});
    Sleep(300);

    PostMessageA(started.Frame, WM_CLOSE, 0, 0);
    WaitForSingleObject(started.Process.hProcess, 20000);
}

// A maximised view's system menu sits in the frame's menu bar, and what is chosen there comes
// to the frame: "Zoom in 10% (1)" from it still zooms the view in (it then shows scroll bars).
TEST(FrameProgramTest, AMaximisedViewsSystemMenuWorksFromTheMenuBar)
{
    ProgramOnPicture started;
    StartOnPicture(started, "maxmenu");
    if (HasFatalFailure()) return;
    HWND view = started.View;
    SendMessageA(GetParent(view), WM_MDIMAXIMIZE, (WPARAM)view, 0);
    Sleep(300);
    ASSERT_TRUE(IsZoomed(view));
    ASSERT_FALSE(GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "zoomed in before the menu";

    // Alt alone selects the menu bar's first item, the view's system menu; from its foot the
    // name, the size, "Quick Ops" and then "View Control", whose "Zoom &in" is chosen by its letter.
    Chord({VK_MENU});
    Sleep(200);
    Keys({VK_DOWN});
    Sleep(200);
    Keys({VK_UP, VK_UP, VK_UP, VK_UP, VK_RIGHT});
    Sleep(200);
    Keys({'I'});
    bool zoomed = false;
    for (int i = 0; i < 30 && !zoomed; i++) {
        zoomed = (GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
        if (!zoomed) Sleep(100);
    }
    EXPECT_TRUE(zoomed) << "the view did not zoom in";
    EXPECT_FALSE(MenuShown(started.Process.dwProcessId)) << "a menu is still open";
    Chord({VK_ESCAPE});
    Chord({VK_ESCAPE});

    PostMessageA(started.Frame, WM_CLOSE, 0, 0);
    WaitForSingleObject(started.Process.hProcess, 20000);
}

// The settings file the real program reads, in the prefix's Windows folder.
static std::string ProgramSettingsPath(void)
{
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\LUMQV.ini";
}

static std::string FileContents(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    fclose(f);
    return text;
}

// Starts the program on the picture, finds the picture's view, checks the frame lies on the
// screen, runs the current operation with Ctrl+E and ends the program with Alt+F4.
static void RunAndEndWithAltF4(const std::string& picture)
{
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" \"" + picture + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    struct Ender {
        PROCESS_INFORMATION& Process;
        ~Ender()
        {
            if (WaitForSingleObject(Process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(Process.hProcess, 1);
            WaitForSingleObject(Process.hProcess, 5000);
            CloseHandle(Process.hThread);
            CloseHandle(Process.hProcess);
        }
    } ender = {process};
    WaitForInputIdle(process.hProcess, 15000);
    const DWORD id = process.dwProcessId;
    HWND frame = WaitForProgramWindow(id, "mainClass", nullptr, 150);
    ASSERT_NE(frame, nullptr);
    ViewSearch view = {"extremes", nullptr};
    for (int i = 0; i < 300 && !view.Found; i++) {
        if (HWND tip = WaitForProgramWindow(id, nullptr, "Tip of The Day", 1)) PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
        EnumChildWindows(frame, FindView, (LPARAM)&view);
        if (!view.Found) Sleep(100);
    }
    ASSERT_NE(view.Found, nullptr) << "the picture named on the command line is shown";
    // The frame on the screen: its client, and the whole window when it is not maximised.
    RECT client, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, shown, window;
    GetClientRect(frame, &client);
    MapWindowPoints(frame, nullptr, (POINT*)&client, 2);
    IntersectRect(&shown, &client, &screen);
    int64_t clientArea = (int64_t)(client.right - client.left) * (client.bottom - client.top);
    int64_t shownArea = (int64_t)(shown.right - shown.left) * (shown.bottom - shown.top);
    EXPECT_GE(shownArea * 100, clientArea * 98) << "client " << client.left << "," << client.top << " - "
                                                 << client.right << "," << client.bottom;
    GetWindowRect(frame, &window);
    if (!IsZoomed(frame)) {
        EXPECT_GE(window.left, 0);
        EXPECT_GE(window.top, 0);
        EXPECT_LE(window.right, screen.right) << "a frame " << window.right - window.left << " wide";
        EXPECT_LE(window.bottom, screen.bottom) << "a frame " << window.bottom - window.top << " high";
    }
    for (int i = 0; i < 50 && GetForegroundWindow() != frame; i++) {
        SetForegroundWindow(frame);
        Sleep(100);
    }
    ASSERT_EQ(GetForegroundWindow(), frame) << "the program did not come to the front";
    Sleep(300);

    Chord({VK_CONTROL, 'E'});
    Sleep(1500);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT) << "Ctrl+E ended the program";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer), 0)
        << "the program no longer answers after Ctrl+E";
    EXPECT_EQ(WaitForProgramWindow(id, nullptr, "Message 050", 1), nullptr) << "no film frame could be made";
    EXPECT_EQ(WaitForProgramWindow(id, nullptr, "Message 078", 1), nullptr);

    for (int i = 0; i < 50 && GetForegroundWindow() != frame; i++) {
        SetForegroundWindow(frame);
        Sleep(100);
    }
    DWORD before = GetTickCount();
    Chord({VK_MENU, VK_F4});
    DWORD waited = WaitForSingleObject(process.hProcess, 10000);
    EXPECT_EQ(waited, (DWORD)WAIT_OBJECT_0) << "Alt+F4 did not end the program"
                                            << (WaitForProgramWindow(id, nullptr, "Message 078", 1) ? " (message 78)" : "");
    if (waited == WAIT_OBJECT_0) {
        EXPECT_LT(GetTickCount() - before, 5000u);
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

// A settings file that gives the frame count, the film size, the frame's place and the undo
// levels values beyond 32 bits, their largest accepted values (the longest film the store
// holds, the whole screen) or their smallest (two frames of 4 x 4, a frame narrower than the
// system lets a window be): the program starts with the picture named on its command line in
// a view and the frame on the screen, an operation runs, Alt+F4 ends it within seconds, and
// the file it writes holds usable values.
TEST(FrameProgramTest, ExtremeSettingsLockNothing)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string picture = std::string(temp) + "extremes" + std::to_string(GetCurrentProcessId()) + ".bmp";
    ASSERT_TRUE(WriteBmpFixture(picture, 40, 30, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(x * 6), (uint8_t)(y * 8), 90};
    }));
    std::string settings = ProgramSettingsPath(), kept = settings + ".kept";
    DeleteFileA(kept.c_str());
    MoveFileA(settings.c_str(), kept.c_str());
    struct Restorer {
        const std::string& Picture;
        const std::string& Settings;
        const std::string& Kept;
        ~Restorer()
        {
            DeleteFileA(Picture.c_str());
            DeleteFileA(Settings.c_str());
            MoveFileA(Kept.c_str(), Settings.c_str());
        }
    } restorer = {picture, settings, kept};
    const std::string longest = std::to_string(FilmFrameLimit(96, 72));
    const std::string screen =
        std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CYSCREEN));
    const struct {
        std::string Keys;
        std::vector<std::string> Written;
    } cases[] = {
        {"FrameControl=2147483647 1 7 4  320 200\r\nFilmSize=99999999999999999999 99999999999999999999\r\n"
         "PosMain=2147483647 2147483647 400 300\r\nUndoWant=99999999999999999999\r\n",
         {"FrameControl=7 1 7 4", "FilmSize=96 72", "UndoWant=32000"}},
        {"FrameControl=" + longest + " 1 " + longest + " " + longest + "\r\nFilmSize=96 72\r\nPosMain=0 0 " + screen +
             "\r\nUndoWant=32000\r\n",
         {"FrameControl=" + longest + " 1 " + longest + " " + longest, "FilmSize=96 72", "UndoWant=32000"}},
        {"FrameControl=2 1 1 1\r\nFilmSize=4 4\r\nPosMain=1200 1000 61 41\r\nUndoWant=0\r\n",
         {"FrameControl=2 1 1 1", "FilmSize=4 4", "UndoWant=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        FILE* f = fopen(settings.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // No splash, tip or unsaved-picture question, so the keys meet the program at once.
        fputs(("[LumQv]\r\n" + c.Keys + "UserPrefs001=0\r\nOpenSplash=0\r\nUserPrefs004=0\r\nUserPrefs018=0\r\n").c_str(), f);
        fclose(f);
        RunAndEndWithAltF4(picture);
        if (HasFatalFailure()) return;
        // What the orderly exit wrote back is what the next start can use.
        std::string written = FileContents(settings);
        for (const std::string& line : c.Written) EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line;
    }
}
