// Wine tests of the palette library through the program's binding: loading it once and the
// messages when it or an entry is missing; the editor opened on a record, raised by a second
// open, driven by messages (grid clicks, Reverse and Undo, a hue above 255, Size, Close); the
// Load and Save dialogs with the settings file and palette files they leave; the colour
// picker on a second thread (OK, Cancel, drags to and from the wells, named colours read back
// by crudini and Python) and the refusal of a second request; swatches painted into a control.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/win/palettelib.h"
#include "paletteeditor/palgrid.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/testfolders.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

namespace {

struct Numbered {
    int Number;
    std::string Detail;
};

std::vector<Numbered> Messages;
std::vector<std::string> Boxes;

int RecordMessage(int)
{
    int n = 0;
    sscanf(MsgBuf.Title, "Message %d", &n);
    Messages.push_back({n, MsgBuf.Detail});
    return 1;
}

int RecordBox(const char* text, const char*, int)
{
    Boxes.push_back(text ? text : "");
    return 1;
}

HWND MakeHostWindow(void)
{
    static ATOM atom;
    if (!atom) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = "palTestHost";
        atom = RegisterClassA(&wc);
    }
    HWND window = CreateWindowExA(0, "palTestHost", "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  900, 700, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

void Numbered256(PaletteRecord* pal, uint32_t count, const char* name)
{
    memset(pal, 0, sizeof *pal);
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        pal->Red[i] = (uint8_t)i;
        pal->Green[i] = (uint8_t)(100 + i);
        pal->Blue[i] = (uint8_t)(200 - i);
    }
    pal->Count = count;
    snprintf(pal->Name, sizeof pal->Name, "%s", name);
}

std::string Text(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string WindowText(HWND window)
{
    char text[300] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Types into an edit and tells the dialog the focus left it.
void TypeAndLeave(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

void Press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void ChooseModel(HWND dialog, int model)
{
    SendDlgItemMessageA(dialog, 1043, CB_SETCURSEL, (WPARAM)model, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1043, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 1043));
}

PalRect AreaIn(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return {r.left, r.top, r.right, r.bottom};
}

LPARAM Middle(const PalRect& r)
{
    return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void Mouse(HWND dialog, UINT message, LPARAM at)
{
    SendMessageA(dialog, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
}

void ClickCell(HWND dialog, int entry, uint32_t count, bool right = false)
{
    LPARAM at = Middle(PalGridCell(AreaIn(dialog, 1002), (int32_t)count, entry));
    Mouse(dialog, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, at);
    if (!right) Mouse(dialog, WM_LBUTTONUP, at);
}

std::string WindowsFolderFile(const char* name)
{
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

std::string TestFolder(void)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "qvpaltest-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// ---- A common file dialog of this thread, driven from a timer of its modal loop ----

std::wstring DriveName;
int Driven;

void CALLBACK DriveFileDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    Driven++;
    HWND name = GetDlgItem(dialog, cmb13);
    if (!name) name = GetDlgItem(dialog, edt1);
    SetWindowTextW(name, DriveName.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

// The name, of any script, put into the next file dialog's name box, and OK.
void WhenFileDialogShows(const std::wstring& name)
{
    DriveName = name;
    Driven = 0;
    SetTimer(nullptr, 0, 50, DriveFileDialog);
}

void WhenFileDialogShows(const std::string& name)
{
    wchar_t wide[2 * MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, 2 * MAX_PATH);
    WhenFileDialogShows(std::wstring(wide));
}

// ---- The modal picker on a second thread ----

struct PickerRun {
    int Red, Green, Blue;
    const char* Title;
    int Way;          // 0 AskColor, 1 RequestColor, 2 the frame's command Id
    int32_t Id;
    int Result;
    DWORD ThreadId;
    HANDLE Thread;
};

DWORD WINAPI PickerThread(LPVOID parameter)
{
    PickerRun* run = (PickerRun*)parameter;
    switch (run->Way) {
    case 0: run->Result = AskColor(&run->Red, &run->Green, &run->Blue, run->Title); break;
    case 1: run->Result = RequestColor(&run->Red, &run->Green, &run->Blue, run->Title); break;
    default: run->Result = FrameCommand(FrameWindow, run->Id); break;
    }
    return 0;
}

struct ThreadSearch {
    const char* Caption;
    HWND Found;
};

BOOL CALLBACK TakeDialog(HWND window, LPARAM lParam)
{
    ThreadSearch* search = (ThreadSearch*)lParam;
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    if (WindowText(window) != search->Caption) return TRUE;
    search->Found = window;
    return FALSE;
}

// The picker's thread sends to the host window (its owner) while the dialog starts and ends,
// so this thread keeps taking its messages while it waits.
void PumpFor(DWORD milliseconds)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A visible dialog of that thread with that caption, waited for up to ten seconds.
HWND WaitForDialog(DWORD threadId, const char* caption)
{
    for (int waited = 0; waited < 10000; waited += 20) {
        ThreadSearch search = {caption, nullptr};
        EnumThreadWindows(threadId, TakeDialog, (LPARAM)&search);
        if (search.Found) return search.Found;
        PumpFor(20);
    }
    return nullptr;
}

HWND StartPicker(PickerRun* run)
{
    run->Thread = CreateThread(nullptr, 0, PickerThread, run, 0, &run->ThreadId);
    return run->Thread ? WaitForDialog(run->ThreadId, run->Title) : nullptr;
}

void EndPicker(PickerRun* run, HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    int waited = 0;
    while (WaitForSingleObject(run->Thread, 0) != WAIT_OBJECT_0 && waited < 10000) {
        PumpFor(20);
        waited += 20;
    }
    EXPECT_LT(waited, 10000) << "the picker did not end";
    CloseHandle(run->Thread);
}

std::vector<std::string> ListItems(HWND dialog)
{
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, 1020);
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        char text[100] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

}  // namespace

class PaletteLibWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostReset();
        Host.RunMessageDialog = RecordMessage;
        Host.MessageBox = RecordBox;
        Messages.clear();
        Boxes.clear();
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = MakeHostWindow();
        PaletteLibFileName = "qvpal.dll";
        memset(CustomColorTable, 0, sizeof CustomColorTable);
        DeleteFileA(WindowsFolderFile("colorset.ini").c_str());
        blocksBefore = MemPlacesInUse;
    }
    void TearDown() override
    {
        PaletteLibClose();
        PaletteLibFileName = "qvpal.dll";
        EXPECT_EQ(PaletteLibHandle, nullptr);
        EXPECT_EQ(GetModuleHandleA("qvpal.dll"), nullptr);
        // What the library allocated through the callbacks went back with its last close.
        EXPECT_EQ(MemPlacesInUse, blocksBefore);
        DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        DeleteFileA(WindowsFolderFile("colorset.ini").c_str());
    }
    // The palette files the tests saved and what the Unix tools read of them.
    static void TearDownTestSuite()
    {
        RemoveFolder(TestFolder());
    }
    int64_t blocksBefore = 0;
};

TEST_F(PaletteLibWinTest, WithoutTheFileEveryAttemptShowsMessage75)
{
    PaletteLibFileName = "no-such-qvpal.dll";
    PaletteRecord pal;
    Numbered256(&pal, 16, "x");
    int r = 1, g = 2, b = 3;
    EXPECT_EQ(AskColor(&r, &g, &b, "Pick"), 1);
    EXPECT_EQ(PaletteLibOpen(&pal), 1);
    EXPECT_EQ(PaletteLibLoadPal(&pal), 1);
    EXPECT_EQ(AskColor(&r, &g, &b, "Pick"), 1);
    ASSERT_EQ(Messages.size(), 4u);
    for (const Numbered& m : Messages) {
        EXPECT_EQ(m.Number, 75);
        EXPECT_EQ(m.Detail, "QVpal.DLL");
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(PaletteLibHandle, nullptr);
}

TEST_F(PaletteLibWinTest, AMissingEntryShowsMessage90AndUnloads)
{
    PaletteLibFileName = "wintest_palpartial.dll";
    int r = 1, g = 2, b = 3;
    EXPECT_EQ(AskColor(&r, &g, &b, "Pick"), 1);
    EXPECT_EQ(PaletteLibHandle, nullptr);
    EXPECT_EQ(GetModuleHandleA("wintest_palpartial.dll"), nullptr);
    // LoadPal is there: the library is loaded for that call only.
    PaletteRecord pal;
    Numbered256(&pal, 16, "x");
    EXPECT_EQ(PaletteLibLoadPal(&pal), 0);
    EXPECT_EQ(PaletteLibHandle, nullptr);
    // OpenPal keeps it loaded; ClosePal is missing at shut-down.
    EXPECT_EQ(PaletteLibOpen(&pal), 0);
    EXPECT_NE(PaletteLibHandle, nullptr);
    EXPECT_EQ(PaletteLibClose(), 1);
    EXPECT_EQ(PaletteLibHandle, nullptr);
    PaletteLibFileName = "wintest_module.dll";
    EXPECT_EQ(PaletteLibOpen(&pal), 1);
    struct Expected {
        int Number;
        const char* Detail;
    } expected[] = {{90, "QVpal.dll \"AskCol\""}, {90, "QVpal.dll \"ClosePal\""}, {90, "QVpal.dll \"OpenPal\""}};
    ASSERT_EQ(Messages.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(Messages[i].Number, expected[i].Number) << i;
        EXPECT_EQ(Messages[i].Detail, expected[i].Detail) << i;
    }
}

TEST_F(PaletteLibWinTest, EditorOpensOnTheRecordAndASecondOpenOnlyRaisesIt)
{
    PaletteRecord pal, other;
    Numbered256(&pal, 0, "test.pal");
    Numbered256(&other, 16, "other.pal");
    ASSERT_EQ(PaletteLibOpen(&pal), 0);
    EXPECT_EQ(pal.Count, 256u);
    HWND dialog = PaletteEditorWindow;
    ASSERT_NE(dialog, nullptr);
    HMODULE loaded = PaletteLibHandle;
    HWND frame = GetParent(dialog);
    char name[32] = "";
    GetClassNameA(frame, name, sizeof name);
    EXPECT_STREQ(name, "palClass");
    EXPECT_EQ(WindowText(frame), "Q/v Palette Editor: test.pal");
    EXPECT_EQ(Text(dialog, 1107), "v1.05");
    EXPECT_EQ(Text(dialog, 1032), "256");
    // No colorset.ini yet: the host says so once, and the three defaults are listed.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Number, 108);
    EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"Red", "Green", "Blue"}));

    ASSERT_EQ(PaletteLibOpen(&other), 0);
    EXPECT_EQ(PaletteEditorWindow, dialog);
    EXPECT_EQ(PaletteLibHandle, loaded);
    EXPECT_EQ(other.Count, 16u);

    // Left clicks on 3 then 7: Pos 7, second mark 3; Reverse, then Undo twice.
    ClickCell(dialog, 3, 256);
    ClickCell(dialog, 7, 256);
    EXPECT_EQ(Text(dialog, 1037), "7");
    PaletteRecord before = pal;
    Press(dialog, 101);
    for (int i = 3; i <= 7; i++) EXPECT_EQ(pal.Red[i], 10 - i) << i;
    EXPECT_EQ(other.Red[3], 3);   // the second record was never taken
    PaletteRecord reversed = pal;
    Press(dialog, 1019);
    EXPECT_EQ(memcmp(&pal, &before, sizeof pal), 0);
    Press(dialog, 1019);
    EXPECT_EQ(memcmp(&pal, &reversed, sizeof pal), 0);
    Press(dialog, 1019);

    // A right click sets the second mark: Copy puts entry 7 there.
    ClickCell(dialog, 10, 256, true);
    Press(dialog, 1016);
    EXPECT_EQ(pal.Red[10], 7);
    EXPECT_EQ(pal.Green[10], 107);
}

TEST_F(PaletteLibWinTest, EditorTakesTypedValuesInTheirOwnRanges)
{
    PaletteRecord pal;
    Numbered256(&pal, 64, "typed.pal");
    pal.Red[5] = 255;
    pal.Green[5] = pal.Blue[5] = 0;
    ASSERT_EQ(PaletteLibOpen(&pal), 0);
    HWND dialog = PaletteEditorWindow;
    ASSERT_NE(dialog, nullptr);
    TypeAndLeave(dialog, 1037, "5");
    EXPECT_EQ(Text(dialog, 1012), "255");
    ChooseModel(dialog, 1);   // HSV
    EXPECT_EQ(Text(dialog, 1027), "H");
    EXPECT_EQ(Text(dialog, 1012), "0");
    TypeAndLeave(dialog, 1012, "300");
    EXPECT_EQ(Text(dialog, 1012), "300");
    EXPECT_EQ(pal.Red[5], 255);
    EXPECT_EQ(pal.Green[5], 0);
    EXPECT_EQ(pal.Blue[5], 255);
    // The scroll bars' arrows step a component.
    ChooseModel(dialog, 0);
    EXPECT_EQ(Text(dialog, 1026), "255");
    SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, (LPARAM)GetDlgItem(dialog, 1046));
    EXPECT_EQ(Text(dialog, 1026), "254");
    EXPECT_EQ(pal.Blue[5], 254);
    SendMessageA(dialog, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(dialog, 1045));
    EXPECT_EQ(pal.Green[5], 1);
    ChooseModel(dialog, 3);   // CMYK shows its fourth component
    auto shown = [dialog](int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown(1041));
    EXPECT_TRUE(shown(1042));
    EXPECT_EQ(Text(dialog, 1040), "K");
    ChooseModel(dialog, 0);
    EXPECT_FALSE(shown(1041));
    EXPECT_EQ(Text(dialog, 1040), "");

    struct Case {
        const char* Typed;
        uint32_t Count;
    } sizes[] = {{"5000", 1024}, {"1", 2}, {"300", 300}, {"-7", 2}};
    for (const Case& c : sizes) {
        TypeAndLeave(dialog, 1032, c.Typed);
        EXPECT_EQ(pal.Count, c.Count) << c.Typed;
        EXPECT_EQ(Text(dialog, 1032), std::to_string(c.Count)) << c.Typed;
    }
    TypeAndLeave(dialog, 1032, "300");
    TypeAndLeave(dialog, 1037, "9999");
    EXPECT_EQ(Text(dialog, 1037), "299");
    SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, (LPARAM)GetDlgItem(dialog, 1047));
    EXPECT_EQ(Text(dialog, 1037), "298");

