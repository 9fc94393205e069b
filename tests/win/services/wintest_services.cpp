// Wine tests of the core's Win32 side: the message dialogs shown and closed by messages,
// the string table in the resources, a module using the stdcall callbacks, and wide file names
// made into the names the 8-bit file calls open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "core/host.h"
#include "core/messages.h"
#include "core/text.h"
#include "services/shellmsg.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/win/appwin.h"
#include "core/safefile.h"
#include "services/win/widenames.h"
#include "tests/win/dialoglayout.h"
#include "tests/win/keyinput.h"
#include "tests/win/threaddialog.h"
#include "shell/win/shellwin.h"

// What the timer saw in the dialog before it pressed a button.
static std::string SeenCaption, SeenTitle, SeenText, SeenSecond, SeenDetail;
static WPARAM PressCommand;  // the command to send; 0 closes with WM_CLOSE

static std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

static void CALLBACK PressWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    KillTimer(nullptr, timer);
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    SeenCaption = caption;
    SeenTitle = ItemText(dialog, IDC_MSG_TITLE);
    SeenText = ItemText(dialog, IDC_MSG_TEXT);
    SeenSecond = ItemText(dialog, IDC_MSG_SECOND);
    SeenDetail = ItemText(dialog, IDC_MSG_DETAIL);
    if (PressCommand)
        PostMessageA(dialog, WM_COMMAND, PressCommand, 0);
    else
        PostMessageA(dialog, WM_CLOSE, 0, 0);
}

class WinCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        ShellHostInstall();
        SeenCaption = SeenTitle = SeenText = SeenSecond = SeenDetail = "";
    }
    void Press(WPARAM command)
    {
        PressCommand = command;
        SetTimer(nullptr, 0, 50, PressWhenShown);
    }
};

TEST_F(WinCoreTest, NoteDialogShowsTheNumberedMessageAndClosesOnOk)
{
    Press(IDOK);
    EXPECT_EQ(ShowNumberedMessage(11, 0), 1);
    EXPECT_EQ(SeenCaption, "Note !");
    EXPECT_EQ(SeenTitle, "Message 011");
    EXPECT_EQ(SeenText, "No images loaded.");
}

TEST_F(WinCoreTest, TwoLineDialogShowsBothLinesAndTheDetail)
{
    Press(IDOK);
    EXPECT_EQ(ShowNumberedMessage2(81, 0, "the detail"), 1);
    EXPECT_EQ(SeenText, "The area selection could not be placed in the Time Line,");
    EXPECT_EQ(SeenSecond, "because the Time Line position has been lost.");
    EXPECT_EQ(SeenDetail, "the detail");
}

TEST_F(WinCoreTest, QuestionDialogsReturnTheButtonAndCloseBoxCancels)
{
    struct Case {
        int Kind;  // 0 save, 1 proceed, 2 replace
        WPARAM Command;
        int Expected;
    } cases[] = {{0, IDOK, 1}, {0, IDC_NO_BUTTON, 2}, {0, IDC_CANCEL_BUTTON, 0}, {0, 0, 0},
                 {1, IDOK, 1}, {1, 0, 0},           {2, IDOK, 1},             {2, IDC_CANCEL_BUTTON, 0}};
    for (const Case& c : cases) {
        Press(c.Command);
        int result = c.Kind == 0 ? AskNumberedSave(85, 0)
                     : c.Kind == 1 ? AskNumberedProceed(74, 0)
                                   : AskNumberedReplace(91, 0, "C:\\out\\seq001.tga");
        EXPECT_EQ(result, c.Expected) << c.Kind << " " << c.Command;
        if (c.Kind == 2) {
            EXPECT_EQ(SeenDetail, "C:\\out\\seq001.tga");
        }
    }
}

// What the layout check found in the shown dialog, which it then closes.
static std::vector<std::string> ShownFaults;

static void CALLBACK CheckWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    KillTimer(nullptr, timer);
    ShownFaults = dialoglayout::LaidOutDialogFaults("note", dialog);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

