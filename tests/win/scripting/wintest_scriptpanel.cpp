// The Script panel, the function-key scripts' dialog and the Quick Edit editor under Wine:
// the panel follows its edits and edits the script, Cancel in the key dialog puts every slot
// back, the editor's size limits and empty saves, and in the running program a script run from
// the panel is one Undo away, Shift+F3 runs slot 3 on the view and Immediate Painting refuses,
// a mathematical fault is said with its line from either door; a scripted picture is captured
// with the panel and the editor open (under QV_SHOT_DIR).
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "scripting/quickedit.h"
#include "scripting/scriptops.h"
#include "display/displaysettings.h"
#include "scripting/scriptsettings.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "services/win/appwin.h"
#include "scripting/win/quickedit.h"
#include "scripting/win/scriptwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/paneldriver.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

std::string TempFolder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::string ReadText(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "(none)";
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    fclose(f);
    return text;
}

std::string Lines(size_t bytes)
{
    std::string line = "10 PRINT 1\r\n", text;
    for (size_t i = 0; i < bytes; i++) text += line[i % line.size()];
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    char text[600] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class ScriptPanelWinTest : public ::testing::Test {
protected:
    std::string Folder;
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        SeenBox = SeenBoxTexts{};
        Folder = TempFolder("qvscriptpanel");
        snprintf(ScriptFolder, sizeof ScriptFolder, "%s", Folder.c_str());
        snprintf(ScriptName, sizeof ScriptName, "%s", "first.lvs");
    }
    void TearDown() override
    {
        RemoveFolder(Folder);
    }
};