    // Close: the editor goes and the program hears of it.
    HWND frame = GetParent(dialog);
    Press(dialog, 1005);
    EXPECT_EQ(PaletteEditorWindow, nullptr);
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(PaletteLibWinTest, LoadReadsAFileAndRemembersItsFolder)
{
    std::string folder = TestFolder();
    std::string file = folder + "\\sunset.pal";
    PaletteRecord source;
    Numbered256(&source, 16, "");
    for (int i = 0; i < 16; i++) source.Blue[i] = (uint8_t)(7 * i);
    ASSERT_EQ(WriteRiffPalette(file.c_str(), &source), 0);
    PaletteRecord pal;
    Numbered256(&pal, 256, "start.pal");
    ASSERT_EQ(PaletteLibOpen(&pal), 0);
    HWND dialog = PaletteEditorWindow;
    ASSERT_NE(dialog, nullptr);
    WhenFileDialogShows(file);
    Press(dialog, 1003);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(pal.Count, 16u);
    EXPECT_EQ(pal.Blue[15], 105);
    EXPECT_STREQ(pal.Name, "sunset.pal");
    EXPECT_EQ(WindowText(GetParent(dialog)), "Q/v Palette Editor: sunset.pal");
    Press(dialog, 1019);   // Undo brings the palette before the load back
    EXPECT_EQ(pal.Count, 256u);
    EXPECT_STREQ(pal.Name, "start.pal");
    // A file cut short inside its colours is refused with its name; the palette stays.
    std::string cut = folder + "\\cut.pal";
    FILE* whole = fopen(file.c_str(), "rb");
    ASSERT_NE(whole, nullptr);
    char head[30];
    ASSERT_EQ(fread(head, 1, sizeof head, whole), sizeof head);
    fclose(whole);
    FILE* part = fopen(cut.c_str(), "wb");
    ASSERT_NE(part, nullptr);
    fwrite(head, 1, sizeof head, part);
    fclose(part);
    Messages.clear();
    WhenFileDialogShows(cut);
    Press(dialog, 1003);
    EXPECT_EQ(Driven, 1);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Number, 25);
    EXPECT_EQ(Messages[0].Detail, cut);
    EXPECT_EQ(pal.Count, 256u);
    EXPECT_STREQ(pal.Name, "start.pal");
    DeleteFileA(cut.c_str());
    Press(dialog, 1005);
    std::string ini = UnixName(WindowsFolderFile("LUMQV.ini"));
    std::string read = UnixOutput(folder + "\\", "crudini --get '" + ini + "' LumQv PalettePath");
    EXPECT_EQ(Trim(read), folder);
    WritePrivateProfileStringA("LumQv", "PalettePath", nullptr, "LUMQV.ini");
    DeleteFileA(file.c_str());
}