TEST_F(WinCoreTest, TheLongestNumberedMessagesShowWholeInEveryNoteDialog)
{
    // 108 lost its last line in the plain note before the dialogs grew to their text.
    std::vector<int> numbers;
    for (int n = 0; n <= 110; n++)
        if (StringTableText(MSG_STRING_BASE + n)) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end(), [](int a, int b) {
        return strlen(StringTableText(MSG_STRING_BASE + a)) > strlen(StringTableText(MSG_STRING_BASE + b));
    });
    numbers.resize(8);
    if (std::find(numbers.begin(), numbers.end(), 108) == numbers.end()) numbers.push_back(108);
    for (int n : numbers) {
        for (int kind = 0; kind < 5; kind++) {
            ShownFaults = {"not shown"};
            SetTimer(nullptr, 0, 30, CheckWhenShown);
            switch (kind) {
            case 0: ShowNumberedMessage(n, 0); break;
            case 1: ShowNumberedMessage2(n, 0, "C:\\pictures\\holiday\\beach.tga"); break;
            case 2: AskNumberedProceed(n, 0); break;
            case 3: AskNumberedReplace(n, 0, "C:\\out\\seq001.tga"); break;
            case 4: AskNumberedSave(n, 0); break;
            }
            EXPECT_EQ(ShownFaults, std::vector<std::string>{}) << "message " << n << ", dialog " << kind;
        }
    }
}

TEST_F(WinCoreTest, OverwriteDialogResults)
{
    struct Case {
        WPARAM Command;
        int Expected;
    } cases[] = {{IDC_OVER_YES, 1}, {IDC_OVER_YESALL, 2}, {IDC_OVER_NO, 3}, {IDC_OVER_CANCEL, 4}, {0, 3}};
    for (const Case& c : cases) {
        Press(c.Command);
        EXPECT_EQ(ConfirmOverwrite("C:\\pics\\cat.tga"), c.Expected) << c.Command;
        EXPECT_EQ(SeenCaption, "Confirm File Overwrite");
    }
}

TEST_F(WinCoreTest, ResourceStringTableMatchesTheMessageTexts)
{
    for (int n = 0; n <= 120; n++) {
        const char* portable = StringTableText(MSG_STRING_BASE + n);
        char loaded[400] = "";
        int length = LoadStringA(AppInstance, MSG_STRING_BASE + n, loaded, sizeof loaded);
        if (!portable) {
            EXPECT_EQ(length, 0) << n;
            continue;
        }
        EXPECT_STREQ(loaded, portable) << n;
    }
}

TEST_F(WinCoreTest, SystemInformationDialogShowsFigures)
{
    Press(IDOK);
    static std::string computer, megabytes;
    // Read the fields from inside the dialog just before OK.
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND dialog = FindThreadDialog("System Information");
        if (!dialog) return;
        KillTimer(nullptr, timer);
        computer = ItemText(dialog, IDC_SYS_COMPUTER);
        megabytes = ItemText(dialog, IDC_SYS_PHYS_MB);
    });
    EXPECT_EQ(RunModalDialog(SystemInfoDlgProc, "MemDlg"), 1);
    EXPECT_FALSE(computer.empty());
    EXPECT_EQ(megabytes.rfind("( ", 0), 0u) << megabytes;
    EXPECT_NE(megabytes.find(" Mb)"), std::string::npos) << megabytes;
}

// ---- Modal windows and an always-on-top tool window ----

// What the timer found when the modal window showed, before it clicked the button.
struct ModalSeen {
    bool Shown = false, Topmost = false, AbovePanel = false, ButtonReached = false, HasFocus = false;
    bool ButtonWorked = true;   // the click ended the window
    int CaptionRoom = 0;   // the caption bar's width left over after the caption's text
};
static ModalSeen Seen;
static HWND ToolPanel;          // the always-on-top window the modal ones must come up over
static int ModalButton;         // the button the timer clicks

