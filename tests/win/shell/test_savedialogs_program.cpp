// Saving as a newcomer does: the program started fresh in this process on a picture (or on
// nothing, for a brush), Ctrl+S and the other save commands, and a name typed on the keyboard
// into the real save dialog over the name it proposes. The proposal is selected, so the typed
// name replaces it; a picture is proposed in its own folder and type, a brush with its alpha;
// op settings and projects typed without an extension get ".QVS" and ".QVP".
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "animation/animwindows.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "areas/areasettings.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "execution/settingsfile.h"
#include "opframework/caddy.h"
#include "opframework/panelsettings.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "animation/timelinegrid.h"
#include "services/opids.h"
#include "display/viewtable.h"
#include "qv_res.h"
#include "services/log.h"
#include "services/recent.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

const int MENU_SAVE_OP_SETTINGS = 629;
const int MENU_SAVE_PROJECT = 3040;
const int MENU_LOAD_AREA = 626;
const int MENU_SAVE_AREA = 627;
const int MENU_LOAD_OP_SETTINGS = 628;
const int MENU_OPEN_PROJECT = 3030;
const int MENU_LOAD_CADDY = 40248;
const int MENU_SAVE_CADDY = 40249;
const int MENU_CONVERT_RAW = 40020;
const int MENU_TIME_LINE = 209;
const int MENU_SAVE_IMAGE = 118;
const int MENU_LOAD_IMAGE = 103;
const int MENU_RECENT_FIRST = 881;
const int MENU_PRINTER_PLATES = 40209;
const int TIME_LINE_LOAD = 6400;
const int TIME_LINE_SAVE = 6401;

FixtureRgb Ramp(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 5 + 20), (uint8_t)(y * 6 + 10), (uint8_t)(x + y)};
}

using programrun::FilesIn;
using programrun::RunFor;

// Runs the loop until the dialog script has taken all its steps (or gave up), then a little
// more for what the last step started.
void RunScript(void)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
        const DialogScriptState& s = DialogScript();
        if (s.Next >= s.Steps.size()) break;
        programrun::Pump();
        Sleep(10);
    }
    RunFor(300);
}

std::string Lower(std::string text)
{
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// What a save dialog showed when it came up.
struct DialogSeen {
    std::string Folder;     // where it started, in lower case
    std::string Name;       // the proposed name
    std::string Selected;   // the part of it selected
    std::string SelectedAtOnce;   // ... as the dialog first showed, before anything else ran
    std::string Type;       // the file type list's entry
    std::string Depth;      // the save options' colour depth ("" without the panel)
};

// The part of the proposed name that is selected.
std::string SelectedName(HWND dialog)
{
    // The name box: a combo box, inside a ComboBoxEx32 in newer dialogs, with its edit.
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    HWND inner = FindWindowExA(name, nullptr, "ComboBox", nullptr);
    HWND edit = FindWindowExA(inner ? inner : name, nullptr, "Edit", nullptr);
    if (!edit) edit = name;
    char text[MAX_PATH] = "";
    GetWindowTextA(edit, text, sizeof text);
    std::string shown = text;
    DWORD first = 0, last = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&first, (LPARAM)&last);
    return first <= last && last <= shown.size() ? shown.substr(first, last - first) : "?";
}

DialogSeen ReadSaveDialog(HWND dialog)
{
    DialogSeen seen;
    char text[MAX_PATH] = "";
    seen.Folder = Lower(FileDialogAnswer(dialog, CDM_GETFOLDERPATH));
    GetDlgItemTextA(dialog, cmb13, text, sizeof text);
    seen.Name = text;
    seen.Selected = SelectedName(dialog);
    GetDlgItemTextA(dialog, cmb1, text, sizeof text);
    seen.Type = text;
    HWND panel = FindWindowExA(dialog, nullptr, "#32770", nullptr);
    text[0] = 0;
    if (panel) GetDlgItemTextA(panel, IDC_SAVEOPT_DEPTH, text, sizeof text);
    seen.Depth = text;
    return seen;
}

std::string FirstLine(const std::string& path)
{
    char line[80] = "";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return "<none>";
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The whole file as bytes; "<none>" when it cannot be read.
std::string Contents(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    std::string bytes;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got) bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

std::wstring Wide(const std::string& text)
{
    wchar_t wide[2 * MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 2 * MAX_PATH);
    return wide;
}

// The names a folder holds, as the file system holds them.
std::set<std::wstring> NamesIn(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// 1 when the program's 8-bit name names the file of the wide name.
bool NamesFile(const std::string& name, const std::wstring& wide)
{
    wchar_t a[MAX_PATH] = L"", b[MAX_PATH] = L"";
    if (!GetLongPathNameW(Wide(name).c_str(), a, MAX_PATH) || !GetLongPathNameW(wide.c_str(), b, MAX_PATH)) return false;
    return _wcsicmp(a, b) == 0;
}

void WriteWide(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

// A step that answers the file dialog's question whether to replace a file with Yes.
DialogStep AnswerYes(void)
{
    return DialogStep("", [](HWND) { PressKey('Y'); }, [](HWND d) { return GetDlgItem(d, IDYES) != nullptr; });
}

// A step that types the name into the dialog, as an input method gives it, and presses Return.
DialogStep TypeNameStep(const std::string& title, const std::wstring& typed)
{
    return DialogStep(title,
                      [typed](HWND) {
                          TypeUnicodeText(typed.c_str());
                          PressKey(VK_RETURN);
                      },
                      UpFor(300));
}

const wchar_t* const GreekName = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.png";

class SaveDialogsProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvsaves"));
        CreateDirectoryA(Pictures().c_str(), nullptr);
        CreateDirectoryA(Elsewhere().c_str(), nullptr);
        ASSERT_TRUE(programrun::WritePngFixture(Pictures() + "\\c256.png", 40, 30, Ramp));
    }
    static void TearDownTestSuite()
    {
        RemoveFolder(Pictures());
        RemoveFolder(Elsewhere());
        programrun::EndSuite();
    }
    void TearDown() override { Stop(); }
    // The program gone, as a start finds it.
    static void Stop()
    {
        ExpectScriptDone();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        CaddyWindow = nullptr;
        FreeCaddyList();
        LogClose();
        ViewTablesReset();
        SettingsReset();
    }
    static std::string Pictures() { return std::string(programrun::SettingsFolder()) + "\\pics"; }
    static std::string Elsewhere() { return std::string(programrun::SettingsFolder()) + "\\last"; }
    // A start without tip or splash whose last save was a bitmap at 24 bits in another folder.
    static int Start(const std::string& commandLine)
    {
        std::string settings = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nSaveType=0\nSaveDepth=2\nSavePath=" +
                               Elsewhere() + "\n";
        int rc = programrun::Start(commandLine, settings.c_str());
        RunFor(300);
        return rc;
    }
    // Ctrl+S on the keyboard: the image choice taken with Enter, the save dialog read, the name
    // typed and Enter pressed.
    static DialogSeen SaveByKeys(const char* typed, const char* shot)
    {
        DialogSeen seen;
        std::string atOnce;
        ScriptDialogs({DialogStep("Select Image to Save", [](HWND) { PressKey(VK_RETURN); }, UpFor(200)),
                       DialogStep("Save Image As...", [&](HWND dialog) { atOnce = SelectedName(dialog); }),
                       DialogStep("Save Image As...",
                                  [&](HWND dialog) {
                                      seen = ReadSaveDialog(dialog);
                                      seen.SelectedAtOnce = atOnce;
                                      ShotWindow(dialog, shot);
                                      TypeText(typed);
                                      PressKey(VK_RETURN);
                                  },
                                  UpFor(400))});
        SetForegroundWindow(FrameWindow);
        Chord({VK_CONTROL, 'S'});
        RunScript();
        return seen;
    }
    // Ctrl+S with the image choice taken with Enter and a name typed as an input method gives
    // it into the save dialog, then Enter (and Yes to the question whether to replace a file).
    static void SaveByKeysWide(const std::wstring& typed, bool replacing = false)
    {
        std::vector<DialogStep> steps = {DialogStep("Select Image to Save", [](HWND) { PressKey(VK_RETURN); }, UpFor(200)),
                                         DialogStep("Save Image As...",
                                                    [typed](HWND) {
                                                        TypeUnicodeText(typed.c_str());
                                                        PressKey(VK_RETURN);
                                                    },
                                                    UpFor(300))};
        if (replacing) steps.push_back(AnswerYes());
        ScriptDialogs(steps);
        SetForegroundWindow(FrameWindow);
        Chord({VK_CONTROL, 'S'});
        RunScript();
        ExpectScriptDone();
    }
    // The one picture saved under the Greek name in its own folder, where the program then
    // keeps it by its short name.
    static void SaveAsGreekInPictures(void)
    {
        std::wstring greek = Wide(Pictures()) + L"\\" + GreekName;
        SaveByKeysWide(greek);
        ASSERT_TRUE(NamesFile(ImageList[0]->FileName, greek)) << ImageList[0]->FileName;
    }
    // A menu command whose save dialog is read, then gets the typed name and Enter.
    static DialogSeen SaveByMenu(int command, const char* title, const std::string& typed)
    {
        DialogSeen seen;
        ScriptDialogs({DialogStep(title,
                                  [&](HWND dialog) {
                                      seen = ReadSaveDialog(dialog);
                                      TypeText(typed.c_str());
                                      PressKey(VK_RETURN);
                                  },
                                  UpFor(300))});
        PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)command, 0);
        RunScript();
        return seen;
    }
};