TEST_F(PaletteLibWinTest, PaletteFilesRoundTripThroughSaveAndLoad)
{
    std::string folder = TestFolder();
    std::string file = folder + "\\round.pal";
    PaletteRecord pal, back;
    Numbered256(&pal, 40, "round");
    Numbered256(&back, 256, "before");
    memset(back.Red, 0, sizeof back.Red);
    WhenFileDialogShows(file);
    EXPECT_EQ(PaletteLibSavePal(&pal), 0);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(PaletteLibHandle, nullptr);   // loaded for the one call
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    EXPECT_EQ(bytes.size(), 24u + 4 * 40);
    WhenFileDialogShows(file);
    EXPECT_EQ(PaletteLibLoadPal(&back), 0);
    EXPECT_EQ(back.Count, 40u);
    EXPECT_EQ(memcmp(back.Red, pal.Red, 40), 0);
    EXPECT_EQ(memcmp(back.Blue, pal.Blue, 40), 0);
    EXPECT_STREQ(back.Name, "round.pal");
    // Cancelled: nothing changes.
    Numbered256(&back, 256, "kept");
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND dialog = FindThreadDialog();
        if (!dialog || !IsWindowVisible(dialog)) return;
        KillTimer(nullptr, timer);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(PaletteLibLoadPal(&back), 0);
    EXPECT_EQ(back.Count, 256u);
    EXPECT_STREQ(back.Name, "kept");
    DeleteFileA(file.c_str());
}