// The caption bar's width less the caption's text, in the caption's font, and less the
// frame, an icon and three caption buttons (a window manager's decoration shows all four):
// below 0 the caption is cut.
static int CaptionRoom(HWND window)
{
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE text = {};
    GetTextExtentPoint32A(dc, caption, (int)strlen(caption), &text);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(font);
    RECT r;
    GetWindowRect(window, &r);
    return (r.right - r.left) - 2 * GetSystemMetrics(SM_CXFIXEDFRAME) - 4 * metrics.iCaptionWidth - text.cx;
}

static int ModalTicks;   // ticks since the click; a click that missed is followed by the command

static void CALLBACK LookAtModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog || !IsWindowVisible(dialog)) return;
    if (Seen.Shown) {
        if (++ModalTicks < 20) return;
        KillTimer(nullptr, timer);
        Seen.ButtonWorked = false;
        PostMessageA(dialog, WM_COMMAND, ModalButton, 0);
        return;
    }
    Seen.Shown = true;
    Seen.Topmost = (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    for (HWND below = GetWindow(dialog, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == ToolPanel) Seen.AbovePanel = true;
    HWND focus = GetFocus();
    Seen.HasFocus = focus && (focus == dialog || IsChild(dialog, focus));
    Seen.CaptionRoom = CaptionRoom(dialog);
    HWND button = GetDlgItem(dialog, ModalButton);
    RECT r;
    GetWindowRect(button, &r);
    POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Seen.ButtonReached = WindowFromPoint(middle) == button;
    ModalTicks = 0;
    ClickMiddle(button);
}

struct ModalCase {
    const char* What;
    int Button;          // clicked to end it
    int (*Open)(void);
    int Result;          // what the call answers to that click
};

TEST_F(WinCoreTest, ModalWindowsComeUpOverAnAlwaysOnTopToolWindowWithTheFocus)
{
    // A frame and, over the whole screen, an always-on-top window it owns, as the program's
    // operation panel is (wherever a box comes up, the panel would lie over it).
    FrameWindow = CreateWindowExA(0, "Static", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    ToolPanel = CreateWindowExA(WS_EX_TOPMOST, "Static", "panel", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), FrameWindow, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(ToolPanel, nullptr);
    const ModalCase cases[] = {
        // SPercent's question about a very large result, answered No.
        {"question box", IDNO, [] { return AskOption("This image will be larger than 10 Megabytes", "no image."); }, 0},
        {"message box", IDOK, [] { return Host.MessageBox("5", "Script Output", HOSTICON_INFO); }, IDOK},
        {"numbered message", IDOK, [] { return ShowNumberedMessage(49, 0); }, 1},
        {"question dialog", IDC_CANCEL_BUTTON, [] { return AskNumberedSave(85, 0); }, 0},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.What);
        Seen = ModalSeen();
        ModalButton = c.Button;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtModal);
        int result = c.Open();
        KillTimer(nullptr, timer);
        EXPECT_TRUE(Seen.ButtonWorked);
        if (Seen.ButtonWorked) {
            EXPECT_EQ(result, c.Result);
        }
        EXPECT_TRUE(Seen.Shown);
        EXPECT_TRUE(Seen.Topmost);
        EXPECT_TRUE(Seen.AbovePanel);
        EXPECT_TRUE(Seen.ButtonReached);
        EXPECT_TRUE(Seen.HasFocus);
        EXPECT_GE(Seen.CaptionRoom, 0);
    }
    DestroyWindow(ToolPanel);
    DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
}

typedef void*(QVAPI* AllocFn)(uint32_t, const char*);
typedef int(QVAPI* FreeFn)(void*);
typedef ImageRecord*(QVAPI* CreateFn)(int32_t, int32_t, const char*);
typedef int(QVAPI* MessageFn)(int32_t, int32_t, const char*);
typedef int(QVAPI* ExerciseFn)(AllocFn, FreeFn, CreateFn, MessageFn, ImageRecord**);