// Pictures in their folder, the last save a bitmap elsewhere: Ctrl+S proposes the picture's
// folder and, for a type the program writes, its type; the name is selected as the dialog
// shows, so the name typed replaces it. A PPM, which the program only reads, is proposed as
// the last save's type under that type's extension.
TEST_F(SaveDialogsProgramTest, CtrlSProposesThePicturesFolderAndTypeAndTheTypedNameReplacesIt)
{
    ASSERT_TRUE(WritePpmFixture(Pictures() + "\\p6.ppm", 40, 30, Ramp));
    struct Case {
        const char* Picture;
        const char* Proposed;
        const char* Type;
        const char* Typed;
        const char* Identified;   // the file written, as identify sees it
    } cases[] = {
        {"c256.png", "c256.png", "PNG (*.PNG)", "typed.png", "PNG 40 30"},
        {"p6.ppm", "p6.bmp", "Bitmap (*.BMP)", "typed.bmp", "BMP3 40 30"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start("\"" + Pictures() + "\\" + c.Picture + "\""), 1) << c.Picture;
        ASSERT_EQ(ImageCount, 1) << c.Picture;
        DialogSeen seen = SaveByKeys(c.Typed, (std::string("savedialog_") + c.Picture).c_str());
        ExpectScriptDone();
        EXPECT_EQ(seen.Folder, Lower(Pictures())) << c.Picture;
        EXPECT_EQ(seen.Name, c.Proposed) << c.Picture;
        EXPECT_EQ(seen.SelectedAtOnce, c.Proposed) << c.Picture;
        EXPECT_EQ(seen.Selected, c.Proposed) << c.Picture;
        EXPECT_EQ(seen.Type, c.Type) << c.Picture;
        EXPECT_EQ(seen.Depth, "24-bit full color") << c.Picture;
        EXPECT_EQ(FilesIn(Pictures()), (std::set<std::string>{"c256.png", "p6.ppm", c.Typed})) << c.Picture;
        EXPECT_EQ(FilesIn(Elsewhere()), std::set<std::string>()) << c.Picture;
        EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\",
                             std::string("identify -format '%m %w %h' pics/") + c.Typed),
                  c.Identified)
            << c.Picture;
        EXPECT_STREQ(ImageList[0]->Name, c.Typed);
        DeleteFileA((Pictures() + "\\" + c.Typed).c_str());
        Stop();
    }
}

// A brush from Create Brush (Ctrl+B) is 32-bit with alpha and has no file: with a bitmap last
// saved, Ctrl+S proposes PNG with alpha, and the file keeps the alpha.
TEST_F(SaveDialogsProgramTest, ABrushIsProposedAtADepthThatKeepsItsAlpha)
{
    ASSERT_EQ(Start(""), 1);
    ScriptDialogs({DialogStep("Create Brush", [](HWND) { PressKey(VK_RETURN); }, UpFor(200))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'B'});
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 1);
    ASSERT_TRUE(ImageList[0]->HasAlpha);
    std::string typed = Elsewhere() + "\\brush";
    DialogSeen seen = SaveByKeys(typed.c_str(), "savedialog_brush");
    ExpectScriptDone();
    EXPECT_EQ(seen.Folder, Lower(Elsewhere()));   // no folder of its own: where the last save went
    EXPECT_EQ(seen.SelectedAtOnce, seen.Name);
    EXPECT_EQ(seen.Selected, seen.Name);
    EXPECT_EQ(seen.Type, "PNG (*.PNG)");
    EXPECT_EQ(seen.Depth, "24/32-bit with Alpha");
    EXPECT_EQ(FilesIn(Elsewhere()), std::set<std::string>{"brush.png"});
    EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\",
                         "identify -format '%m %[png:IHDR.color-type-orig]' last/brush.png"),
              "PNG 6");
    DeleteFileA((Elsewhere() + "\\brush.png").c_str());
}

// Save Op. Settings and Save Project: the first starts in the user's documents folder, never
// the program's; a name typed without an extension gets the one the load dialog lists; the
// next save proposes the last file, selected, and a typed name replaces it.
TEST_F(SaveDialogsProgramTest, OpSettingsAndProjectsGetTheirExtensionsAndStartWhereTheLastOneWent)
{
    // Started from the program's own folder, as a shortcut or tools/run starts it.
    char documents[MAX_PATH] = "", kept[MAX_PATH] = "", program[MAX_PATH] = "";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents), S_OK);
    GetCurrentDirectoryA(sizeof kept, kept);
    GetModuleFileNameA(nullptr, program, sizeof program);
    *strrchr(program, '\\') = 0;
    ASSERT_TRUE(SetCurrentDirectoryA(program));
    ASSERT_EQ(Start(""), 1);
    struct Case {
        int Command;
        const char* Title;
        const char* Extension;
        const char* Header;
    } cases[] = {
        {MENU_SAVE_OP_SETTINGS, "Save Op. Settings", ".QVS", "QVOPSET Lumivexor:Q/v File"},
        {MENU_SAVE_PROJECT, "Save Project", ".QVP", "ZAVIVEECT Lumivexor:Q/v File"},
    };
    for (const Case& c : cases) {
        DialogSeen first = SaveByMenu(c.Command, c.Title, Elsewhere() + "\\first");
        ExpectScriptDone();
        EXPECT_EQ(first.Folder, Lower(documents)) << c.Title;
        EXPECT_NE(first.Folder, Lower(program)) << c.Title;
        EXPECT_EQ(FirstLine(Elsewhere() + "\\first" + c.Extension), c.Header) << c.Title;

        DialogSeen second = SaveByMenu(c.Command, c.Title, "second");
        ExpectScriptDone();
        EXPECT_EQ(second.Folder, Lower(Elsewhere())) << c.Title;
        EXPECT_EQ(second.Name, std::string("first") + c.Extension) << c.Title;
        EXPECT_EQ(second.Selected, second.Name) << c.Title;
        EXPECT_EQ(FirstLine(Elsewhere() + "\\second" + c.Extension), c.Header) << c.Title;
        EXPECT_EQ(FilesIn(Elsewhere()), (std::set<std::string>{std::string("first") + c.Extension,
                                                              std::string("second") + c.Extension}))
            << c.Title;
        for (const std::string& name : FilesIn(Elsewhere())) DeleteFileA((Elsewhere() + "\\" + name).c_str());
        SetCurrentDirectoryA(program);   // the dialog went to the folder it saved in
    }
    SetCurrentDirectoryA(kept);
}

// Two pictures changed by Ctrl+E, then Save Project As: the question names the first, and its
// Cancel cancels the project's save: nothing more is asked and no project file is written.
TEST_F(SaveDialogsProgramTest, CancelToAChangedPicturesQuestionCancelsTheProjectsSave)
{
    const std::string folder = std::string(programrun::SettingsFolder()) + "\\changed";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : {"first.png", "second.png"})
        ASSERT_TRUE(programrun::WritePngFixture(folder + "\\" + name, 40, 30, Ramp));
    ASSERT_EQ(Start("\"" + folder + "\\first.png\" \"" + folder + "\\second.png\""), 1);
    ASSERT_EQ(ImageCount, 2);
    for (int32_t k = 0; k < 2; k++) {
        SendMessageA(FrameWindow, WM_COMMAND, FRAME_FIRST_CHILD_ID + k, 0);
        SetForegroundWindow(FrameWindow);
        RunFor(200);
        Chord({VK_CONTROL, 'E'});
        RunFor(800);
    }
    ASSERT_GT(ImageList[0]->ChangeCount, 0);
    ASSERT_GT(ImageList[1]->ChangeCount, 0);
    std::string asked;
    StrayDialogs stray({"Save Changes", "Save Project", "Save Image As..."});
    ScriptDialogs({DialogStep("Save Changes",
                              [&](HWND d) {
                                  asked = DialogText(d, 6011);
                                  PostMessageA(d, WM_COMMAND, 6031, 0);
                              },
                              UpFor(200))});
    PostMessageA(FrameWindow, WM_COMMAND, MENU_SAVE_PROJECT, 0);
    RunScript();
    RunFor(700);
    ExpectScriptDone();
    EXPECT_EQ(asked, "A change has occured in:  first.png");
    EXPECT_EQ(stray.Seen(), std::vector<std::string>{}) << "asked on after Cancel";
    EXPECT_GT(ImageList[0]->ChangeCount, 0);
    std::set<std::string> projects;
    for (const std::string& where : {folder, Elsewhere(), Pictures()})
        for (const std::string& name : FilesIn(where))
            if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".qvp") projects.insert(name);
    EXPECT_EQ(projects, std::set<std::string>{});
    Stop();
    RemoveFolder(folder);
}