// A palette saved under a new name in Chinese is made under it, with the palette extension,
// and loads back from it.
TEST_F(PaletteLibWinTest, APaletteFileNamedInChineseSavesAndLoads)
{
    wchar_t folder[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, TestFolder().c_str(), -1, folder, MAX_PATH);
    std::wstring file = std::wstring(folder) + L"\\\u8c03\u8272";
    PaletteRecord pal, back;
    Numbered256(&pal, 40, "chinese");
    Numbered256(&back, 256, "before");
    WhenFileDialogShows(file);
    EXPECT_EQ(PaletteLibSavePal(&pal), 0);
    EXPECT_EQ(Driven, 1);
    EXPECT_NE(GetFileAttributesW((file + L".PAL").c_str()), INVALID_FILE_ATTRIBUTES);
    WhenFileDialogShows(file + L".PAL");
    EXPECT_EQ(PaletteLibLoadPal(&back), 0);
    EXPECT_EQ(back.Count, 40u);
    EXPECT_EQ(memcmp(back.Red, pal.Red, 40), 0);
    DeleteFileW((file + L".PAL").c_str());
}

// The editor's Save with a name typed without an extension: before any palette file was
// used it gets ".PAL", the RIFF palette it is (so the load dialog's "*.PAL" shows it); after
// one was loaded, that file's extension; a typed extension stays. The file on the disk is
// listed under that name (the dialog may take the letters' case from the filter's pattern)
// and reads back.
TEST_F(PaletteLibWinTest, SaveGivesATypedNameWithoutExtensionThePaletteExtension)
{
    std::string folder = TestFolder();
    PaletteRecord pal, loaded;
    Numbered256(&pal, 24, "edited");
    ASSERT_EQ(PaletteLibOpen(&pal), 0);
    HWND dialog = PaletteEditorWindow;
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* Typed;
        const char* Load;    // a file loaded first, or null
        const char* Written;
    } cases[] = {
        {"rev", nullptr, "rev.PAL"},
        {"kept.pa8", nullptr, "kept.pa8"},
        {"after", "sunset.pal", "after.pal"},
    };
    for (const Case& c : cases) {
        if (c.Load) {
            PaletteRecord source;
            Numbered256(&source, 24, "");
            ASSERT_EQ(WriteRiffPalette((folder + "\\" + c.Load).c_str(), &source), 0);
            WhenFileDialogShows(folder + "\\" + c.Load);
            Press(dialog, 1003);
            ASSERT_EQ(Driven, 1) << c.Load;
        }
        WhenFileDialogShows(folder + "\\" + c.Typed);
        Press(dialog, 1004);
        EXPECT_EQ(Driven, 1) << c.Typed;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\" + c.Written).c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.Written;
        FindClose(search);
        EXPECT_STRCASEEQ(found.cFileName, c.Written);
        std::string bare = folder + "\\" + c.Typed;
        if (!strchr(c.Typed, '.')) {
            EXPECT_EQ(GetFileAttributesA(bare.c_str()), INVALID_FILE_ATTRIBUTES) << bare;
        }
        Numbered256(&loaded, 256, "");
        ASSERT_EQ(LoadPaletteFile((folder + "\\" + c.Written).c_str(), &loaded), PALFILE_OK);
        EXPECT_EQ(loaded.Count, 24u);
        DeleteFileA((folder + "\\" + c.Written).c_str());
        if (c.Load) DeleteFileA((folder + "\\" + c.Load).c_str());
    }
}