TEST_F(WinCoreTest, ModuleUsesTheMemoryManagerThroughTheCallbacks)
{
    HMODULE module = LoadLibraryA("wintest_module.dll");
    ASSERT_NE(module, nullptr);
    ExerciseFn exercise = (ExerciseFn)(void*)GetProcAddress(module, "ModuleExercise");
    ASSERT_NE(exercise, nullptr);
    int32_t placesBefore = MemPlacesInUse;
    ImageRecord* image = nullptr;
    Press(IDOK);
    EXPECT_EQ(exercise(MemAllocCallback, MemFreeCallback, ImageCreateLocked, MessageCallback, &image), 0);
    FreeLibrary(module);
    EXPECT_EQ(SeenTitle, "Message 006");
    EXPECT_EQ(SeenDetail, "from the module");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Pixels[0], 200);
    // The module's leftover block and the image are in the program's own table.
    EXPECT_EQ(MemPlacesInUse, placesBefore + 4);
    ImageUnlock(image);
    ImageDestroy(image);
    EXPECT_EQ(MemPlacesInUse, placesBefore + 1);
    MemFreeAll();
    EXPECT_EQ(MemPlaces.Capacity, 0);
}

// Wide names turned into the 8-bit names the file calls open: a name the code page carries
// stays as it is; a part it cannot carry takes its short name, the other parts stay; a file
// not made yet keeps its own name in its folder's; without a short name there is none.
TEST(WideNamesTest, EachPartTheCodePageCannotCarryTakesItsShortName)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = std::wstring(temp) + L"qvwide-" + std::to_wstring(GetCurrentProcessId());
    std::wstring chinese = base + L"\\\u56fe\u7247";   // a folder of a Chinese name
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(chinese.c_str(), nullptr));
    std::wstring inside = chinese + L"\\plain name.png", greek = base + L"\\\u03b5\u03b9\u03ba.png";
    for (const std::wstring& file : {inside, greek}) {
        HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }
    auto narrow = [](const std::wstring& wide) {
        char text[2 * MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
        return std::string(text);
    };
    auto shortPart = [](const std::wstring& wide) {
        wchar_t shortName[MAX_PATH] = L"";
        GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
        std::wstring s = shortName;
        return s.substr(s.rfind(L'\\') + 1);
    };
    std::string baseText = narrow(base), folderText = baseText + "\\" + narrow(shortPart(chinese));
    struct Case {
        std::wstring Wide;
        int Result;
        std::string Name;
        bool Made;   // the name opens the file
    } cases[] = {
        {base + L"\\plain.png", 0, baseText + "\\plain.png", false},   // carried: as it is, made or not
        {inside, 0, folderText + "\\plain name.png", true},
        {chinese + L"\\new.png", 0, folderText + "\\new.png", false},  // not made yet
        {greek, 0, baseText + "\\" + narrow(shortPart(greek)), true},
        {base + L"\\\u65e0.png", 1, "", false},                         // no such file, no short name
    };
    for (const Case& c : cases) {
        char out[QV_MAX_PATH];
        EXPECT_EQ(CodePageFileName(out, sizeof out, c.Wide.c_str()), c.Result) << c.Name;
        EXPECT_EQ(std::string(out), c.Name);
        if (c.Made) {
            EXPECT_NE(GetFileAttributesA(out), INVALID_FILE_ATTRIBUTES) << out;
        }
    }
    char tiny[8];
    EXPECT_EQ(CodePageFileName(tiny, sizeof tiny, inside.c_str()), 1);
    char shown[QV_MAX_PATH];
    CodePageTextForMessage(shown, sizeof shown, (base + L"\\nosuch\u03b1.png").c_str());
    EXPECT_EQ(std::string(shown), baseText + "\\nosuch?.png");   // never the look-alike "nosucha"
    DeleteFileW(inside.c_str());
    DeleteFileW(greek.c_str());
    RemoveDirectoryW(chinese.c_str());
    RemoveDirectoryW(base.c_str());
}