// Pictures of one name from two folders, one of them opened twice, and one of its own name:
// Display Alpha View's list tells each view from the others, by the file where two share a
// title and by its place as well where they share the file too.
TEST_F(SaveDialogsProgramTest, DisplayAlphaViewTellsPicturesOfOneNameApart)
{
    const std::string one = std::string(programrun::SettingsFolder()) + "\\one",
                      two = std::string(programrun::SettingsFolder()) + "\\two";
    CreateDirectoryA(one.c_str(), nullptr);
    CreateDirectoryA(two.c_str(), nullptr);
    for (const std::string& path : {one + "\\twin.png", two + "\\twin.png", one + "\\solo.png"})
        ASSERT_TRUE(programrun::WritePngFixture(path, 40, 30, Ramp));
    std::string line;
    for (const std::string& path : {one + "\\twin.png", two + "\\twin.png", one + "\\solo.png", one + "\\twin.png"})
        line += "\"" + path + "\" ";
    ASSERT_EQ(Start(line), 1);
    ASSERT_EQ(ViewCount, 4);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < ViewCount; i++) {
        char title[300] = "";
        GetWindowTextA((HWND)ViewTable[i].Window, title, sizeof title);
        titles.push_back(title);
    }
    ASSERT_EQ(titles[0], titles[1]) << "the two pictures of one name show one title";
    std::vector<std::string> rows;
    ScriptDialogs({DialogStep("Display Alpha View", [&](HWND d) {
        int count = (int)SendDlgItemMessageA(d, 388, LB_GETCOUNT, 0, 0);
        for (int k = 0; k < count; k++) {
            char text[600] = "";
            SendDlgItemMessageA(d, 388, LB_GETTEXT, (WPARAM)k, (LPARAM)text);
            rows.push_back(text);
        }
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    })});
    PostMessageA(FrameWindow, WM_COMMAND, 709, 0);
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(titles[3], titles[0]);
    const std::string first = one + "\\twin.png";
    EXPECT_EQ(rows, (std::vector<std::string>{titles[0] + "  (1: " + first + ")", titles[1] + "  (" + two + "\\twin.png)",
                                              titles[2], titles[3] + "  (4: " + first + ")"}));
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << "two rows read the same";
    Stop();
    RemoveFolder(one);
    RemoveFolder(two);
}