// The editor's Save over a read-only palette file: message 84 names it, and the file keeps its
// bytes and its mark.
TEST_F(PaletteLibWinTest, SaveOverAReadOnlyFileIsRefusedAndNamed)
{
    std::string path = TestFolder() + "\\kept.pal";
    PaletteRecord pal, old;
    Numbered256(&old, 8, "");
    ASSERT_EQ(WriteRiffPalette(path.c_str(), &old), 0);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    std::vector<uint8_t> before = ReadFileBytes(path);
    Numbered256(&pal, 24, "edited");
    ASSERT_EQ(PaletteLibOpen(&pal), 0);
    ASSERT_NE(PaletteEditorWindow, nullptr);
    Messages.clear();
    WhenFileDialogShows(path);
    // The dialog's question whether to replace the file, answered Yes.
    UINT_PTR yes = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                if (IsWindowVisible(window) && GetDlgItem(window, IDYES))
                    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), (LPARAM)GetDlgItem(window, IDYES));
                return TRUE;
            },
            0);
    });
    Press(PaletteEditorWindow, 1004);
    KillTimer(nullptr, yes);
    EXPECT_EQ(Driven, 1);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Number, 84);
    EXPECT_EQ(Messages[0].Detail, path);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

TEST_F(PaletteLibWinTest, PickerGivesTheChosenColourOrTheStartOne)
{
    PickerRun run = {10, 20, 30, "Pick", 0, 0, -1, 0, nullptr};
    HWND dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    HMODULE loaded = PaletteLibHandle;
    EXPECT_EQ(Text(dialog, 1107), "v1.02");
    EXPECT_EQ(Text(dialog, 1012), "10");
    TypeAndLeave(dialog, 1012, "200");
    EndPicker(&run, dialog, 1049);
    EXPECT_EQ(run.Result, 0);
    EXPECT_EQ(run.Red, 10);
    EXPECT_EQ(run.Green, 20);
    // No colorset.ini: message 108 says a default set will be created, and it is, though the
    // picker was cancelled and no named colour changed; the next picker finds it and says nothing.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Number, 108);
    std::string ini = UnixName(WindowsFolderFile("colorset.ini"));
    EXPECT_EQ(Trim(UnixOutput(TestFolder() + "\\", "crudini --get '" + ini + "' Colors Col1")), "Red, RGB, 255,0,0");
    EXPECT_EQ(Trim(UnixOutput(TestFolder() + "\\", "crudini --get '" + ini + "' Colors Col3")), "Blue, RGB, 0,0,255");

    run = {10, 20, 30, "Pick", 0, 0, -1, 0, nullptr};
    dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    TypeAndLeave(dialog, 1012, "200");
    EndPicker(&run, dialog, 1005);
    EXPECT_EQ(run.Red, 200);
    EXPECT_EQ(run.Green, 20);
    EXPECT_EQ(run.Blue, 30);
    EXPECT_EQ(Messages.size(), 1u);
    // Loaded once, kept between pickers: one unload takes it away (TearDown checks).
    EXPECT_EQ(PaletteLibHandle, loaded);
}

