// Wine tests of the script console: PRINT lines and error reports appear as "Script Output"
// message boxes, whose texts are read back before OK is pressed. With QV_SHOT_DIR set, each
// box is also captured from the X display into that folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/host.h"
#include "services/win/msgdlg.h"
#include "scripting/script.h"
#include "services/win/appwin.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"
#include "shell/win/shellwin.h"

static std::vector<std::string> SeenBoxes;
static std::string ShotStem;     // the screenshot's name for the next box, empty: none

static std::string TempFolder(void)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

static void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindThreadDialog("Script Output");
    if (!box) return;
    char text[4096] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    SeenBoxes.push_back(text);
    const char* shots = getenv("QV_SHOT_DIR");
    if (shots && *shots && !ShotStem.empty()) {
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        UnixOutput(TempFolder(), std::string("import -window root '") + shots + "/" + ShotStem + ".png' && echo done");
        ShotStem.clear();
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

class WinScriptTest : public ::testing::Test {
protected:
    UINT_PTR Timer = 0;
    std::string Path;
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        ShellHostInstall();
        ScriptResetForTests();
        ScriptStatementBudget = 100000;
        SeenBoxes.clear();
        Path = TempFolder() + "wintest_script.lvs";
        Timer = SetTimer(nullptr, 0, 40, ReadAndClose);
    }
    void TearDown() override
    {
        KillTimer(nullptr, Timer);
        DeleteFileA(Path.c_str());
    }
    void Run(const char* program)
    {
        FILE* f = fopen(Path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(program, f);
        fclose(f);
        const char* vector[2] = {"qv", Path.c_str()};
        RunScript(2, vector);
    }
};

TEST_F(WinScriptTest, PrintLinesAppearAsScriptOutputBoxes)
{
    Run("10 PRINT \"first line\"\n20 PRINT 1 + 2; \"apples\"\n30 PRINT \"no box yet\";\n40 PRINT \" - now\"\n");
    ASSERT_EQ(SeenBoxes.size(), 3u);
    EXPECT_EQ(SeenBoxes[0], "first line");
    EXPECT_EQ(SeenBoxes[1], " 3apples");
    EXPECT_EQ(SeenBoxes[2], "no box yet - now");
}

TEST_F(WinScriptTest, PrintUsingTableAndErrorReport)
{
    ShotStem = "script-using-table";
    // blanks between fields are skipped; other characters of the format print as they stand
    Run("10 PRINT \"Item   |Qty|Price\"; \" \";\n"
        "20 FOR I = 1 TO 3\n"
        "30 READ N$, Q, P\n"
        "40 PRINT USING \"\\     \\|###|###.##\"; N$; Q; P;\n"
        "45 PRINT \" \";\n"
        "50 NEXT I\n"
        "55 PRINT\n"
        "60 DATA \"Brushes\", 12, 3.5, \"Paper\", 200, 0.25, \"Ink\", 7, 19.9\n");
    ASSERT_EQ(SeenBoxes.size(), 1u);
    EXPECT_EQ(SeenBoxes[0], "Item   |Qty|Price Brush|012|  3.50 Paper|200|  0.25 Ink|007| 19.90 ");
    SeenBoxes.clear();
    ShotStem = "script-error-report";
    Run("10 ON ERROR GOSUB 0\n20 A = 5\n30 PRINT A / 0\n");
    ASSERT_EQ(SeenBoxes.size(), 1u);
    EXPECT_EQ(SeenBoxes[0], "Error in line 30: Divide by zero");
}
