// Wine tests of the "Trim diagnostics" dialog: the current level's button is checked when it
// opens, a click on a button sets that button's level, and OK, Cancel or the close box end it
// with 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "imagefiles/trim.h"
#include "imagefiles/win/trimdlg.h"
#include "qv_res.h"
#include "tests/win/threaddialog.h"

static const int TrimButtons[5] = {IDC_TRIM_RAW, IDC_TRIM_PREDICTED, IDC_TRIM_FOLDED, IDC_TRIM_DIAGNOSTICS,
                                   IDC_TRIM_NORMAL};
static int ClickButton;     // the radio button to click, 0 none
static WPARAM EndCommand;   // the command that ends the dialog; 0 closes it with WM_CLOSE
static int SeenChecked;     // the button found checked when the dialog opened
static std::string SeenCaption;

static void CALLBACK DriveTrimDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog("Trim diagnostics");
    if (!dialog) return;
    KillTimer(nullptr, timer);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    SeenCaption = caption;
    for (int id : TrimButtons)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) SeenChecked = id;
    if (ClickButton) SendMessageA(GetDlgItem(dialog, ClickButton), BM_CLICK, 0, 0);
    if (EndCommand) PostMessageA(dialog, WM_COMMAND, EndCommand, 0);
    else PostMessageA(dialog, WM_CLOSE, 0, 0);
}

TEST(TrimDialogTest, OpensOnTheCurrentLevelAndClicksSetTheirLevel)
{
    struct Case {
        int32_t Level;
        int Click;
        WPARAM End;
        int CheckedAtOpen;
        int32_t LevelAfter;
    } cases[] = {
        {0, 0, IDOK, IDC_TRIM_NORMAL, 0},
        {2, IDC_TRIM_RAW, IDOK, IDC_TRIM_FOLDED, 4},
        {4, IDC_TRIM_NORMAL, 0, IDC_TRIM_RAW, 0},
        {1, IDC_TRIM_PREDICTED, IDCANCEL, IDC_TRIM_DIAGNOSTICS, 3},
        {3, IDC_TRIM_DIAGNOSTICS, IDOK, IDC_TRIM_PREDICTED, 1},
    };
    for (const Case& c : cases) {
        TrimDiagnosticLevel = c.Level;
        ClickButton = c.Click;
        EndCommand = c.End;
        SeenChecked = 0;
        SetTimer(nullptr, 0, 50, DriveTrimDialog);
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "TrimDlg", nullptr, TrimDiagnosticsDlgProc, 0);
        EXPECT_EQ(result, 1) << c.Level;
        EXPECT_EQ(SeenCaption, "Trim diagnostics");
        EXPECT_EQ(SeenChecked, c.CheckedAtOpen) << c.Level;
        EXPECT_EQ(TrimDiagnosticLevel, c.LevelAfter) << c.Level;
    }
    TrimReset();
}