TEST_F(PaletteLibWinTest, DragsFillWellsAndTheCurrentColour)
{
    CustomColorTable[0][0] = 1;
    CustomColorTable[0][1] = 2;
    CustomColorTable[0][2] = 3;
    CustomColorTable[3][3] = 9;
    PickerRun run = {5, 6, 7, "Wells", 0, 0, -1, 0, nullptr};
    HWND dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    PalRect swatch = AreaIn(dialog, 1010), well3 = AreaIn(dialog, 1054), well0 = AreaIn(dialog, 1051);
    Mouse(dialog, WM_LBUTTONDOWN, Middle(swatch));
    Mouse(dialog, WM_MOUSEMOVE, Middle(well3));
    Mouse(dialog, WM_LBUTTONUP, Middle(well3));
    EXPECT_EQ(CustomColorTable[3][0], 5);
    EXPECT_EQ(CustomColorTable[3][1], 6);
    EXPECT_EQ(CustomColorTable[3][2], 7);
    EXPECT_EQ(CustomColorTable[3][3], 9);   // the fourth byte is left alone
    Mouse(dialog, WM_LBUTTONDOWN, Middle(well0));
    Mouse(dialog, WM_LBUTTONUP, Middle(swatch));
    EXPECT_EQ(Text(dialog, 1012), "1");
    EndPicker(&run, dialog, 1005);
    EXPECT_EQ(run.Red, 1);
    EXPECT_EQ(run.Green, 2);
    EXPECT_EQ(run.Blue, 3);
}

