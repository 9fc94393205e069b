// The area option dialogs driven as a user would: Roundness (typed values held to 0..100,
// Cancel restoring), Transparency Controls (the four presets, a typed level held to its
// range) and the numeric rectangle (Track moving the far edge, OK and Cancel).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "core/win/msgdlg.h"
#include "display/colorutil.h"
#include "display/outline.h"
#include "qv_res.h"
#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogdriver.h"

namespace {

std::string Text(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A value typed into a box, then the focus moved on (the box is read as it is left).
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

void Press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

class AreaDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        TrackerReset();
    }
};

TEST_F(AreaDialogsTest, RoundnessHoldsTypedValuesAndCancelRestores)
{
    const struct {
        const char* Typed;
        int32_t Kept;
    } cases[] = {{"-5", 0}, {"150", 100}, {"37", 37}};
    for (const auto& c : cases) {
        RoundRectPercent = 50;
        std::string shown;
        WhenShown("Rounded Rectangle Roundness", [&](HWND dialog) {
            shown = Text(dialog, IDC_ROUNDNESS_EDIT);
            SetDlgItemTextA(dialog, IDC_ROUNDNESS_EDIT, c.Typed);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(RoundnessDlgProc, "Roundness"), 1);
        EXPECT_EQ(shown, "50");
        EXPECT_EQ(RoundRectPercent, c.Kept) << c.Typed;
    }
    RoundRectPercent = 20;
    WhenShown("Rounded Rectangle Roundness", [](HWND dialog) {
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(dialog, IDC_ROUNDNESS_SCROLL));
        Type(dialog, IDC_ROUNDNESS_EDIT, "90");
        PostMessageA(dialog, WM_COMMAND, IDC_CANCEL_BUTTON, 0);
    });
    RunModalDialog(RoundnessDlgProc, "Roundness");
    EXPECT_EQ(RoundRectPercent, 20);
}

TEST_F(AreaDialogsTest, TransparencyPresetsAndRanges)
{
    TranLevel = 255, TranEdge = 0, TranGrow = 100;
    const struct {
        int Button;
        int32_t Edge;
    } presets[] = {{IDC_TRAN_SOFT, 1}, {IDC_TRAN_BROAD, 50}, {IDC_TRAN_CONICAL, 100}, {IDC_TRAN_FLAT, 0}};
    std::string afterSoft, level;
    std::vector<int32_t> edges;
    WhenShown("Transparency Controls", [&](HWND dialog) {
        for (const auto& p : presets) {
            Press(dialog, p.Button);
            edges.push_back(TranEdge);
            if (p.Button == IDC_TRAN_SOFT) afterSoft = Text(dialog, IDC_TRAN_EDGE_EDIT);
        }
        Type(dialog, IDC_TRAN_LEVEL_EDIT, "300");
        level = Text(dialog, IDC_TRAN_LEVEL_EDIT);
        Type(dialog, IDC_TRAN_GROW_EDIT, "-4");
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), (LPARAM)GetDlgItem(dialog, IDC_TRAN_LEVEL_SCROLL));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    RunModalDialog(TransparencyDlgProc, "TranDlg");
    ASSERT_EQ(edges.size(), 4u);
    for (size_t i = 0; i < edges.size(); i++) EXPECT_EQ(edges[i], presets[i].Edge);
    EXPECT_EQ(afterSoft, "1");
    EXPECT_EQ(level, "255");
    EXPECT_EQ(TranLevel, 254);
    EXPECT_EQ(TranGrow, 0);
    TranLevel = 255, TranEdge = 0, TranGrow = 100;
}

// The preview shows what the mask does: a flat mask is a box, a conical fade a peak.
TEST_F(AreaDialogsTest, TransparencyPreviewFollowsTheMasksRoles)
{
    ProfileSegment s[PROFILE_SEGMENT_MAX];
    // Flat at full grow: the level is reached at once across the whole width.
    ASSERT_EQ(TransparencyProfileSegments(0, 0, 204, 104, 255, 100, 0, s), 5);
    EXPECT_EQ(s[1].X0, s[1].X1);   // a vertical side
    EXPECT_EQ(s[1].X0, 2);
    // Conical: the sides climb to the middle.
    ASSERT_EQ(TransparencyProfileSegments(0, 0, 204, 104, 255, 100, 100, s), 5);
    EXPECT_NE(s[1].X0, s[1].X1);
    EXPECT_EQ(s[1].X1, 102);
}

TEST_F(AreaDialogsTest, NumericRectangleTracksAndCancels)
{
    NumRect[BOX_LEFT] = 10, NumRect[BOX_TOP] = 20, NumRect[BOX_RIGHT] = 110, NumRect[BOX_BOTTOM] = 80;
    NumMode = 1;
    std::string right, width;
    WhenShown("Numeric Rectangle Area Selection", [&](HWND dialog) {
        Type(dialog, IDC_NUMRECT_LEFT, "20");
        right = Text(dialog, IDC_NUMRECT_RIGHT);
        width = Text(dialog, IDC_NUMRECT_WIDTH);
        Type(dialog, IDC_NUMRECT_HEIGHT, "30");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    RunModalDialog(NumericRectDlgProc, "NUMRECT");
    EXPECT_EQ(right, "120");
    EXPECT_EQ(width, "100");
    EXPECT_EQ(NumRectAccepted, 1);
    EXPECT_EQ(NumRect[BOX_LEFT], 20);
    EXPECT_EQ(NumRect[BOX_RIGHT], 120);
    EXPECT_EQ(NumRect[BOX_BOTTOM], 50);
    NumMode = 0;
    WhenShown("Numeric Rectangle Area Selection", [&](HWND dialog) {
        Type(dialog, IDC_NUMRECT_LEFT, "0");
        right = Text(dialog, IDC_NUMRECT_RIGHT);
        PostMessageA(dialog, WM_COMMAND, IDC_CANCEL_BUTTON, 0);
    });
    RunModalDialog(NumericRectDlgProc, "NUMRECT");
    EXPECT_EQ(right, "120");   // without Track the right edge stays
    EXPECT_EQ(NumRectAccepted, 0);
}

}  // namespace