// A read-only picture saved over from Save Image As, the replace confirmed: message 037 names
// it, and the file, its read-only mark and its folder stay as they were (nothing set aside).
TEST_F(SaveDialogsProgramTest, SavingOverAReadOnlyFileIsRefusedAndNamed)
{
    std::string folder = std::string(programrun::SettingsFolder()) + "\\ro", keep = folder + "\\keep.png";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(programrun::WritePngFixture(keep, 40, 30, Ramp));
    std::string before = Contents(Wide(keep));
    ASSERT_TRUE(SetFileAttributesA(keep.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(Start("\"" + keep + "\""), 1);
    NoteSeen note;
    ScriptDialogs({DialogStep("Select Image to Save", [](HWND) { PressKey(VK_RETURN); }, UpFor(200)),
                   DialogStep("Save Image As...",
                              [](HWND) {
                                  TypeText("keep.png");
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300)),
                   AnswerYes(), ReadNote(&note)});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'S'});
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(note.Title, "Message 037");
    EXPECT_EQ(note.Text, "Could not create the new image file.");
    EXPECT_EQ(Lower(note.Detail), Lower(keep));
    EXPECT_EQ(Contents(Wide(keep)), before);
    EXPECT_EQ(GetFileAttributesA(keep.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"keep.png"});
    SetFileAttributesA(keep.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveFolder(folder);
}

// The longest path the system makes (259 characters) saves from Save Image As and opens again
// from Load Image, each typed in full over what the dialog proposes.
TEST_F(SaveDialogsProgramTest, TheLongestPathSavesAndOpensThroughTheDialogs)
{
    std::string base = std::string(programrun::SettingsFolder()) + "\\long";
    std::string folder = base + "\\" + std::string(120, 'd');
    CreateDirectoryA(base.c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string path = folder + "\\" + std::string(259 - folder.size() - 5, 'n') + ".png";
    ASSERT_EQ(path.size(), 259u);
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !"});
    ScriptDialogs({DialogStep("Select Image to Save", [](HWND) { PressKey(VK_RETURN); }, UpFor(200)),
                   DialogStep("Save Image As...",
                              [&](HWND) {
                                  TypeText(path.c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'S'});
    RunScript();
    ExpectScriptDone();
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(UnixOutput(folder + "\\", "identify -format '%m %w %h' " + path.substr(folder.size() + 1)), "PNG 40 30");

    ScriptDialogs({DialogStep("Load Image",
                              [&](HWND) {
                                  TypeText(path.c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'O'});
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(ImageList[1]->Width, 40);
    EXPECT_EQ(programrun::Pixels(ImageList[1]), programrun::Pixels(ImageList[0]));
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    Stop();
    RemoveFolder(base);
}

// A picture named in Chinese, typed into Load Image as an input method gives it, opens, alone
// and beside another file chosen with it; the recent list shows its name and opens it again;
// saved over from Save Image As it keeps its name; dropped on the frame it opens, and a
// dropped name of no file is said in message 071.
TEST_F(SaveDialogsProgramTest, ANameOutsideTheCodePageOpensByEveryDoor)
{
    std::wstring folder = Wide(programrun::SettingsFolder()) + L"\\cjk", name = L"\u56fe\u7247.png";
    std::wstring picture = folder + L"\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    std::string plain = std::string(programrun::SettingsFolder()) + "\\cjk\\plain.png";
    ASSERT_TRUE(programrun::WritePngFixture(plain, 40, 30, Ramp));
    ASSERT_TRUE(CopyFileW(Wide(plain).c_str(), (folder + L"\\other.png").c_str(), TRUE));
    ASSERT_TRUE(MoveFileExW(Wide(plain).c_str(), picture.c_str(), 0));
    ASSERT_EQ(Start(""), 1);
    auto notes = std::make_unique<StrayDialogs>(std::vector<std::string>{"Note !"});

    ScriptDialogs({DialogStep("Load Image",
                              [&](HWND) {
                                  TypeUnicodeText(picture.c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'O'});
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 1);
    ASSERT_EQ(ImageList[0]->Width, 40);
    ASSERT_EQ(ImageLock(ImageList[0]), 0);
    FixtureRgb corner = Ramp(0, 0);
    EXPECT_EQ(ImageList[0]->Pixels[0], corner.R);
    EXPECT_EQ(ImageList[0]->Pixels[1], corner.G);
    ImageUnlock(ImageList[0]);

    wchar_t item[MAX_PATH] = L"";
    GetMenuStringW(GetMenu(FrameWindow), 881, item, MAX_PATH, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(item), L"&1  " + name);
    SendMessageA(FrameWindow, WM_COMMAND, 881, 0);
    RunFor(200);
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(programrun::Pixels(ImageList[1]), programrun::Pixels(ImageList[0]));

    // Both files of the folder chosen at once, where the dialog now starts.
    ScriptDialogs({DialogStep("Load Image",
                              [&](HWND) {
                                  TypeUnicodeText((L"\"" + name + L"\" \"other.png\"").c_str());
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'O'});
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 4);
    EXPECT_EQ(programrun::Pixels(ImageList[2]), programrun::Pixels(ImageList[0]));
    EXPECT_EQ(programrun::Pixels(ImageList[3]), programrun::Pixels(ImageList[0]));

    // Dated back, so that a save shows in the time the file was written.
    FILETIME old = {0x2C8A0000u, 0x01C0A3B5u};
    HANDLE file = CreateFileW(picture.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
    SaveByKeysWide(name, true);
    EXPECT_EQ(NamesIn(folder), (std::set<std::wstring>{name, L"other.png"}));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(picture.c_str(), GetFileExInfoStandard, &data));
    EXPECT_GT(CompareFileTime(&data.ftLastWriteTime, &old), 0);
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    notes.reset();

    // Two names dropped: the picture, and one of no file.
    std::wstring names = picture + L'\0' + folder + L"\\\u65e0.png" + L'\0' + L'\0';
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    ASSERT_NE(drop, nullptr);
    DROPFILES* files = (DROPFILES*)GlobalLock(drop);
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    memcpy(files + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    NoteSeen note;
    ScriptDialogs({ReadNote(&note)});
    PostMessageA(FrameWindow, WM_DROPFILES, (WPARAM)drop, 0);
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(ImageCount, 5);
    EXPECT_EQ(note.Title, "Message 071");
    EXPECT_EQ(note.Text, "Could not open the requested file.");
    EXPECT_NE(note.Detail.find("\\cjk\\?.png"), std::string::npos) << note.Detail;
    Stop();
    for (const std::wstring& left : NamesIn(folder)) DeleteFileW((folder + L"\\" + left).c_str());
    RemoveDirectoryW(folder.c_str());
}

// Every other door that takes a file name, each with a name in Chinese typed into its real
// dialog as an input method gives it, the whole path: a file saved is made under that name
// (the extension the door gives added), a file opened is the one of that name. Then a picture
// saved as a new file of such a name keeps it, is saved again into the same file and opens
// again from the recent list.
TEST_F(SaveDialogsProgramTest, EveryDoorTakesANameOutsideTheCodePage)
{
    std::wstring folder = Wide(programrun::SettingsFolder()) + L"\\doors";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteWide(folder + L"\\\u5de5\u5177.CDY", "QV_CADDY\n2 2 4 101\n1 3181 0\n1 3136 0\n0 0 0\n");
    WriteWide(folder + L"\\\u4e09\u89d2.RAW",
              "Object1\r\n0 0 0 4 0 0 0 2 0 and a long enough line\r\n1 1 1 2 2 2 3 3 4 padding text here\r\n");
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    auto post = [](int command) { return [command]() { PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)command, 0); }; };
    auto timeLine = [](int button) {
        return [button]() {
            if (!TimeLineWindow) SendMessageA(FrameWindow, WM_COMMAND, MENU_TIME_LINE, 0);
            // The bar's buttons are drawn by the window: a click in the middle of one.
            HWND window = (HWND)TimeLineWindow;
            int32_t row = SoftButtonRowOf(TimeLineWindow, button);
            if (row < 0) return;
            LPARAM at = SoftButtonMiddleParam(row);
            PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(window, WM_LBUTTONUP, 0, at);
        };
    };
    struct Door {
        const char* What;
        std::function<void()> Open;
        std::vector<std::pair<std::string, std::wstring>> Typed;   // each dialog's title and the name typed
        std::wstring File;                                         // the file made or opened
        std::string Begins;                                        // a made file's first bytes
        std::function<std::string()> Held;                         // an opened file's name in the program
    } doors[] = {
        {"op settings saved", post(MENU_SAVE_OP_SETTINGS), {{"Save Op. Settings", L"\u56fe\u50cf"}}, L"\u56fe\u50cf.QVS",
         "QVOPSET Lumivexor:Q/v File", nullptr},
        {"op settings loaded", post(MENU_LOAD_OP_SETTINGS), {{"Load Op. Settings", L"\u56fe\u50cf.QVS"}},
         L"\u56fe\u50cf.QVS", "", [] { return std::string(OpSettingsFileName); }},
        {"project saved", post(MENU_SAVE_PROJECT), {{"Save Project", L"\u9879\u76ee"}}, L"\u9879\u76ee.QVP",
         "ZAVIVEECT Lumivexor:Q/v File", nullptr},
        {"project opened", post(MENU_OPEN_PROJECT), {{"Load Project", L"\u9879\u76ee.QVP"}}, L"\u9879\u76ee.QVP", "",
         [] { return std::string(RecentFiles[0]); }},
        {"caddy loaded", post(MENU_LOAD_CADDY), {{"Load Project", L"\u5de5\u5177.CDY"}}, L"\u5de5\u5177.CDY", "",
         [] { return std::string(CaddyWindow ? CaddyPath : "no caddy"); }},
        {"caddy saved", post(MENU_SAVE_CADDY), {{"Save Project", L"\u65b0\u5de5\u5177"}}, L"\u65b0\u5de5\u5177.CDY",
         "QV_CADDY\n2 2 4", nullptr},
        {"area saved", post(MENU_SAVE_AREA), {{"Save Area Selection", L"\u533a\u57df"}}, L"\u533a\u57df.ASF", "AREASEL",
         nullptr},
        {"area loaded", post(MENU_LOAD_AREA), {{"Load Area Selection", L"\u533a\u57df.ASF"}}, L"\u533a\u57df.ASF", "",
         [] { return std::string(AreaPath); }},
        {"raw triangles converted", post(MENU_CONVERT_RAW),
         {{"Select RAW Triangle File", L"\u4e09\u89d2.RAW"}, {"Specify L3D File", L"\u4e09\u89d2.L3D"}},
         L"\u4e09\u89d2.L3D", "file: ", nullptr},
        {"time line saved", timeLine(TIME_LINE_SAVE), {{"Save TimeLine", L"\u65f6\u95f4"}}, L"\u65f6\u95f4.tml",
         "TIMELINE", nullptr},
        {"time line loaded", timeLine(TIME_LINE_LOAD), {{"Load TimeLine", L"\u65f6\u95f4.tml"}}, L"\u65f6\u95f4.tml", "",
         [] { return std::string(TimeLineFileName); }},
    };
    for (const Door& door : doors) {
        std::vector<DialogStep> steps;
        for (const auto& typed : door.Typed) {
            std::wstring path = folder + L"\\" + typed.second;
            steps.push_back(DialogStep(typed.first,
                                       [path](HWND) {
                                           TypeUnicodeText(path.c_str());
                                           PressKey(VK_RETURN);
                                       },
                                       UpFor(300)));
        }
        ScriptDialogs(steps);
        door.Open();
        RunScript();
        ExpectScriptDone();
        std::wstring file = folder + L"\\" + door.File;
        if (door.Held)
            EXPECT_TRUE(NamesFile(door.Held(), file)) << door.What << ": " << door.Held();
        else
            EXPECT_EQ(Contents(file).substr(0, strlen(door.Begins.c_str())), door.Begins) << door.What;
    }
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    // The time line closed by its close box, as a user does, so that no window of it outlives the program.
    if (TimeLineWindow) SendMessageA((HWND)TimeLineWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunFor(100);
    EXPECT_EQ(TimeLineWindow, nullptr);
    // The project opened its picture in a view of its own: closed, one picture is left.
    while (ViewCount > 1) {
        SendMessageA((HWND)ViewTable[ViewCount - 1].Window, WM_CLOSE, 0, 0);
        RunFor(100);
    }
    ASSERT_EQ(ImageCount, 1);

    std::wstring name = L"\u65b0\u56fe", picture = folder + L"\\" + name + L".png";
    SaveByKeysWide(folder + L"\\" + name);
    ASSERT_EQ(ImageCount, 1);
    EXPECT_TRUE(NamesFile(ImageList[0]->FileName, picture)) << ImageList[0]->FileName;
    std::set<std::wstring> before = NamesIn(folder);
    EXPECT_EQ(before.count(name + L".png"), 1u);
    std::string first = Contents(picture);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    // Saved again (a changed picture), into the same file, and no other.
    ImageList[0]->ChangeCount++;
    ASSERT_EQ(ImageLock(ImageList[0]), 0);
    ImageList[0]->Pixels[0] ^= 0xFF;
    ImageUnlock(ImageList[0]);
    PostMessageA(FrameWindow, WM_COMMAND, MENU_SAVE_IMAGE, 0);
    RunFor(500);
    EXPECT_EQ(NamesIn(folder), before);
    EXPECT_NE(Contents(picture), first);
    wchar_t item[MAX_PATH] = L"";
    GetMenuStringW(GetMenu(FrameWindow), MENU_RECENT_FIRST, item, MAX_PATH, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(item), L"&1  " + name + L".png");
    SendMessageA(FrameWindow, WM_COMMAND, MENU_RECENT_FIRST, 0);
    RunFor(200);
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(programrun::Pixels(ImageList[1]), programrun::Pixels(ImageList[0]));
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    Stop();
    for (const std::wstring& left : NamesIn(folder)) DeleteFileW((folder + L"\\" + left).c_str());
    RemoveDirectoryW(folder.c_str());
}

// A device's name typed into each door that opens a file names no file: the dialog says so at
// once with the note of an invalid name and stays, and Escape then leaves it; no loader is
// reached, so no message of a file that could not be opened follows (only the RAW conversion's
// own note that its dialog was cancelled).
TEST_F(SaveDialogsProgramTest, EveryLoadDoorRefusesADeviceNameAtOnce)
{
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    struct Door {
        const char* Title;
        int Command;
        const char* Cancelled;   // the note a cancelled dialog gives; null for none
    } doors[] = {
        {"Load Project", MENU_OPEN_PROJECT, nullptr},
        {"Load Op. Settings", MENU_LOAD_OP_SETTINGS, nullptr},
        {"Load Project", MENU_LOAD_CADDY, nullptr},
        {"Load Area Selection", MENU_LOAD_AREA, nullptr},
        {"Select RAW Triangle File", MENU_CONVERT_RAW, "Conversion process failed: Error 87"},
        {"Load Image", MENU_LOAD_IMAGE, nullptr},
    };
    for (const Door& door : doors)
        for (const wchar_t* typed : {L"con", L"nul.QVP"}) {
            SCOPED_TRACE(std::string(door.Title) + " " + std::to_string(&door - doors));
            std::string text, cancelled;
            std::vector<DialogStep> steps = {
                DialogStep(door.Title,
                           [typed](HWND) {
                               TypeUnicodeText(typed);
                               PressKey(VK_RETURN);
                           },
                           UpFor(300)),
                DialogStep("Note!",
                           [&text](HWND box) {
                               text = DialogText(box, 0xFFFF);
                               PressKey(VK_RETURN);
                           },
                           UpFor(200)),
                DialogStep(door.Title, [](HWND) { PressKey(VK_ESCAPE); }, UpFor(300))};
            if (door.Cancelled)
                steps.push_back(DialogStep("Note!", [&cancelled](HWND box) {
                    cancelled = DialogText(box, 0xFFFF);
                    PressKey(VK_RETURN);
                }, UpFor(100)));
            ScriptDialogs(steps);
            PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)door.Command, 0);
            RunScript();
            ExpectScriptDone();
            EXPECT_EQ(text, "A filename is invalid");
            EXPECT_EQ(cancelled, door.Cancelled ? door.Cancelled : "");
            EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
            StrayDialogs::Seen().clear();
        }
    EXPECT_EQ(ImageCount, 1);
    Stop();
}

// A name in Chinese typed over the proposed one, in every type the save dialog offers: the
// file on disk has that name and no other file is left beside it, its bytes are the type's
// (as identify reads them, or by the type's own header where identify has no reader), and
// the view's title shows the name typed.
TEST_F(SaveDialogsProgramTest, EverySaveTypeWritesTheNameTyped)
{
    std::wstring folder = Wide(programrun::SettingsFolder()) + L"\\types", stem = L"\u4e2d\u6587";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    struct Case {
        const wchar_t* Extension;
        const char* Identified;   // identify's "%m %w %h" of a copy under a plain name, where it reads the type
        const char* Begins;       // else the first bytes, '.' for a byte not compared
    } cases[] = {
        {L".bmp", "BMP3 40 30", ""},       {L".iff", "", "FORM....ILBMBMHD"}, {L".jpg", "JPEG 40 30", ""},
        {L".pcx", "PCX 40 30", ""},        {L".tga", "TGA 40 30", ""},        {L".tif", "TIFF 40 30", ""},
        {L".trm", "", "FORM....TRIM"},     {L".fs", "", "FORM....ILBMBMHD"},  {L".gif", "GIF 40 30", ""},
        {L".png", "PNG 40 30", ""},
    };
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    for (const Case& c : cases) {
        std::wstring name = stem + c.Extension, path = folder + L"\\" + name;
        std::string what(name.begin() + stem.size(), name.end());
        SaveByKeysWide(path);
        EXPECT_EQ(NamesIn(folder), std::set<std::wstring>{name}) << what;
        std::string bytes = Contents(path);
        if (c.Identified[0]) {
            std::wstring copy = folder + L"\\copy" + c.Extension;
            EXPECT_TRUE(CopyFileW(path.c_str(), copy.c_str(), FALSE)) << what;
            std::string plain = "copy" + what;
            EXPECT_EQ(UnixOutput(std::string(programrun::SettingsFolder()) + "\\types\\",
                                 "identify -format '%m %w %h' " + plain),
                      c.Identified)
                << what;
            DeleteFileW(copy.c_str());
        } else {
            std::string begins = c.Begins, head = bytes.substr(0, begins.size());
            for (size_t i = 0; i < begins.size() && i < head.size(); i++)
                if (begins[i] == '.') head[i] = '.';
            EXPECT_EQ(head, begins) << what;
        }
        wchar_t title[MAX_PATH] = L"";
        ASSERT_GE(ViewCount, 1);
        GetWindowTextW((HWND)ViewTable[0].Window, title, MAX_PATH);
        EXPECT_NE(std::wstring(title).find(name), std::wstring::npos) << what;
        if (c.Extension == std::wstring(L".jpg") && ShotsWanted()) {
            SetWindowPos((HWND)ViewTable[0].Window, nullptr, 0, 0, 420, 160, SWP_NOMOVE | SWP_NOZORDER);
            RunFor(300);
            ShotWindow((HWND)ViewTable[0].Window, "savetypes_jpg");

        }
        EXPECT_TRUE(NamesFile(ImageList[0]->FileName, path)) << what << ": " << ImageList[0]->FileName;
        for (const std::wstring& left : NamesIn(folder)) DeleteFileW((folder + L"\\" + left).c_str());
    }
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    Stop();
    RemoveDirectoryW(folder.c_str());
}

// Saving over the picture's own file with the keyboard alone, through each dialog of the save
// path (the image choice of Ctrl+S, the save dialog, the question whether to replace the file,
// and the note of a file that cannot be replaced), a key at each: the frame or its view has
// the keyboard again, so that Ctrl+E runs the operation on the picture. No to the question
// opens the save dialog again, where Escape leaves the file as it was.
TEST_F(SaveDialogsProgramTest, AfterSavingOverAFileTheKeyboardReachesTheProgram)
{
    std::string folder = std::string(programrun::SettingsFolder()) + "\\over", picture = folder + "\\over.png";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string question = "";   // the question whether to replace the file
    struct Case {
        const char* What;
        bool ReadOnly;
        std::function<void()> Open;
        std::vector<std::pair<std::string, WORD>> Dialogs;   // each dialog's caption and the key pressed there
        bool Saved;
    } cases[] = {
        {"Ctrl+S", false, [] { Chord({VK_CONTROL, 'S'}); },
         {{"Select Image to Save", VK_RETURN}, {"Save Image As...", VK_RETURN}, {question, VK_RETURN}}, true},
        {"File > Save Image as...", false, [] { PostMessageA(FrameWindow, WM_COMMAND, 111, 0); },
         {{"Save Image As...", VK_RETURN}, {question, VK_RETURN}}, true},
        {"Ctrl+S over a read-only file", true, [] { Chord({VK_CONTROL, 'S'}); },
         {{"Select Image to Save", VK_RETURN}, {"Save Image As...", VK_RETURN}, {question, VK_RETURN}, {"Note !", VK_RETURN}},
         false},
        {"Ctrl+S, No to the question", false, [] { Chord({VK_CONTROL, 'S'}); },
         {{"Select Image to Save", VK_RETURN}, {"Save Image As...", VK_RETURN}, {question, 'N'},
          {"Save Image As...", VK_ESCAPE}},
         false},
    };
    for (const Case& c : cases) {
        DeleteFileA(picture.c_str());
        ASSERT_TRUE(programrun::WritePngFixture(picture, 40, 30, Ramp)) << c.What;
        // Dated back, so that a save shows in the time the file was written.
        FILETIME old = {0x2C8A0000u, 0x01C0A3B5u};
        HANDLE file = CreateFileA(picture.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(file, nullptr, nullptr, &old);
        CloseHandle(file);
        if (c.ReadOnly) SetFileAttributesA(picture.c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_EQ(Start("\"" + picture + "\""), 1) << c.What;
        ASSERT_EQ(ImageCount, 1) << c.What;
        std::vector<DialogStep> steps;
        for (const auto& d : c.Dialogs) {
            WORD key = d.second;
            auto ready = d.first.empty() ? std::function<bool(HWND)>([](HWND w) { return GetDlgItem(w, IDYES) != nullptr; })
                                         : UpFor(200);
            steps.push_back(DialogStep(d.first, [key](HWND) { PressKey(key); }, ready));
        }
        ScriptDialogs(steps);
        SetForegroundWindow(FrameWindow);
        RunFor(200);
        c.Open();
        RunScript();
        ExpectScriptDone();
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExA(picture.c_str(), GetFileExInfoStandard, &data)) << c.What;
        EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &old) > 0, c.Saved) << c.What;
        HWND active = GetActiveWindow(), focus = GetFocus();
        EXPECT_EQ(active, FrameWindow) << c.What << ": " << WindowCaption(active);
        EXPECT_TRUE(focus == FrameWindow || (focus && IsChild(FrameWindow, focus))) << c.What << ": " << WindowCaption(focus);
        std::string before = programrun::Pixels(ImageList[0]);
        Chord({VK_CONTROL, 'E'});
        RunFor(800);
        EXPECT_NE(programrun::Pixels(ImageList[0]), before) << c.What << ": Ctrl+E reached nothing";
        Stop();
        SetFileAttributesA(picture.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    RemoveFolder(folder);
}

// The settings a fresh install leaves (the installer's template with its folders filled in):
// File > Load Image lists the Images folder the installer set as its one item, and choosing it
// starts Load Image there. Settings with that folder but no recent folder (an older install)
// show the blank item of an empty list, and choosing it keeps that folder rather than leaving
// the dialog to start in Documents.
TEST_F(SaveDialogsProgramTest, LoadImageStartsInTheFolderTheInstallerSet)
{
    std::string images = std::string(programrun::SettingsFolder()) + "\\Images";
    CreateDirectoryA(images.c_str(), nullptr);
    std::string installed;
    FILE* f = fopen(programrun::WindowsPath(QV_SOURCE_ROOT "/installer/medium/lumqv.ini").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int c; (c = fgetc(f)) != EOF;) installed += (char)c;
    fclose(f);
    const std::pair<std::string, std::string> folders[] = {
        {"%i%", images}, {"%d%", std::string(programrun::SettingsFolder()) + "\\Data"}, {"%h%", ""}};
    for (const auto& marker : folders)
        for (size_t at; (at = installed.find(marker.first)) != std::string::npos;)
            installed.replace(at, marker.first.size(), marker.second);
    installed += "\nOpenSplash=0\nUserPrefs018=0\n";
    struct Case {
        const char* What;
        std::string Settings;
        std::string Item;   // the Load Image submenu's item 40024
    } cases[] = {
        {"a fresh install", installed, "&1  " + images},
        {"no recent folder", "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nImagePath=" + images + "\n", "  "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(programrun::Start("", c.Settings.c_str()), 1) << c.What;
        RunFor(300);
        char item[MAX_PATH] = "";
        GetMenuStringA(GetMenu(FrameWindow), 40024, item, sizeof item, MF_BYCOMMAND);
        EXPECT_EQ(item, c.Item) << c.What;
        EXPECT_EQ(GetMenuStringA(GetMenu(FrameWindow), 40025, item, sizeof item, MF_BYCOMMAND), 0) << c.What;
        std::string folder;
        ScriptDialogs({DialogStep("Load Image",
                                  [&](HWND d) {
                                      folder = FileDialogAnswer(d, CDM_GETFOLDERPATH);
                                      PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                                  },
                                  UpFor(300))});
        PostMessageA(FrameWindow, WM_COMMAND, 40024, 0);
        RunScript();
        ExpectScriptDone();
        EXPECT_EQ(Lower(folder), Lower(images)) << c.What;
        Stop();
    }
    RemoveDirectoryA(images.c_str());
}

// Save Area Selection starts in the documents folder the first time, never the program's own,
// and gives a name typed without an extension ".ASF"; Load Area Selection then starts in
// that folder, where its "*.ASF" filter lists the file.
TEST_F(SaveDialogsProgramTest, AreaFilesStartWhereTheOtherFilesDoAndGetTheirExtension)
{
    char documents[MAX_PATH] = "", kept[MAX_PATH] = "", program[MAX_PATH] = "";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents), S_OK);
    GetCurrentDirectoryA(sizeof kept, kept);
    GetModuleFileNameA(nullptr, program, sizeof program);
    *strrchr(program, '\\') = 0;
    ASSERT_TRUE(SetCurrentDirectoryA(program));
    ASSERT_EQ(Start(""), 1);
    DialogSeen saved = SaveByMenu(MENU_SAVE_AREA, "Save Area Selection", Elsewhere() + "\\area");
    ExpectScriptDone();
    EXPECT_EQ(saved.Folder, Lower(documents));
    // In the letter case the dialog gives the extension.
    std::set<std::string> written = FilesIn(Elsewhere());
    ASSERT_EQ(written.size(), 1u);
    std::string file = *written.begin();
    EXPECT_EQ(Lower(file), "area.asf");
    EXPECT_EQ(FirstLine(Elsewhere() + "\\" + file).substr(0, 7), "AREASEL");

    std::string loadFolder;
    std::vector<std::string> listed;
    ScriptDialogs({DialogStep("Load Area Selection",
                              [&](HWND d) {
                                  loadFolder = FileDialogAnswer(d, CDM_GETFOLDERPATH);
                                  listed = FileDialogListed(d);
                                  PostCommand(d, IDCANCEL);
                              },
                              UpFor(400))});
    PostMessageA(FrameWindow, WM_COMMAND, MENU_LOAD_AREA, 0);
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(Lower(loadFolder), Lower(Elsewhere()));
    EXPECT_EQ(listed, std::vector<std::string>{file});
    DeleteFileA((Elsewhere() + "\\" + file).c_str());
    SetCurrentDirectoryA(kept);
}

// A name typed with a drive letter and no backslash ("c:name"), as a user types one into Load
// Image and Save Image As with Return: it names the file in the dialog's folder (and
// "c:..\name" the one above it), which opens or is written there; the program goes on.
TEST_F(SaveDialogsProgramTest, ADriveRelativeNameTypedIntoTheDialogsNamesAFileInTheDialogsFolder)
{
    std::string drive = Pictures().substr(0, 2), parent = std::string(programrun::SettingsFolder());
    std::string settings = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nImagePath=" + Pictures() + "\\\n";
    ASSERT_EQ(programrun::Start("", settings.c_str()), 1);
    RunFor(300);
    StrayDialogs notes({"Note !", "Note!"});
    ScriptDialogs({TypeNameStep("Load Image", Wide(drive + "c256.png"))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'O'});
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 1);
    EXPECT_EQ(Lower(ImageList[0]->FileName), Lower(Pictures() + "\\c256.png"));
    struct Case {
        std::string Typed, Made, Unix;   // the file made, and its name below the settings folder
    } cases[] = {
        {drive + "typed.png", Pictures() + "\\typed.png", "pics/typed.png"},
        {drive + "..\\above.png", parent + "\\above.png", "above.png"},
    };
    for (const Case& c : cases) {
        SaveByKeysWide(Wide(c.Typed));
        EXPECT_EQ(UnixOutput(parent + "\\", "identify -format '%m %w %h' " + c.Unix),
                  "PNG 40 30")
            << c.Typed;
        EXPECT_EQ(Lower(ImageList[0]->FileName), Lower(c.Made)) << c.Typed;
        DeleteFileA(c.Made.c_str());
    }
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
}

// Names typed into the settings dialogs: Save Op. Settings keeps the extension in the case
// typed; Save Colorsep Settings (from File > Separate > to Printer plates) gives a name typed
// without one ".CSP", and Load Colorsep Settings then lists the file.
TEST_F(SaveDialogsProgramTest, SettingsFilesKeepTheTypedNameAndGetTheExtensionTheirLoadDialogLists)
{
    std::string settings = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nCSepPath=" + Elsewhere() + "\\\n";
    ASSERT_EQ(programrun::Start("\"" + Pictures() + "\\c256.png\"", settings.c_str()), 1);
    RunFor(300);
    StrayDialogs notes({"Note !", "Note!"});
    SaveByMenu(MENU_SAVE_OP_SETTINGS, "Save Op. Settings", Elsewhere() + "\\lower.qvs");
    ExpectScriptDone();
    EXPECT_EQ(FilesIn(Elsewhere()), std::set<std::string>{"lower.qvs"});
    DeleteFileA((Elsewhere() + "\\lower.qvs").c_str());

    std::vector<std::string> listed;
    auto click = [](int id) { return [id](HWND d) { ClickMiddle(GetDlgItem(d, id)); }; };
    ScriptDialogs({DialogStep("Printer Color Separations", click(IDC_PSEPS_SAVE), UpFor(300)),
                   DialogStep("Save Colorsep Settings",
                              [](HWND) {
                                  TypeText("plates");
                                  PressKey(VK_RETURN);
                              },
                              UpFor(300)),
                   DialogStep("Printer Color Separations", click(IDC_PSEPS_LOAD), UpFor(300)),
                   DialogStep("Load Colorsep Settings",
                              [&](HWND d) {
                                  listed = FileDialogListed(d);
                                  PressKey(VK_ESCAPE);
                              },
                              UpFor(400)),
                   DialogStep("Printer Color Separations", [](HWND) { PressKey(VK_ESCAPE); }, UpFor(300))});
    PostMessageA(FrameWindow, WM_COMMAND, MENU_PRINTER_PLATES, 0);
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(FilesIn(Elsewhere()), std::set<std::string>{"plates.CSP"});
    EXPECT_EQ(listed, std::vector<std::string>{"plates.CSP"});
    EXPECT_EQ(Contents(Wide(Elsewhere() + "\\plates.CSP")).substr(0, 8), "LVQVCSEP");
    DeleteFileA((Elsewhere() + "\\plates.CSP").c_str());
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
}

// The File menu a timer found open: its width on the screen, and closed.
LONG FileMenuWidth;

void CALLBACK MeasureOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    RECT r;
    GetWindowRect(popup, &r);
    FileMenuWidth = r.right - r.left;
    ShotWindow(popup, "recent_long_name");
    EndMenu();
}

// A picture whose name is 205 characters long, opened from the command line: Alt+F opens a
// File menu that stays narrow, its recent item showing the name's start and end with "..."
// between; the item opens the picture again.
TEST_F(SaveDialogsProgramTest, ALongRecentNameKeepsTheFileMenuNarrow)
{
    std::string name = std::string(201, 'n') + ".png", picture = Pictures() + "\\" + name;
    ASSERT_TRUE(CopyFileA((Pictures() + "\\c256.png").c_str(), picture.c_str(), FALSE));
    ASSERT_EQ(Start("\"" + picture + "\""), 1);
    ASSERT_EQ(ImageCount, 1);
    wchar_t item[MAX_PATH] = L"";
    GetMenuStringW(GetMenu(FrameWindow), MENU_RECENT_FIRST, item, MAX_PATH, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(item), L"&1  " + std::wstring(22, L'n') + L"..." + std::wstring(19, L'n') + L".png");
    FileMenuWidth = 0;
    SetTimer(nullptr, 0, 50, MeasureOpenMenu);
    SetForegroundWindow(FrameWindow);
    Chord({VK_MENU, 'F'});
    RunFor(800);
    EXPECT_GT(FileMenuWidth, 0);
    EXPECT_LT(FileMenuWidth, GetSystemMetrics(SM_CXSCREEN) / 3);
    SetForegroundWindow(FrameWindow);
    Chord({VK_MENU, 'F'});
    Keys({'1'});
    RunFor(500);
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(programrun::Pixels(ImageList[1]), programrun::Pixels(ImageList[0]));
    Stop();
    DeleteFileA(picture.c_str());
}

// A double click on the entry of that name in the file dialog's list, as a user opens a folder.
void DoubleClickListed(HWND dialog, const char* name)
{
    HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
    HWND list = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = name;
    int i = list ? (int)SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find) : -1;
    RECT r = {};
    r.left = LVIR_LABEL;
    if (i < 0 || !SendMessageA(list, LVM_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) return;
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &at);
    ClickScreen(at);
    ClickScreen(at);
}

// The wide text of the save dialog's name box.
std::wstring ProposedWide(HWND dialog)
{
    wchar_t text[MAX_PATH] = L"";
    GetDlgItemTextW(dialog, cmb13, text, MAX_PATH);
    return text;
}

// A picture saved under a Greek name, then File > Save Image as... into another folder: the
// dialog proposes the Greek name, not the short one the program opens the file by, and the
// file made there has that name. A time line saved as a name in Chinese, Greek and Cyrillic
// records that name in its header, and a project names both files by the names given and
// opens them again.
TEST_F(SaveDialogsProgramTest, ASavedWideNameIsProposedAndRecordedAsTheUserGaveIt)
{
    std::wstring greek = GreekName;
    std::wstring pictures = Wide(Pictures()), other = pictures + L"\\other";
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    ASSERT_NO_FATAL_FAILURE(SaveAsGreekInPictures());

    std::wstring proposed;
    ScriptDialogs({DialogStep("Save Image As...",
                              [&](HWND d) {
                                  proposed = ProposedWide(d);
                                  DoubleClickListed(d, "other");
                              },
                              UpFor(300)),
                   DialogStep("Save Image As...", [](HWND d) { ClickMiddle(GetDlgItem(d, IDOK)); },
                              [](HWND d) { return Lower(FileDialogAnswer(d, CDM_GETFOLDERPATH)).find("other") != std::string::npos; })});
    PostMessageA(FrameWindow, WM_COMMAND, 111, 0);
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(proposed, greek);
    EXPECT_EQ(NamesIn(other), std::set<std::wstring>{greek});
    wchar_t title[MAX_PATH] = L"";
    GetWindowTextW((HWND)ViewTable[0].Window, title, MAX_PATH);
    EXPECT_NE(std::wstring(title).find(greek), std::wstring::npos);

    std::wstring tml = L"\u6642\u9593 \u03a9 \u0434.tml", project = L"\u03c0\u03c1\u03bf.QVP";
    ScriptDialogs({TypeNameStep("Save Project", other + L"\\" + project),
                   TypeNameStep("Save TimeLine", other + L"\\" + tml)});
    SendMessageA(FrameWindow, WM_COMMAND, MENU_TIME_LINE, 0);
    // The time line's first action cell names the picture, as its cell editor leaves it.
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_ACT, TrackCellOf(TimeLineNewImageCell(ImageList[0]->FileName))), 0);
    PostMessageA(FrameWindow, WM_COMMAND, MENU_SAVE_PROJECT, 0);
    RunScript();
    ExpectScriptDone();
    auto utf8 = [](const std::wstring& text) {
        char out[4 * MAX_PATH] = "";
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
        return std::string(out);
    };
    std::string header = Contents(other + L"\\" + tml), lines = Contents(other + L"\\" + project);
    EXPECT_EQ(header.substr(0, header.find('\r')), "TIMELINE - " + utf8(tml));
    EXPECT_NE(lines.find("TARGET: \"" + utf8(other + L"\\" + greek) + "\"\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("TIMELINE: \"" + utf8(other + L"\\" + tml) + "\"\r\n"), std::string::npos) << lines;
    EXPECT_NE(header.find("\"" + utf8(other + L"\\" + greek) + "\""), std::string::npos) << header;
    if (TimeLineWindow) SendMessageA((HWND)TimeLineWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunFor(100);

    // Opened again, the project brings back the picture and the time line of those files.
    ScriptDialogs({TypeNameStep("Load Project", other + L"\\" + project)});
    PostMessageA(FrameWindow, WM_COMMAND, MENU_OPEN_PROJECT, 0);
    RunScript();
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 2);
    EXPECT_TRUE(NamesFile(ImageList[1]->FileName, other + L"\\" + greek)) << ImageList[1]->FileName;
    EXPECT_TRUE(NamesFile(TimeLineFileName, other + L"\\" + tml)) << TimeLineFileName;
    const ImageCellRecord* cell = TrackCellRecord<ImageCellRecord>(TimeLineCellAt(0, 0, TRACK_ACTION));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(NamesFile(cell->FileName, other + L"\\" + greek)) << cell->FileName;
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    if (TimeLineWindow) SendMessageA((HWND)TimeLineWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunFor(100);
    Stop();

    // A picture of a type the program only reads, opened by its short name: Ctrl+S proposes
    // its own name with the extension of the type it is saved in.
    std::wstring ppm = pictures + L"\\\u0395\u03bb.ppm";
    ASSERT_TRUE(WritePpmFixture(Pictures() + "\\plain.ppm", 40, 30, Ramp));
    ASSERT_TRUE(MoveFileExW((pictures + L"\\plain.ppm").c_str(), ppm.c_str(), 0));
    wchar_t shortName[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathNameW(ppm.c_str(), shortName, MAX_PATH), 0u);
    char opened[MAX_PATH] = "";
    WideCharToMultiByte(CP_ACP, 0, shortName, -1, opened, MAX_PATH, nullptr, nullptr);
    ASSERT_EQ(Start("\"" + std::string(opened) + "\""), 1);
    ScriptDialogs({DialogStep("Select Image to Save", [](HWND) { PressKey(VK_RETURN); }, UpFor(200)),
                   DialogStep("Save Image As...",
                              [&](HWND d) {
                                  proposed = ProposedWide(d);
                                  PressKey(VK_ESCAPE);
                              },
                              UpFor(300))});
    SetForegroundWindow(FrameWindow);
    Chord({VK_CONTROL, 'S'});
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(proposed, L"\u0395\u03bb.bmp");
    Stop();
    DeleteFileW(ppm.c_str());
    for (const std::wstring& left : NamesIn(other)) DeleteFileW((other + L"\\" + left).c_str());
    RemoveDirectoryW(other.c_str());
    DeleteFileW((pictures + L"\\" + greek).c_str());
}

// The same picture saved again through File > Save Image as... and a recent folder other than
// its own: the dialog starts there, where no file has the short name, and still proposes the
// Greek name, which Save then gives the file made there.
TEST_F(SaveDialogsProgramTest, ASavedWideNameIsProposedInARecentFolderToo)
{
    std::wstring greek = GreekName, pictures = Wide(Pictures()), other = pictures + L"\\recent";
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\""), 1);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    SaveByKeysWide(other + L"\\plain.png");
    ASSERT_NO_FATAL_FAILURE(SaveAsGreekInPictures());
    int entry = -1;
    for (int i = 0; i < RECENT_COUNT && entry < 0; i++)
        if (Lower(RecentFolders[i]) == Lower(Pictures() + "\\recent")) entry = i;
    ASSERT_GE(entry, 0);

    std::wstring proposed;
    ScriptDialogs({DialogStep("Save Image As...",
                              [&](HWND d) {
                                  proposed = ProposedWide(d);
                                  ClickMiddle(GetDlgItem(d, IDOK));
                              },
                              UpFor(300))});
    PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)(RECENT_SAVE_FIRST_ID + entry), 0);
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(proposed, greek);
    EXPECT_EQ(NamesIn(other), (std::set<std::wstring>{L"plain.png", greek}));
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    Stop();
    for (const std::wstring& left : NamesIn(other)) DeleteFileW((other + L"\\" + left).c_str());
    RemoveDirectoryW(other.c_str());
    DeleteFileW((pictures + L"\\" + greek).c_str());
}

// The rows of a list box, or of a combo box's list, as the control holds them.
std::vector<std::wstring> ListedWide(HWND control)
{
    wchar_t kind[16] = L"";
    GetClassNameW(control, kind, 16);
    bool combo = _wcsicmp(kind, L"ComboBox") == 0;
    std::vector<std::wstring> rows;
    int count = (int)SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (int k = 0; k < count; k++) {
        wchar_t text[600] = L"";
        SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)k, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

std::wstring ItemWide(HWND dialog, int id)
{
    wchar_t text[600] = L"";
    GetDlgItemTextW(dialog, id, text, 600);
    return text;
}

// Two pictures saved under a Greek and a Chinese name, which the program then keeps by their
// short names: every chooser of an open picture, Display Alpha View, Image Information, F4, the
// panels' picture lists, the time line's Use Loaded Image and the view's menu show the names
// given. F4's Name field left as it shows the name keeps the picture's own; a name the code
// page has no letters for is not taken there, and the field shows the name again.
TEST_F(SaveDialogsProgramTest, EveryChooserShowsTheNamesTheUserGave)
{
    const std::wstring pictures = Wide(Pictures());
    const std::wstring names[2] = {GreekName, L"\u56fe\u7247.png"};
    const std::vector<std::wstring> given = {names[0], names[1]};
    const std::vector<std::wstring> files = {pictures + L"\\" + names[0], pictures + L"\\" + names[1]};
    ASSERT_TRUE(programrun::WritePngFixture(Pictures() + "\\d256.png", 40, 30, Ramp));
    ASSERT_EQ(Start("\"" + Pictures() + "\\c256.png\" \"" + Pictures() + "\\d256.png\""), 1);
    ASSERT_EQ(ImageCount, 2);
    StrayDialogs notes({"Note !", "Note!", "Save Error"});
    // Each saved from its own view, the one Ctrl+S's choice starts on.
    for (int i = 1; i >= 0; i--) {
        ASSERT_EQ(ViewTable[i].Image, ImageList[i]);
        SendMessageA(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)ViewTable[i].Window, 0);
        RunFor(100);
        SaveByKeysWide(files[i]);
        ASSERT_TRUE(NamesFile(ImageList[i]->FileName, files[i])) << ImageList[i]->FileName;
        ASSERT_NE(strchr(ImageList[i]->Name, '~'), nullptr) << "kept by its short name";
    }
    const std::string kept = ImageList[0]->Name, keptFile = ImageList[0]->FileName;

    // The image choices, each started on the active picture, the Greek one.
    struct Choice {
        int Command;
        const char* Title;
    };
    const Choice choices[] = {{111, "Select Image to Save"},      {107, "Select Image to Clone"},
                              {706, "Select Image for View"},     {40208, "Select Image to Separate"},
                              {104, "Select Source Image"},       {705, "Image Information"}};
    for (const Choice& c : choices) {
        std::vector<std::wstring> rows;
        std::wstring name, path = L"-";
        ScriptDialogs({DialogStep(c.Title,
                                  [&](HWND d) {
                                      rows = ListedWide(GetDlgItem(d, IDC_CHOICE_LIST));
                                      name = ItemWide(d, IDC_CHOICE_NAME);
                                      if (c.Command == 705) path = ItemWide(d, IDC_CHOICE_PATH);
                                      ShotWindow(d, ("widechoice" + std::to_string(c.Command)).c_str());
                                      PressKey(VK_ESCAPE);
                                  },
                                  UpFor(ShotsWanted() ? 300 : 0))});
        PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Command, 0);
        RunScript();
        ExpectScriptDone();
        EXPECT_EQ(rows, given) << c.Title;
        EXPECT_EQ(name, names[0]) << c.Title;
        EXPECT_EQ(path, c.Command == 705 ? files[0] : L"-") << c.Title;
    }

    // The views' lists: Display Alpha View and Set Window Sizes.
    const std::vector<std::wstring> titles = {L"View - " + names[0] + L" (1:1)", L"View - " + names[1] + L" (1:1)"};
    for (int command : {709, 361}) {
        std::vector<std::wstring> rows;
        ScriptDialogs({DialogStep("",
                                  [&](HWND d) {
                                      rows = ListedWide(GetDlgItem(d, 388));
                                      ShotWindow(d, ("widechoice" + std::to_string(command)).c_str());
                                      PressKey(VK_ESCAPE);
                                  },
                                  UpFor(ShotsWanted() ? 300 : 0))});
        PostMessageA(FrameWindow, WM_COMMAND, (WPARAM)command, 0);
        RunScript();
        ExpectScriptDone();
        EXPECT_EQ(rows, titles) << command;
    }

    // F4: the list, the parent's list, the name and the path; the name field clicked into and
    // left, then OK. Then a name typed that the code page cannot carry, and left.
    std::vector<std::wstring> listed, parents;
    std::wstring name, path, after;
    ScriptDialogs({DialogStep("Change Image Information",
                              [&](HWND d) {
                                  listed = ListedWide(GetDlgItem(d, IDC_CHG_LIST));
                                  parents = ListedWide(GetDlgItem(d, IDC_CHG_PARENT));
                                  name = ItemWide(d, IDC_CHG_NAME);
                                  path = ItemWide(d, IDC_CHG_PATH);
                                  ShotWindow(d, "widechoicef4");
                                  ClickMiddle(GetDlgItem(d, IDC_CHG_NAME));
                                  PressKey(VK_TAB);
                                  ClickMiddle(GetDlgItem(d, IDOK));
                              },
                              UpFor(200)),
                   DialogStep("Change Image Information",
                              [&](HWND d) {
                                  SetFocus(GetDlgItem(d, IDC_CHG_NAME));
                                  SendDlgItemMessageW(d, IDC_CHG_NAME, EM_SETSEL, 0, -1);
                                  TypeUnicodeText(L"\u03a9\u03bc\u03ad\u03b3\u03b1.png");
                                  PressKey(VK_TAB);
                              },
                              UpFor(200)),
                   DialogStep("Change Image Information",
                              [&](HWND d) {
                                  after = ItemWide(d, IDC_CHG_NAME);
                                  ClickMiddle(GetDlgItem(d, IDOK));
                              },
                              UpFor(300))});
    for (int k = 0; k < 2; k++) {
        SetForegroundWindow(FrameWindow);
        Chord({VK_F4});
        RunFor(300);
    }
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(listed, given);
    EXPECT_EQ(parents, (std::vector<std::wstring>{L"<none>", names[0], names[1]}));
    EXPECT_EQ(name, names[0]);
    EXPECT_EQ(path, files[0]);
    EXPECT_EQ(after, names[0]);
    EXPECT_EQ(ImageList[0]->Name, kept);
    EXPECT_EQ(ImageList[0]->FileName, keptFile);
    wchar_t title[MAX_PATH] = L"";
    GetWindowTextW((HWND)ViewTable[0].Window, title, MAX_PATH);
    EXPECT_EQ(std::wstring(title), titles[0]);

    // The view's menu names its picture, and its name item puts that name on the clipboard, with
    // the short name the picture keeps as the plain text.
    for (int i = 0; i < 2; i++) {
        HWND view = (HWND)ViewTable[i].Window;
        wchar_t item[MAX_PATH] = L"";
        GetMenuStringW(GetSystemMenu(view, FALSE), 506, item, MAX_PATH, MF_BYCOMMAND);
        EXPECT_EQ(std::wstring(item), names[i]);
        SendMessageA(view, WM_SYSCOMMAND, 506, 0);
        std::wstring pasted;
        std::string plain;
        ASSERT_TRUE(OpenClipboard(nullptr));
        if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) pasted = (const wchar_t*)GlobalLock(wide), GlobalUnlock(wide);
        if (HANDLE text = GetClipboardData(CF_TEXT)) plain = (const char*)GlobalLock(text), GlobalUnlock(text);
        CloseClipboard();
        EXPECT_EQ(pasted, names[i]);
        EXPECT_EQ(plain, ImageList[i]->Name);
    }

    // The panels' lists: Tiler's source, Stroke's brush and Perspective's views.
    struct PanelList {
        int Op, Control;
        const std::vector<std::wstring>* Rows;
    };
    const PanelList lists[] = {{OP_TILER, 6500, &given}, {OP_STROKE, 1081, &given}, {OP_PERSPECTIVE, 388, &titles}};
    for (const PanelList& p : lists) {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)p.Op, 0);
        if (!OpPanelDialog) SendMessageA(FrameWindow, WM_COMMAND, IDM_SHOW_OP_CONTROLS, 0);
        RunFor(200);
        ASSERT_NE(OpPanelDialog, nullptr) << p.Op;
        EXPECT_EQ(ListedWide(GetDlgItem(OpPanelDialog, p.Control)), *p.Rows) << p.Op;
    }

    // Hold Square's aspect setting, from a right click in the Area Tools.
    ASSERT_NE(AreaToolsWindow, nullptr);
    InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its first paint
    UpdateWindow(AreaToolsWindow);
    int32_t square = SoftButtonRowOf(AreaToolsWindow, 9773);
    ASSERT_GE(square, 0);
    std::vector<std::wstring> aspect;
    ScriptDialogs({{"Aspect Constraint Setting", [&](HWND d) {
                        aspect = ListedWide(GetDlgItem(d, IDC_ASPECT_IMAGES));
                        PressKey(VK_ESCAPE);
                    }}});
    SendMessageA(AreaToolsWindow, WM_RBUTTONDOWN, MK_RBUTTON, SoftButtonMiddleParam(square));
    SendMessageA(AreaToolsWindow, WM_RBUTTONUP, 0, SoftButtonMiddleParam(square));
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(aspect, given);

    // The time line's action cell: Use Loaded Image lists the files, and the cell shows the one
    // chosen.
    SendMessageA(FrameWindow, WM_COMMAND, MENU_TIME_LINE, 0);
    ASSERT_NE(TimeLineWindow, nullptr);
    OpSettingsRecord* negative = NewOpSettingsRecord(OP_NEGATIVE, 0);
    ASSERT_NE(negative, nullptr);
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_OP, TrackCellOf(negative)), 0);
    std::vector<std::wstring> loaded;
    std::wstring cellFile;
    ScriptDialogs({{"Time Line Operation: Frame 1, Level 1", [](HWND d) { Command(d, 6031); }},
                   {"Time Line Action Image: Frame 1, Level 1", [](HWND d) { PostCommand(d, 6013); }},
                   {"Specify Loaded Image",
                    [&](HWND d) {
                        loaded = ListedWide(GetDlgItem(d, 6052));
                        SendDlgItemMessageA(d, 6052, LB_SETCURSEL, 1, 0);
                        Command(d, IDOK);
                    }},
                   {"Time Line Action Image: Frame 1, Level 1", [&](HWND d) {
                        cellFile = ItemWide(d, 6012);
                        Command(d, IDOK);
                    }}});
    POINT cell = {TimeLineLayout.LabelWidth + TimeLineCellWidth() / 2, TimeLineCellHeight() / 2};
    for (int k = 0; k < 2; k++) {
        SendMessageA((HWND)TimeLineWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        SendMessageA((HWND)TimeLineWindow, WM_LBUTTONUP, 0, MAKELPARAM(cell.x, cell.y));
    }
    RunScript();
    ExpectScriptDone();
    EXPECT_EQ(loaded, files);
    EXPECT_EQ(cellFile, files[1]);
    EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{});
    if (TimeLineWindow) SendMessageA((HWND)TimeLineWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunFor(100);
    Stop();
    for (const std::wstring& file : files) DeleteFileW(file.c_str());
    DeleteFileA((Pictures() + "\\d256.png").c_str());
}

}  // namespace