TEST_F(PaletteLibWinTest, NamedColoursSurviveASaveAndAReload)
{
    PickerRun run = {0, 128, 128, "Named", 0, 0, -1, 0, nullptr};
    HWND dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1033, EM_GETLIMITTEXT, 0, 0), 40);
    SetDlgItemTextA(dialog, 1033, "Sea Foam");
    Press(dialog, 1021);
    ChooseModel(dialog, 3);
    SetDlgItemTextA(dialog, 1033, "Ink Blue");
    Press(dialog, 1021);
    // A comma would split the name when it is read back: refused with a note.
    SetDlgItemTextA(dialog, 1033, "Foam, light");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(1021, BN_CLICKED), 0);
    HWND note = WaitForDialog(run.ThreadId, "Note!");
    ASSERT_NE(note, nullptr);
    PostMessageA(note, WM_COMMAND, IDOK, 0);
    for (int waited = 0; waited < 5000 && IsWindow(note); waited += 20) PumpFor(20);
    EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"Red", "Green", "Blue", "Sea Foam", "Ink Blue"}));
    EndPicker(&run, dialog, 1005);

    std::string folder = TestFolder() + "\\";
    std::string ini = UnixName(WindowsFolderFile("colorset.ini"));
    EXPECT_EQ(Trim(UnixOutput(folder, "crudini --get '" + ini + "' Colors Col1")), "Red, RGB, 255,0,0");
    EXPECT_EQ(Trim(UnixOutput(folder, "crudini --get '" + ini + "' Colors Col4")), "Sea Foam, RGB, 0,128,128");
    std::string script = folder + "readcolors.py";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "import configparser, sys\nc = configparser.ConfigParser()\nc.read(sys.argv[1])\nprint(c['Colors']['Col5'])\n");
    fclose(f);
    EXPECT_EQ(Trim(UnixOutput(folder, "/usr/bin/python3 readcolors.py '" + ini + "'")), "Ink Blue, CMYK, 50,0,0,50");
    DeleteFileA(script.c_str());

    run = {0, 0, 0, "Named again", 0, 0, -1, 0, nullptr};
    dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"Red", "Green", "Blue", "Sea Foam", "Ink Blue"}));
    // Choosing a named colour and dropping its swatch on the current one takes it.
    SendDlgItemMessageA(dialog, 1020, LB_SETCURSEL, 3, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1020, LBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 1020));
    EXPECT_EQ(Text(dialog, 1033), "Sea Foam");
    PalRect named = AreaIn(dialog, 1030);
    Mouse(dialog, WM_LBUTTONDOWN, Middle(named));
    Mouse(dialog, WM_LBUTTONUP, Middle(named));
    EndPicker(&run, dialog, 1005);
    EXPECT_EQ(run.Red, 0);
    EXPECT_EQ(run.Green, 128);
    EXPECT_EQ(run.Blue, 128);
    ASSERT_EQ(Messages.size(), 1u);   // only the first picker found no colorset.ini
    EXPECT_EQ(Messages[0].Number, 108);
}