TEST_F(ScriptPanelWinTest, ThePanelShowsAndFollowsItsEditsAndEditsTheScript)
{
    WriteText(Folder + "\\first.lvs", "10 PRINT 1\r\n");
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;   // the panel stays while the editor runs
    HWND dialog = Open("SCRIPTDLG", {ScriptPanelInit, ScriptPanelCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ItemText(dialog, 10102), "first.lvs");
    EXPECT_EQ(ItemText(dialog, 10104), Folder);

    // Typed text reaches the script's name and folder, cut at 519 characters.
    Type(dialog, 10102, "second.lvs");
    EXPECT_STREQ(ScriptName, "second.lvs");
    std::string longFolder(600, 'f');
    Type(dialog, 10104, longFolder.c_str());
    EXPECT_EQ(std::string(ScriptFolder), longFolder.substr(0, 519));
    Type(dialog, 10104, Folder.c_str());
    Type(dialog, 10102, "first.lvs");

    // Edit: the script's text in the editor; Save and Exit writes the edited text.
    std::string shown;
    LOGFONTA asked = {};
    TEXTMETRICA got = {};
    WhenShown("Quick Edit", [&](HWND editor) {
        shown = ItemText(editor, 10102);
        HFONT font = (HFONT)SendDlgItemMessageA(editor, 10102, WM_GETFONT, 0, 0);
        GetObjectA(font, sizeof asked, &asked);
        HDC dc = GetDC(editor);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetricsA(dc, &got);
        SelectObject(dc, old);
        ReleaseDC(editor, dc);
        SetDlgItemTextA(editor, 10102, "10 PRINT 2\r\n");
        SendMessageA(editor, WM_COMMAND, 4, 0);
    });
    Click(dialog, 1035);
    EXPECT_EQ(shown, "10 PRINT 1\r\n");
    EXPECT_EQ(ReadText(Folder + "\\first.lvs"), "10 PRINT 2\r\n");
    // The editor's font is Courier or, where it is missing, another monospace face (the
    // metric's "variable pitch" bit is clear for a fixed-pitch font).
    EXPECT_STREQ(asked.lfFaceName, "Courier");
    EXPECT_EQ(asked.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_LT(asked.lfHeight, 0);
    EXPECT_EQ(got.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);

    // New: the name is emptied (also in the panel) and the editor starts empty; saving the
    // empty text says so and writes nothing; leaving without saving keeps the old file.
    WhenShown("Quick Edit", [&](HWND editor) {
        shown = ItemText(editor, 10102);
        WhenShown("Edit Error", TakeBox);
        SendMessageA(editor, WM_COMMAND, 3, 0);
        SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    });
    CurrentOpId = 3124;
    Click(dialog, 1036);
    CurrentOpId = 0;
    EXPECT_EQ(shown, "");
    EXPECT_STREQ(ScriptName, "");
    EXPECT_EQ(ItemText(dialog, 10102), "");
    EXPECT_EQ(SeenBox.Caption, "Edit Error");
    EXPECT_EQ(SeenBox.Text, "Script contains no information");
    EXPECT_EQ(ReadText(Folder + "\\first.lvs"), "10 PRINT 2\r\n");
    Close(dialog);
}

TEST_F(ScriptPanelWinTest, TheEditorRefusesSixtyFourThousandBytesAndSaysWhenAPasteIsCut)
{
    snprintf(ScriptName, sizeof ScriptName, "%s", "big.lvs");
    const struct {
        size_t Bytes;
        bool Opens;
    } cases[] = {{64000, false}, {63999, true}};
    for (const auto& c : cases) {
        WriteText(Folder + "\\big.lvs", Lines(c.Bytes));
        SeenBox = SeenBoxTexts{};
        size_t shown = 0;
        WhenShown(c.Opens ? "Quick Edit" : "Edit Error", [&](HWND window) {
            if (!c.Opens) return TakeBox(window);
            shown = (size_t)GetWindowTextLengthA(GetDlgItem(window, 10102));
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        QuickEditLoadScript(1);
        EXPECT_EQ(shown, c.Opens ? c.Bytes : 0) << c.Bytes;
        EXPECT_EQ(SeenBox.Text, c.Opens ? "" : "Script larger than 64k!") << c.Bytes;
    }

    // A paste past 65000 characters is cut at the limit, and the editor says so.
    size_t kept = 0;
    WhenShown("Quick Edit", [&](HWND editor) {
        std::string paste = Lines(2000);
        SendDlgItemMessageA(editor, 10102, EM_SETSEL, (WPARAM)-1, -1);
        WhenShown("Edit Error", TakeBox);
        SendDlgItemMessageA(editor, 10102, EM_REPLACESEL, TRUE, (LPARAM)paste.c_str());
        kept = (size_t)GetWindowTextLengthA(GetDlgItem(editor, 10102));
        SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    });
    SeenBox = SeenBoxTexts{};
    QuickEditLoadScript(1);
    EXPECT_EQ(kept, 65000u);
    EXPECT_EQ(SeenBox.Text, "The editor holds at most 65000 characters: the rest of the inserted text was left out.");
    EXPECT_EQ(ReadText(Folder + "\\big.lvs"), Lines(63999));
}

TEST_F(ScriptPanelWinTest, SaveOnANewTextAsksForANameAndCancellingKeepsTheText)
{
    std::string kept;
    bool asked = false;
    WhenShown("Quick Edit", [&](HWND editor) {
        SetDlgItemTextA(editor, 10102, "10 PRINT 3\r\n");
        WhenShown("Save Script File", [&](HWND save) {
            asked = true;
            PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(editor, WM_COMMAND, 3, 0);
        kept = ItemText(editor, 10102);
        SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    });
    QuickEditLoadScript(0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(kept, "10 PRINT 3\r\n");
    EXPECT_STREQ(ScriptName, "");
}

// Save and Exit or the close box on an empty text: the message, then the editor closes; on a
// text that cannot be saved: the message, and the editor stays with the text.
TEST_F(ScriptPanelWinTest, AnEmptyTextClosesTheEditorAFailedSaveKeepsIt)
{
    const struct {
        const char* Text;
        const char* Name;
        UINT Message;
        WPARAM Command;
        const char* Box;
        bool Closes;
    } cases[] = {
        {"", "first.lvs", WM_COMMAND, 4, "Script contains no information", true},
        {"", "first.lvs", WM_CLOSE, 0, "Script contains no information", true},
        {"10 PRINT 4\r\n", "no\\such\\folder.lvs", WM_COMMAND, 4, "Cannot open file for write!", false},
        {"10 PRINT 4\r\n", "no\\such\\folder.lvs", WM_CLOSE, 0, "Cannot open file for write!", false},
    };
    for (const auto& c : cases) {
        WriteText(Folder + "\\first.lvs", "10 PRINT 0\r\n");
        snprintf(ScriptName, sizeof ScriptName, "%s", "first.lvs");
        SeenBox = SeenBoxTexts{};
        bool open = false;
        std::string kept;
        WhenShown("Quick Edit", [&](HWND editor) {
            snprintf(ScriptName, sizeof ScriptName, "%s", c.Name);
            SetDlgItemTextA(editor, 10102, c.Text);
            WhenShown("Edit Error", TakeBox);
            SendMessageA(editor, c.Message, c.Command, 0);
            // a dialog that ended is hidden at once and destroyed when its loop returns
            open = IsWindowVisible(editor) != 0;
            kept = ItemText(editor, 10102);
            if (open) SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
        });
        QuickEditLoadScript(1);
        EXPECT_EQ(SeenBox.Caption, "Edit Error") << c.Box;
        EXPECT_EQ(SeenBox.Text, c.Box);
        EXPECT_EQ(open, !c.Closes) << c.Box;
        EXPECT_EQ(kept, c.Text) << c.Box;
        EXPECT_EQ(ReadText(Folder + "\\first.lvs"), "10 PRINT 0\r\n") << c.Box;
    }
}

TEST_F(ScriptPanelWinTest, APluginTextFileThatCannotBeOpenedIsSaid)
{
    char folder[520], name[520];
    snprintf(folder, sizeof folder, "%s", Folder.c_str());
    snprintf(name, sizeof name, "%s", "missing.txt");
    WhenShown("Edit Error", TakeBox);
    EXPECT_EQ(EditPluginTextFile(folder, name, sizeof folder), 1);
    EXPECT_EQ(SeenBox.Text, "Could not open file");
    EXPECT_STREQ(name, "missing.txt");
}

TEST_F(ScriptPanelWinTest, CancelInTheKeyDialogRestoresEverySlotAndClosingKeepsTheTyping)
{
    for (int k = 0; k < FUNCTION_KEY_SLOTS; k++) {
        snprintf(FunctionKeyScripts[k], QV_MAX_PATH, "key%d.lvs", k + 1);
        snprintf(FunctionKeyFolders[k], QV_MAX_PATH, "C:\\keys%d", k + 1);
    }
    std::vector<std::string> shown;
    WhenShown("Shifted Function Key Scripts", [&](HWND dialog) {
        for (int id = 10102; id <= 10119; id++) shown.push_back(ItemText(dialog, id));
        for (int id = 10102; id <= 10119; id += 3) SetDlgItemTextA(dialog, id, "typed");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    OpenFunctionKeysDialog();
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown[0], "C:\\keys1");
    EXPECT_EQ(shown[1], "key1.lvs");
    EXPECT_EQ(shown[17], "key9.lvs");
    for (int k = 0; k < FUNCTION_KEY_SLOTS; k++) {
        EXPECT_EQ(std::string(FunctionKeyScripts[k]), "key" + std::to_string(k + 1) + ".lvs");
        EXPECT_EQ(std::string(FunctionKeyFolders[k]), "C:\\keys" + std::to_string(k + 1));
    }

    // Closing the window keeps what was typed; a slot takes at most 255 characters.
    std::string longName(300, 'n');
    WhenShown("Shifted Function Key Scripts", [&](HWND dialog) {
        SetDlgItemTextA(dialog, 10106, "C:\\typed");
        SetDlgItemTextA(dialog, 10107, longName.c_str());
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    OpenFunctionKeysDialog();
    EXPECT_STREQ(FunctionKeyFolders[2], "C:\\typed");
    EXPECT_EQ(std::string(FunctionKeyScripts[2]), longName.substr(0, 255));
    EXPECT_STREQ(FunctionKeyScripts[9], "key10.lvs");

    // Edit F3 opens the slot's script; the Script panel's own script stays.
    snprintf(FunctionKeyFolders[2], QV_MAX_PATH, "%s", Folder.c_str());
    snprintf(FunctionKeyScripts[2], QV_MAX_PATH, "%s", "slot.lvs");
    WriteText(Folder + "\\slot.lvs", "10 PRINT 4\r\n");
    std::string edited;
    WhenShown("Shifted Function Key Scripts", [&](HWND dialog) {
        WhenShown("Quick Edit", [&](HWND editor) {
            edited = ItemText(editor, 10102);
            SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(dialog, WM_COMMAND, 1040, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    OpenFunctionKeysDialog();
    EXPECT_EQ(edited, "10 PRINT 4\r\n");
    EXPECT_STREQ(ScriptName, "first.lvs");
    EXPECT_EQ(std::string(ScriptFolder), Folder);
}

// ---- In the running program ----

const int32_t Width = 40, Height = 30;

FixtureRgb Gradient(int32_t x, int32_t y)
{
    return {(uint8_t)(100 + x), (uint8_t)(50 + y), 200};
}

std::vector<std::string> Notes;

// Channel c of pixel (x, y), read with the image locked.
int Channel(ImageRecord* image, int32_t x, int32_t y, int c)
{
    std::string pixels = programrun::Pixels(image);
    return pixels.empty() ? -1 : (uint8_t)pixels[((size_t)y * Width + x) * 4 + c];
}

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// The program started on a PNG in the suite's folder, with the keys faked and the boxes
// recorded into Notes; the teardown ends it.
class ScriptProgramWinTest : public ::testing::Test {
protected:
    std::string Folder;
    HWND View = nullptr;
    ImageRecord* Image = nullptr;
    std::string Original;
    decltype(Host.KeyDown) KeptKeyDown = nullptr;
    decltype(Host.MessageBox) KeptBox = nullptr;
    bool Began = false, Started = false;
    void Begin(const char* suite)
    {
        ASSERT_TRUE(programrun::StartSuite(suite));
        Began = true;
        Folder = programrun::SettingsFolder();
    }
    void Launch(const std::string& png)
    {
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        Started = true;
        KeptKeyDown = Host.KeyDown;
        KeptBox = Host.MessageBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Notes.clear();
        programrun::Pump();
        ASSERT_EQ(ViewCount, 1);
        View = (HWND)ViewTable[0].Window;
        Image = ViewTable[0].Image;
        Original = programrun::Pixels(Image);
        WorkMethod = 1;
    }
    // The Script operation with the folder's script typed into its panel.
    void ChooseScript(const char* name)
    {
        SendMessageA(FrameWindow, WM_COMMAND, 3124, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, 3124);
        if (!OpPanelDialog) OpenOpPanel(0, 3124);
        ASSERT_NE(OpPanelDialog, nullptr);
        Type(OpPanelDialog, 10104, Folder.c_str());
        Type(OpPanelDialog, 10102, name);
    }
    void TearDown() override
    {
        if (Started) {
            Host.KeyDown = KeptKeyDown;
            Host.MessageBox = KeptBox;
            if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
            FrameWindow = nullptr;
            LogClose();
            ViewTablesReset();
            UndoReset();
            SettingsReset();
        }
        if (Began) programrun::EndSuite();
    }
};

TEST_F(ScriptProgramWinTest, APanelScriptIsOneUndoAwayAndShiftF3RunsSlotThree)
{
    ASSERT_NO_FATAL_FAILURE(Begin("qvscriptrun"));
    const std::string png = Folder + "\\photo.png";
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Gradient));
    WriteText(Folder + "\\panel.lvs", "10 X = PUTRED(0, 0, 1)\n20 X = PUTRED(5, 4, 7)\n");
    WriteText(Folder + "\\key.lvs", "10 X = PUTRED(1, 1, 9)\n");
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    const int shift = 1 << HOSTKEY_SHIFT, ctrl = 1 << HOSTKEY_CTRL;

    // The Script operation, its script typed into its panel, run with Ctrl+E.
    ASSERT_NO_FATAL_FAILURE(ChooseScript("panel.lvs"));
    programrun::Key(View, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Channel(Image, 0, 0, 0), 1);
    EXPECT_EQ(Channel(Image, 5, 4, 0), 7);
    EXPECT_EQ(Channel(Image, 5, 4, 1), 54);
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(programrun::Pixels(Image), Original);

    // Shift+F3 runs slot 3 on the view; the panel's script stays.
    snprintf(FunctionKeyFolders[2], QV_MAX_PATH, "%s", Folder.c_str());
    snprintf(FunctionKeyScripts[2], QV_MAX_PATH, "%s", "key.lvs");
    programrun::Key(View, VK_F3, shift);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Channel(Image, 1, 1, 0), 9);
    EXPECT_STREQ(ScriptName, "panel.lvs");
    EXPECT_EQ(ItemText(OpPanelDialog, 10102), "panel.lvs");
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(programrun::Pixels(Image), Original);

    // "FKey Shift Reverse": plain F5 is slot 5's key, and with no script there it says so.
    PreferenceTable[PREF_FKEY_SHIFT_REVERSE].Value = 1;
    FunctionKeyScripts[4][0] = 0;
    programrun::Key(View, VK_F5, 0);
    PreferenceTable[PREF_FKEY_SHIFT_REVERSE].Value = 0;
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Script Engine Error: No script is assigned to the function key F5.\r\n"
                        "The Shifted Function Key Scripts dialog assigns one.");
    EXPECT_EQ(programrun::Pixels(Image), Original);
    Notes.clear();

    // Immediate Painting: the key refuses with the box and changes nothing.
    WorkMethod = 0;
    programrun::Key(View, VK_F3, shift);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Script Engine Error: You must be in \"Draw First\" mode so that you are able to create\r\n"
                        "an active selection before you invoke a function-key script.");
    EXPECT_EQ(programrun::Pixels(Image), Original);
}

// A mathematical fault ends the run as the other script errors do, with a box naming its line
// and the system's description of the fault, whether the script runs from the panel or from a
// function key; the line after it never runs.
TEST_F(ScriptProgramWinTest, AMathematicalFaultIsSaidWithItsLine)
{
    ASSERT_NO_FATAL_FAILURE(Begin("qvscriptmath"));
    const std::string png = Folder + "\\photo.png";
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Gradient));
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    struct Case {
        const char* Line;
        bool FromKey;   // Shift+F3, else the panel and Ctrl+E
        int Fault;
    } cases[] = {
        {"10 A = SQR(-1)", false, EDOM},
        {"10 A = (-1)^0.5", true, EDOM},
        {"10 A = (-1)^0.5", false, EDOM},
        {"10 A = 0^-1", true, ERANGE},
    };
    for (const Case& c : cases) {
        const std::string name = c.FromKey ? "key.lvs" : "panel.lvs";
        WriteText(Folder + "\\" + name, std::string(c.Line) + "\n20 X = PUTRED(0, 0, 1)\n");
        Notes.clear();
        if (c.FromKey) {
            snprintf(FunctionKeyFolders[2], QV_MAX_PATH, "%s", Folder.c_str());
            snprintf(FunctionKeyScripts[2], QV_MAX_PATH, "%s", name.c_str());
            programrun::Key(View, VK_F3, 1 << HOSTKEY_SHIFT);
        } else {
            ASSERT_NO_FATAL_FAILURE(ChooseScript(name.c_str()));
            programrun::Key(View, 'E', 1 << HOSTKEY_CTRL);
        }
        EXPECT_EQ(Notes.size(), 1u) << c.Line;
        if (Notes.size() == 1) {
            EXPECT_EQ(Notes[0], std::string("Script Output: Error in line 10: ") + strerror(c.Fault)) << c.Line;
        }
        EXPECT_EQ(programrun::Pixels(Image), Original) << c.Line;
    }
}

// A scripted picture (blurred, a text selection, the blurred copy subtracted inside the letters)
// is one Undo away; the Script panel and Quick Edit on its script are shown over it.
TEST_F(ScriptProgramWinTest, AScriptedPictureWithThePanelAndTheEditorOpen)
{
    ASSERT_NO_FATAL_FAILURE(Begin("qvscriptshot"));
    const std::string png = Folder + "\\sky.png";
    const int32_t w = 360, h = 200;
    ASSERT_TRUE(programrun::WritePngFixture(png, w, h, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(60 + x / 2), (uint8_t)(120 + y / 2), (uint8_t)(255 - y / 4)};
    }));
    const std::string script = "10 X = BLUR(30)\r\n20 PUSHIMAGE\r\n"
                               "30 R = TEXTSEL(\"Q/v\", \"Liberation Sans\", 110, 700, 30, 150, 1, 1, 0, 0, 0)\r\n"
                               "40 X = CALCULATE(\"subtract\", 100, 0, 0, 0, 1, 1, 1, 1, 0)\r\n50 PRINT R\r\n";
    WriteText(Folder + "\\shot.lvs", script);
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;   // the panel stays while the editor runs
    ASSERT_NO_FATAL_FAILURE(ChooseScript("shot.lvs"));
    programrun::Key(View, 'E', 1 << HOSTKEY_CTRL);
    // The only box is the PRINT of TEXTSEL's rightmost selected column.
    ASSERT_EQ(Notes.size(), 1u);
    const int right = atoi(Notes[0].c_str() + Notes[0].find(':') + 1);
    EXPECT_GT(right, 150) << Notes[0];
    EXPECT_LT(right, w);
    // The letters are black (blurred minus blurred), nothing right of them is.
    const std::string after = programrun::Pixels(Image);
    int black = 0, blackBeyond = 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* p = (const uint8_t*)after.data() + ((size_t)y * w + x) * 4;
            if (p[0] || p[1] || p[2]) continue;
            black++;
            blackBeyond += x > right;
        }
    EXPECT_GT(black, 2000);
    EXPECT_EQ(blackBeyond, 0);

    std::string edited;
    WhenShown("Quick Edit", [&](HWND editor) {
        edited = ItemText(editor, 10102);
        // the panel and the editor beside the picture
        SetWindowPos(OpPanelDialog, nullptr, 560, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(editor, nullptr, 560, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShotOfDisplay("script-panel-quickedit", FrameWindow);
        SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    });
    Click(OpPanelDialog, 1035);
    EXPECT_EQ(edited, script);
    programrun::Key(View, 'U', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(programrun::Pixels(Image), Original);
}

}   // namespace
