// Transition's panel and its Quick Edit editor under Wine: the time field's corrections, a
// save that cannot be written (the box, and the editor stays open with the text), and a
// control file too large to edit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ops/geometry/geometryops.h"
#include "ops/geometry/transitiontime.h"
#include "scripting/win/quickedit.h"
#include "services/opids.h"
#include "services/win/appwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/paneldriver.h"

namespace {

// GetTempPathA ends its result with a backslash, so the name is appended directly. The result of
// CreateDirectoryA is ignored, so a folder left by an earlier run is used again.
std::string Folder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void WriteFile(const std::string& path, size_t bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string line = "line 0 0 1 1\r\n";
    for (size_t i = 0; i < bytes; i++) fputc(line[i % line.size()], f);
    fclose(f);
}

class TransitionWinTest : public ::testing::Test {
protected:
    // The panel and the editor work on program globals, so values set by one test would otherwise
    // reach the next.
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        SeenBox = SeenBoxTexts{};
        TransitionTime = 0.5f, TransitionPriority = 0, ScaleToTransition = 0;
    }
};

TEST_F(TransitionWinTest, TheTimeFieldHoldsNegativesAtZeroAndTrimsZeros)
{
    // Set before the dialog opens, so that its init has to check button 1061 from the global; the
    // click on 1059 then has a value to change back to 0.
    TransitionPriority = 2;
    HWND dialog = Open("TRGENDLG", {TransitionDialogInit, TransitionCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10103), "0.5");
    EXPECT_TRUE(Checked(dialog, 1061));
    // The order matters: "abc" is not a number and must leave the 0.25 of the case before it.
    const struct {
        const char* Typed;
        float Time;
        const char* Shown;
    } cases[] = {{"-0.3", 0.0f, "0.0"}, {"1.5", 1.5f, "1.5"}, {"0.250000", 0.25f, "0.25"}, {"abc", 0.25f, "0.25"}};
    for (const auto& c : cases) {
        Type(dialog, 10103, c.Typed);
        // Exact comparison works because 0, 1.5 and 0.25 have exact float values.
        EXPECT_EQ(TransitionTime, c.Time) << c.Typed;
        EXPECT_EQ(Text(dialog, 10103), c.Shown) << c.Typed;
    }
    Click(dialog, 1059);
    EXPECT_EQ(TransitionPriority, 0);
    Click(dialog, 1047);
    EXPECT_EQ(ScaleToTransition, 1.0f);
    SetDlgItemTextA(dialog, 10102, "wipe.tcf");
    SetDlgItemTextA(dialog, 10104, "C:\\transitions");
    EXPECT_STREQ(TransitionFileName, "wipe.tcf");
    EXPECT_STREQ(TransitionFolder, "C:\\transitions");
    Close(dialog);
}

TEST_F(TransitionWinTest, ASaveThatCannotBeWrittenShowsTheBoxAndStaysOpen)
{
    std::string folder = Folder("qvtransitionedit");
    std::string path = folder + "\\wipe.tcf";
    WriteFile(path, 200);
    snprintf(TransitionFolder, sizeof TransitionFolder, "%s", folder.c_str());
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s", "wipe.tcf");
    bool stayedOpen = false;
    std::string kept;
    // Armed before QuickEditPanelFile, which runs the editor to its end before the checks below
    // read the captured locals.
    WhenShown("Quick Edit", [&](HWND editor) {
        // The folder goes away under the editor: the save cannot make its file.
        DeleteFileA(path.c_str());
        // RemoveDirectoryA takes only an empty folder, so the file has to go first.
        RemoveDirectoryA(folder.c_str());
        SetDlgItemTextA(editor, 10102, "line 0 0 1 1\r\n");
        // Armed before the save, because SendMessageA returns only once the command is handled,
        // box included.
        WhenShown("Edit Error", TakeBox);
        SendMessageA(editor, WM_COMMAND, 4, 0);   // Save and Exit
        stayedOpen = IsWindow(editor) && IsWindowVisible(editor);
        char text[64] = "";
        GetDlgItemTextA(editor, 10102, text, sizeof text);
        kept = text;
        // Cancel ends the editor, so its state and text are read before this.
        SendMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    });
    QuickEditPanelFile(OP_TRANSITION, 1);
    EXPECT_EQ(SeenBox.Caption, "Edit Error");
    EXPECT_EQ(SeenBox.Text, "Cannot open file for write!");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, "line 0 0 1 1\r\n");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // Written through to a folder that exists: the editor ends and the file holds the text.
    CreateDirectoryA(folder.c_str(), nullptr);
    // The 20 old bytes outnumber the 13 saved ones, so a save that failed to truncate the file
    // would leave a tail and fail the comparison.
    WriteFile(path, 20);
    WhenShown("Quick Edit", [&](HWND editor) {
        SetDlgItemTextA(editor, 10102, "xscales 0 1\r\n");
        SendMessageA(editor, WM_COMMAND, 4, 0);
    });
    QuickEditPanelFile(OP_TRANSITION, 1);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[64] = "";
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    EXPECT_EQ(std::string(text, n), "xscales 0 1\r\n");
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(TransitionWinTest, SixtyFourThousandBytesAreRefused)
{
    std::string folder = Folder("qvtransitionbig");
    snprintf(TransitionFolder, sizeof TransitionFolder, "%s", folder.c_str());
    snprintf(TransitionFileName, sizeof TransitionFileName, "%s", "big.tcf");
    // The two sizes sit on either side of the limit, which is 64000 bytes and not 65536.
    const struct {
        size_t Bytes;
        bool Opens;
    } cases[] = {{64000, false}, {63999, true}};
    for (const auto& c : cases) {
        WriteFile(folder + "\\big.tcf", c.Bytes);
        // The refused case runs first; its box text would otherwise still be there when the 63999
        // case expects none.
        SeenBox = SeenBoxTexts{};
        bool opened = false;
        size_t shown = 0;
        WhenShown(c.Opens ? "Quick Edit" : "Edit Error", [&](HWND window) {
            if (!c.Opens) return TakeBox(window);
            opened = true;
            // A length equal to the file's size shows that the edit control took the text uncut.
            shown = (size_t)GetWindowTextLengthA(GetDlgItem(window, 10102));
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        QuickEditPanelFile(OP_TRANSITION, 1);
        EXPECT_EQ(opened, c.Opens) << c.Bytes;
        EXPECT_EQ(shown, c.Opens ? c.Bytes : 0) << c.Bytes;
        EXPECT_EQ(SeenBox.Text, c.Opens ? "" : "File larger than 64k!") << c.Bytes;
    }
    DeleteFileA((folder + "\\big.tcf").c_str());
    RemoveDirectoryA(folder.c_str());
}

}   // namespace
