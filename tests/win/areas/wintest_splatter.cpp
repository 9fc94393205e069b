// Wine test of "Splatter Controls": the spin bars stop at their limits, a typed number is
// taken when the focus leaves its box (negative as 0), the shape radios and options set their
// settings, and Cancel puts all six back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/host.h"
#include "services/win/msgdlg.h"
#include "opframework/runsettings.h"
#include "areas/win/areawin.h"
#include "services/win/appwin.h"
#include "tests/win/dialogdriver.h"

namespace {

std::string Text(HWND dialog, int id)
{
    char text[40] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Spin(HWND dialog, int id, int code)
{
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(code, 0), (LPARAM)GetDlgItem(dialog, id));
}

void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void Defaults(void)
{
    SplatterNumber = 1, SplatterSeed = 999999, SplatterSizing = 100000;
    SplatterRects = 0, SplatterHoldSquare = 1, SplatterInFromEdge = 0;
}

}  // namespace

TEST(WinSplatterTest, LimitsTypedNumbersAndCancel)
{
    AppInstance = GetModuleHandleA(nullptr);
    FrameWindow = nullptr;
    Defaults();
    std::string number, seed, sizing, typed;
    bool ellipses = false;
    WhenShown("Splatter Controls", [&](HWND dialog) {
        ellipses = IsDlgButtonChecked(dialog, 6032) == BST_CHECKED;
        Spin(dialog, 6013, SB_LINEDOWN);   // already at 1
        Spin(dialog, 6023, SB_LINEUP);     // already at 999999
        Spin(dialog, 6046, SB_LINEUP);     // already at 100000
        number = Text(dialog, 6012), seed = Text(dialog, 6022), sizing = Text(dialog, 6044);
        Spin(dialog, 6013, SB_LINEUP);
        // A typed seed is read once the focus moves on.
        SetFocus(GetDlgItem(dialog, 6022));
        Click(dialog, 6022);
        SetDlgItemTextA(dialog, 6022, "-12");
        SetFocus(GetDlgItem(dialog, 6044));
        Click(dialog, 6044);
        SetDlgItemTextA(dialog, 6044, "250");
        CheckDlgButton(dialog, 6031, BST_CHECKED);
        Click(dialog, 6031);
        CheckDlgButton(dialog, 6062, BST_CHECKED);
        Click(dialog, 6062);
        SetFocus(GetDlgItem(dialog, IDOK));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunModalDialog(SplatterDlgProc, "SplatterDlg"), 1);
    EXPECT_TRUE(ellipses);
    EXPECT_EQ(number, "1");
    EXPECT_EQ(seed, "999999");
    EXPECT_EQ(sizing, "100000");
    EXPECT_EQ(SplatterNumber, 2);
    EXPECT_EQ(SplatterSeed, 0);
    EXPECT_EQ(SplatterSizing, 250);
    EXPECT_EQ(SplatterRects, 1);
    EXPECT_EQ(SplatterInFromEdge, 1);
    EXPECT_EQ(SplatterHoldSquare, 1);
    // Cancel and the close box put the six back.
    for (int closeBox : {0, 1}) {
        WhenShown("Splatter Controls", [closeBox](HWND dialog) {
            Spin(dialog, 6013, SB_LINEUP);
            CheckDlgButton(dialog, 6052, BST_UNCHECKED);
            Click(dialog, 6052);
            CheckDlgButton(dialog, 6032, BST_CHECKED);
            Click(dialog, 6032);
            if (closeBox) SendMessageA(dialog, WM_CLOSE, 0, 0);
            else Click(dialog, 9490);
        });
        EXPECT_EQ(RunModalDialog(SplatterDlgProc, "SplatterDlg"), 0);
        EXPECT_EQ(SplatterNumber, 2);
        EXPECT_EQ(SplatterHoldSquare, 1);
        EXPECT_EQ(SplatterRects, 1);
    }
}
