// The area option dialogs driven as a user would: Roundness (typed values held to 0..100,
// Cancel restoring), Transparency Controls (the four presets, a typed level held to its
// range), the numeric rectangle (Track moving the far edge, OK and Cancel), and the time
// line's area object dialogs (the short form, the detail page's typed values and radios).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/animhost.h"
#include "animation/trends.h"
#include "areas/areadetail.h"
#include "areas/areahooks.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/colorutil.h"
#include "display/outline.h"
#include "qv_res.h"
#include "areas/areasettings.h"
#include "services/win/appwin.h"
#include "services/currentop.h"
#include "shell/programhooks.h"
#include "tests/win/dialogdriver.h"

namespace {

// The buffer starts empty and holds 63 characters and a terminator, so longer text comes back cut
// and a missing control gives an empty string.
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
    // Setting the text does not move the focus, so the notice that the box was left is sent by
    // hand. It is sent, not posted: the dialog has dealt with the value before Type returns, and
    // the caller can read other boxes at once.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

void Press(HWND dialog, int id)
{
    // Only the notification reaches the dialog; the button's own state is untouched, which is why
    // Toggle flips the check mark before calling this.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Ticks a check box as a click would, then tells the dialog.
void Toggle(HWND dialog, int id)
{
    CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Press(dialog, id);
}

// The focus moves into the box, the text is typed; the box is read once the focus leaves.
void TypeInto(HWND dialog, int id, const char* text)
{
    // A real focus change, so Windows itself tells the dialog that the previous box was left. The
    // text set next stays unread until the focus moves again or OK takes it.
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text);
}

// Outlives a single test, so a test that counts messages must clear it first.
std::vector<int> Messages;
int RecordMessage(int)
{
    int n = 0;
    // A title such as "Message 11" records 11; any other title records nothing, though the box is
    // still answered with OK.
    if (sscanf(MsgBuf.Title, "Message %d", &n) == 1) Messages.push_back(n);
    return IDOK;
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
        // The start value differs from all three expected results, so a dialog that ignored the
        // typing would fail each case.
        RoundRectPercent = 50;
        std::string shown;
        // Set up before the modal call, which does not return until the dialog has closed.
        WhenShown("Rounded Rectangle Roundness", [&](HWND dialog) {
            shown = Text(dialog, IDC_ROUNDNESS_EDIT);
            SetDlgItemTextA(dialog, IDC_ROUNDNESS_EDIT, c.Typed);
            // No focus notice is sent for the box here, so OK itself has to read the typed text.
            // The press is posted so that this callback ends before the dialog closes.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(RunModalDialog(RoundnessDlgProc, "Roundness"), 1);
        EXPECT_EQ(shown, "50");
        EXPECT_EQ(RoundRectPercent, c.Kept) << c.Typed;
    }
    RoundRectPercent = 20;
    WhenShown("Rounded Rectangle Roundness", [](HWND dialog) {
        // The value is changed by the scroll bar and then by typing, so Cancel has to undo both
        // and bring back 20.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(dialog, IDC_ROUNDNESS_SCROLL));
        Type(dialog, IDC_ROUNDNESS_EDIT, "90");
        PostMessageA(dialog, WM_COMMAND, IDC_CANCEL_BUTTON, 0);
    });
    RunModalDialog(RoundnessDlgProc, "Roundness");
    EXPECT_EQ(RoundRectPercent, 20);
}

// A Trend button of the dialog opens the trend of its setting, over the setting's range, for
// the current operation.
TrendRecord* ShownTrend;
int32_t ShownForOp;
// Stands in the trend window's hook: pressing the button opens no window and only leaves behind
// what was asked for.
int RecordTrendShown(TrendRecord* trend, int32_t opId)
{
    ShownTrend = trend, ShownForOp = opId;
    return 0;
}

TEST_F(AreaDialogsTest, TransparencyTrendButtonOpensTheSettingsTrend)
{
    AreaHooksInstall();
    // Set after the install, so nothing the install writes can replace the recorder.
    AnimHost.TrendWindowShow = RecordTrendShown;
    ShownTrend = nullptr, ShownForOp = -1;
    int32_t kept = CurrentOpId;
    // Unlike the -1 that ShownForOp starts with, so the check passes only if the dialog hands over
    // the current operation.
    CurrentOpId = 3176;
    TranEdge = 10;
    WhenShown("Transparency Controls", [&](HWND dialog) {
        Press(dialog, IDC_TRAN_EDGE_TREND);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    RunModalDialog(TransparencyDlgProc, "TranDlg");
    // The trend is looked up by the address of the setting it drives, and must be the same record
    // the button passed to the hook.
    TrendRecord* t = TrendFindForVariable(&TranEdge);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ShownTrend, t);
    EXPECT_EQ(ShownForOp, 3176);
    EXPECT_EQ(t->ParamId, 14720u);
    EXPECT_EQ(t->Lower, 0);
    EXPECT_EQ(t->Upper, 100);
    // The checks on t come before this, as the record must not be read once the trends are freed.
    TrendsFreeAll();
    AnimHostReset();
    AreaHooksReset();
    CurrentOpId = kept;
    TranEdge = 0;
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
        // One step left from the level just held to 255 gives the 254 checked below.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), (LPARAM)GetDlgItem(dialog, IDC_TRAN_LEVEL_SCROLL));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    RunModalDialog(TransparencyDlgProc, "TranDlg");
    // Also catches a callback that never ran, before the loop indexes the list.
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
    // The side stands 2 in from the left of a box that runs from 0 to 204.
    EXPECT_EQ(s[1].X0, 2);
    // Conical: the sides climb to the middle.
    ASSERT_EQ(TransparencyProfileSegments(0, 0, 204, 104, 255, 100, 100, s), 5);
    EXPECT_NE(s[1].X0, s[1].X1);
    // 102 is the middle of the 0 to 204 width, where the climbing side reaches its peak.
    EXPECT_EQ(s[1].X1, 102);
}

TEST_F(AreaDialogsTest, NumericRectangleTracksAndCancels)
{
    NumRect[BOX_LEFT] = 10, NumRect[BOX_TOP] = 20, NumRect[BOX_RIGHT] = 110, NumRect[BOX_BOTTOM] = 80;
    // Track on: moving the left edge from 10 to 20 keeps the width of 100 and carries the right
    // edge from 110 to 120.
    NumMode = 1;
    std::string right, width;
    WhenShown("Numeric Rectangle Area Selection", [&](HWND dialog) {
        Type(dialog, IDC_NUMRECT_LEFT, "20");
        right = Text(dialog, IDC_NUMRECT_RIGHT);
        width = Text(dialog, IDC_NUMRECT_WIDTH);
        // The top stays at 20, so a height of 30 puts the bottom at 50.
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
    // This run starts from the rectangle accepted above, 20 to 120. With Track on, a left edge of
    // 0 would have moved the right edge to 100.
    WhenShown("Numeric Rectangle Area Selection", [&](HWND dialog) {
        Type(dialog, IDC_NUMRECT_LEFT, "0");
        right = Text(dialog, IDC_NUMRECT_RIGHT);
        PostMessageA(dialog, WM_COMMAND, IDC_CANCEL_BUTTON, 0);
    });
    RunModalDialog(NumericRectDlgProc, "NUMRECT");
    EXPECT_EQ(right, "120");   // without Track the right edge stays
    EXPECT_EQ(NumRectAccepted, 0);
}

AreaObject* CellObject(int32_t mode)
{
    // The caller owns the object and releases it with FreeAreaObject.
    AreaObject* o = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    o->RecordKind = 3, o->Mode = (uint16_t)mode, o->Width = 400, o->Height = 300;
    // TextX and Left differ (7 and 10), so a box that shows one or the other by area mode can be
    // told apart.
    o->Left = 10, o->Top = 20, o->Right = 110, o->Bottom = 80, o->TextX = 7, o->TextY = 9;
    o->RangeRed = 30, o->OnHue = 1;
    return o;
}

TEST_F(AreaDialogsTest, AreaObjectShortFormChangesTheObjectAndRemoves)
{
    AreaObject* o = CellObject(AREA_ELLIPSE);
    std::string method;
    // The level and frame are passed counting from 0 and shown counting from 1: the arguments 2
    // and 4 appear as Level 3 and Frame 5.
    WhenShown("Area Selection Object: Frame 5, Level 3", [&](HWND dialog) {
        char text[40] = "";
        GetDlgItemTextA(dialog, 6012, text, sizeof text);
        method = text;
        SendDlgItemMessageA(dialog, 6012, CB_SETCURSEL, 1, 0);
        // Choosing an entry by message raises no selection notice, so it is sent by hand; without
        // it the dialog would not learn of the change.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(6012, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 6012));
        Toggle(dialog, 6151);
        Toggle(dialog, 6154);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(AreaObjectDialog(o, 2, 4), 0);
    EXPECT_EQ(method, "Ellipse");
    EXPECT_EQ(o->Mode, AREA_POLYGON);
    EXPECT_EQ(o->Interpolate, 1);
    EXPECT_EQ(o->Splined, 1);
    // Remove from the short form, and from the detail page after Show Details.
    WhenShown("Area Selection Object: Frame 1, Level 1", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, 6153, 0); });
    // The result is 0 for OK, 2 for Remove and 1 when there is no object. Remove does not free the
    // object, which is used again below.
    EXPECT_EQ(AreaObjectDialog(o, 0, 0), 2);
    WhenShown("Area Selection Object: Frame 1, Level 1", [](HWND dialog) {
        // The detail page's callback is set up before the button that opens the page is posted.
        // Remove pressed there comes back through the short form as the same 2.
        WhenShown("Area Selection Detail: Level 1,Frame 1", [](HWND detail) { PostMessageA(detail, WM_COMMAND, 6153, 0); });
        PostMessageA(dialog, WM_COMMAND, 6171, 0);
    });
    EXPECT_EQ(AreaObjectDialog(o, 0, 0), 2);
    EXPECT_EQ(AreaObjectDialog(nullptr, 0, 0), 1);
    FreeAreaObject(o);
}

TEST_F(AreaDialogsTest, AreaDetailPageHoldsTypedValuesAndSwitchesKeyMethod)
{
    AreaObject* o = CellObject(AREA_ELLIPSE);
    std::string x1Box, x1Font, width;
    // Starting at -1 makes the checks for 0 and for 1 both fail if the callback never runs.
    int nameEnabled = -1, x2Enabled = -1, fontEnabled = -1, x2FontEnabled = -1, keyEnabled = -1, keyOnEnabled = -1;
    WhenShown("Area Selection Detail: Level 3,Frame 5", [&](HWND dialog) {
        nameEnabled = IsWindowEnabled(GetDlgItem(dialog, 6022));
        x2Enabled = IsWindowEnabled(GetDlgItem(dialog, 6066));
        x1Box = Text(dialog, 6056);
        keyEnabled = IsWindowEnabled(GetDlgItem(dialog, 6142));
        Toggle(dialog, 6148);   // the key on: its ranges can be typed into
        keyOnEnabled = IsWindowEnabled(GetDlgItem(dialog, 6142));
        TypeInto(dialog, 6033, "0");
        // Moving the focus here makes the dialog read Width, where the typed 0 is raised to 1. The
        // 400 itself waits for OK, which holds it to 360.
        TypeInto(dialog, 6142, "400");   // Width is read as the focus leaves it
        width = Text(dialog, 6033);
        Toggle(dialog, 6149);   // Space, then RGB
        Press(dialog, 6150);
        // The list begins at AREA_FREEHAND, so an entry's index is its mode less that value.
        SendDlgItemMessageA(dialog, 6012, CB_SETCURSEL, AREA_FONT - AREA_FREEHAND, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(6012, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 6012));
        // The same box that showed Left (10) for the ellipse now shows TextX (7).
        x1Font = Text(dialog, 6056);
        fontEnabled = IsWindowEnabled(GetDlgItem(dialog, 6172));
        x2FontEnabled = IsWindowEnabled(GetDlgItem(dialog, 6066));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);   // Range R still has the focus: OK takes it
    });
    // The dialog is opened with a parameter of 0, so the object, level and frame have to be set
    // beforehand.
    SetAreaDlgContext(o, 2, 4);
    DialogBoxParamA(GetModuleHandleA(nullptr), "AreaDlg2", nullptr, AreaDetailDlgProc, 0);
    EXPECT_EQ(nameEnabled, 0);
    EXPECT_EQ(x2Enabled, 1);
    EXPECT_EQ(x1Box, "10");
    EXPECT_EQ(keyEnabled, 0);
    EXPECT_EQ(keyOnEnabled, 1);
    EXPECT_EQ(o->Use, 1);
    EXPECT_EQ(width, "1");
    EXPECT_EQ(o->Width, 1);
    EXPECT_EQ(o->RangeRed, 360);
    EXPECT_EQ(o->OnHue, 0);
    EXPECT_EQ(o->KeySpace, 0);
    EXPECT_EQ(o->Mode, AREA_FONT);
    EXPECT_EQ(x1Font, "7");
    EXPECT_EQ(fontEnabled, 1);
    EXPECT_EQ(x2FontEnabled, 0);
    FreeAreaObject(o);
}

TEST_F(AreaDialogsTest, MakeNowWithoutImagesKeepsTheDialogOpen)
{
    AreaObject* o = CellObject(AREA_RECT);
    int (*before)(int) = Host.RunMessageDialog;
    Host.RunMessageDialog = RecordMessage;
    Messages.clear();
    int32_t images = ImageCount;
    ImageCount = 0;
    int stillOpen = 0;
    WhenShown("Area Selection Object: Frame 1, Level 1", [&](HWND dialog) {
        // Sent, so the command has been fully handled when the next line looks at whether the
        // dialog is still there.
        SendMessageA(dialog, WM_COMMAND, 6152, 0);
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(AreaObjectDialog(o, 0, 0), 0);
    // The image count and the message hook are put back before the checks, so a failed check
    // cannot leave them changed for later tests.
    ImageCount = images;
    Host.RunMessageDialog = before;
    EXPECT_EQ(stillOpen, 1);
    // Exactly one message, number 11, was raised.
    EXPECT_EQ(Messages, std::vector<int>({11}));
    FreeAreaObject(o);
}

}  // namespace