TEST_F(PaletteLibWinTest, ASecondRequestIsRefusedWhileOneRuns)
{
    PickerRun run = {1, 2, 3, "First", 1, 0, -1, 0, nullptr};
    HWND dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    int r = 7, g = 8, b = 9;
    EXPECT_EQ(RequestColor(&r, &g, &b, "Second"), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(Boxes, (std::vector<std::string>{"Dialog already open!"}));
    EndPicker(&run, dialog, 1005);
    EXPECT_EQ(RequestColorOpen, 0);
}

TEST_F(PaletteLibWinTest, ViewColourCommandOpensThePicker)
{
    uint8_t saved[4];
    memcpy(saved, LineDash1, sizeof saved);
    PickerRun run = {0, 0, 0, "Line Color 1", 2, 366, -1, 0, nullptr};
    HWND dialog = StartPicker(&run);
    ASSERT_NE(dialog, nullptr);
    TypeAndLeave(dialog, 1012, "1");
    TypeAndLeave(dialog, 1025, "2");
    TypeAndLeave(dialog, 1026, "3");
    EndPicker(&run, dialog, 1005);
    EXPECT_EQ(LineDash1[0], 1);
    EXPECT_EQ(LineDash1[1], 2);
    EXPECT_EQ(LineDash1[2], 3);
    memcpy(LineDash1, saved, sizeof saved);
}

TEST_F(PaletteLibWinTest, SwatchesFillAControl)
{
    // A dialog-like window: a sizing frame and a caption, children not clipped.
    HWND window = CreateWindowExA(0, "palTestHost", "swatches", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 250,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 40, 30, 20, 100, window,
                                   (HMENU)(INT_PTR)500, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(control, nullptr);
    UpdateWindow(window);
    PaletteRecord pal;
    Numbered256(&pal, 256, "swatches");
    for (int i = 0; i < 8; i++) {
        pal.Red[i] = (uint8_t)(60 + 20 * i);
        pal.Green[i] = 100;
        pal.Blue[i] = 200;
    }
    PaintPaletteSwatches(window, 500, &pal, 0);
    HDC dc = GetDC(window);
    std::vector<int> runs;   // the entry of each run of swatch colour down the middle
    COLORREF last = RGB(0, 0, 0);
    for (int y = 25; y < 140; y++) {
        COLORREF c = GetPixel(dc, 50, y);
        if (c != last && GetGValue(c) == 100 && GetBValue(c) == 200) runs.push_back((GetRValue(c) - 60) / 20);
        last = c;
    }
    ReleaseDC(window, dc);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 3, 4}));
    DestroyWindow(window);
}
