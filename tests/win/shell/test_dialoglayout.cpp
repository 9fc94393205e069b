// The shell's dialog templates as the dialog manager lays them out: every label shows whole
// in its control and no control crosses the group box it sits in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/dialoglayout.h"

TEST(ShellDialogLayoutTest, LabelsFitTheirControlsAndGroups)
{
    // Preferences cut "Save Plug-in Settings (slow)", Quick Reference its longest line and
    // Display Information "Recommended display mode:" before they were widened.
    for (const char* name : {"PREFERENCES", "HELPLOC", "TODLOC", "MHELPLOC", "MIHELPLOC", "TIPOFTHEDAY", "MAKEBRU_DLG",
                             "ChangeDlg", "ColorsDlg", "AboutBox", "QuickDlg", "SaveImage", "NewView", "PrintImage",
                             "ImgInfo", "AskSaveit", "NewImage", "NewHF", "ResBox", "EjectDlg", "RateDlg", "WinSize",
                             "DispInfo", "JPEGQuality", "MethodDlg"})
        EXPECT_EQ(DialogLayoutFaults(name), std::vector<std::string>{}) << name;
}