// A file not made yet whose own name the code page cannot carry: the save's name is the short
// name the file will have, the safe save makes it under its own name and nothing else stays
// in the folder; saved again under that 8-bit name, the same file is replaced. A name made
// from the 8-bit name (another extension) is a file of its own, as for any file.
TEST(WideNamesTest, ANewFileTheCodePageCannotNameIsMadeUnderItsOwnName)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"qvnew-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring wide = folder + L"\\\u56fe\u50cf.png";
    auto names = [&folder]() {
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return found;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(data.cFileName);
        } while (FindNextFileW(search, &data));
        FindClose(search);
        std::sort(found.begin(), found.end());
        return found;
    };
    auto save = [](const char* target, const char* bytes) {
        SafeFile file;
        if (SafeFileOpen(&file, target)) return 1;
        SafeFileWrite(&file, bytes, (uint32_t)strlen(bytes));
        return SafeFileCommit(&file);
    };
    auto contents = [](const std::wstring& path) {
        char text[64] = "";
        DWORD got = 0;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::string("<none>");
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        return std::string(text, got);
    };
    char name[QV_MAX_PATH];
    EXPECT_EQ(CodePageFileName(name, sizeof name, wide.c_str()), 1);
    ASSERT_EQ(CodePageNameToSave(name, sizeof name, wide.c_str()), 0);
    EXPECT_EQ(names(), std::vector<std::wstring>{});   // the moment it was made left nothing
    EXPECT_EQ(save(name, "first"), 0);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"\u56fe\u50cf.png"});
    EXPECT_EQ(contents(wide), "first");
    char now[QV_MAX_PATH];
    ASSERT_EQ(CodePageFileName(now, sizeof now, wide.c_str()), 0);
    EXPECT_STREQ(now, name);
    EXPECT_EQ(save(name, "second"), 0);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"\u56fe\u50cf.png"});
    EXPECT_EQ(contents(wide), "second");
    // A name asked for the save of a file that exists is its own short name, and no new file.
    ASSERT_EQ(CodePageNameToSave(now, sizeof now, wide.c_str()), 0);
    EXPECT_STREQ(now, name);
    DeleteFileW(wide.c_str());
    RemoveDirectoryW(folder.c_str());
}

// A folder's entries, each under the name the 8-bit calls open it by: the plain one as it is,
// one in Chinese by its short name, a folder as well; a pattern keeps to what it matches.
TEST(WideNamesTest, AFolderListsEachEntryUnderANameThatOpensIt)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"qvlist-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring files[] = {folder + L"\\plain.png", folder + L"\\\u56fe\u50cf.png", folder + L"\\notes.txt"};
    for (const std::wstring& file : files) {
        HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\\u56fe\u7247").c_str(), nullptr));
    char name[QV_MAX_PATH];
    ASSERT_EQ(CodePageFileName(name, sizeof name, folder.c_str()), 0);
    std::string base = name;
    struct Listing {
        std::string Base;
        std::vector<std::string> Names;
        int Folders = 0;
    };
    auto list = [&](const char* pattern) {
        Listing seen;
        seen.Base = base;
        EXPECT_EQ(ListFolderNames(base.c_str(), pattern,
                                  [](const char* entry, const WIN32_FIND_DATAW* data, void* context) {
                                      Listing* s = (Listing*)context;
                                      s->Names.push_back(entry);
                                      if (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) s->Folders++;
                                      EXPECT_NE(GetFileAttributesA((s->Base + "\\" + entry).c_str()),
                                                INVALID_FILE_ATTRIBUTES)
                                          << entry;
                                      return 0;
                                  },
                                  &seen),
                  0);
        return seen;
    };
    Listing all = list("*");
    EXPECT_EQ(all.Names.size(), 4u);
    EXPECT_EQ(all.Folders, 1);
    EXPECT_EQ(std::count(all.Names.begin(), all.Names.end(), std::string("plain.png")), 1);
    EXPECT_EQ(list("*.png").Names.size(), 2u);
    EXPECT_EQ(ListFolderNames((base + "\\none").c_str(), "*", [](const char*, const WIN32_FIND_DATAW*, void*) { return 0; },
                              nullptr),
              1);
    for (const std::wstring& file : files) DeleteFileW(file.c_str());
    RemoveDirectoryW((folder + L"\\\u56fe\u7247").c_str());
    RemoveDirectoryW(folder.c_str());
}
