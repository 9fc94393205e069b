// The operation panel and the tool strip in the running program: every registered operation's
// panel opens with the controls its slider rows name and fills; choosing Blur on the op bar
// opens its template; arrows clamp; a typed value commits when the focus leaves; the panel
// remembers where it was moved; its close box clears the menu check; a minimised panel paints;
// the op bar's arrows stop at the ends and a group tab scrolls to its first operation; the
// menu's "Show Operation Controls" tick follows whether a panel is shown.
// Captures of the frame and of a few panels are written for a look (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/panellogic.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/panelcommands.h"
#include "catalogue/panelrows.h"
#include "ops/colour/blur.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "services/settings.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialoglayout.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "qv_res.h"

namespace {

class OpPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvpanel"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        ASSERT_NE(OpTable, nullptr);
    }
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
    }
    static void Open(int32_t opId)
    {
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, opId);
        programrun::Pump();
    }
    static std::string Text(HWND window, int id = 0)
    {
        char text[256] = "";
        if (id)
            GetDlgItemTextA(window, id, text, sizeof text);
        else
            GetWindowTextA(window, text, sizeof text);
        return text;
    }
    static void Shot(HWND window, const char* name)
    {
        programrun::Capture c = programrun::CaptureWindow(window);
        std::string path = std::string(programrun::SettingsFolder()) + "\\" + name;
        WriteBmpFixture(path, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    }
    // The panel's push buttons whose label is wider than the button, as "id label".
    static std::string CutButtonLabels(HWND dialog)
    {
        std::string cut;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char kind[16] = "", text[128] = "";
            GetClassNameA(c, kind, sizeof kind);
            if (lstrcmpiA(kind, "Button") || (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) > BS_DEFPUSHBUTTON) continue;
            GetWindowTextA(c, text, sizeof text);
            HDC dc = GetDC(c);
            HGDIOBJ font = SelectObject(dc, (HFONT)SendMessageA(c, WM_GETFONT, 0, 0));
            SIZE size = {0, 0};
            GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
            SelectObject(dc, font);
            ReleaseDC(c, dc);
            RECT r;
            GetClientRect(c, &r);
            if (size.cx > r.right - 4) cut += std::to_string(GetDlgCtrlID(c)) + " \"" + text + "\" ";
        }
        return cut;
    }
    // A click of the left button on a frame button at its centre.
    static void ClickFrameButton(int32_t id)
    {
        int32_t row = SoftButtonRowOf(FrameWindow, id);
        ASSERT_GE(row, 0) << id;
        LPARAM at = SoftButtonMiddleParam(row);
        SendMessageA(FrameWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(FrameWindow, WM_LBUTTONUP, 0, at);
        programrun::Pump();
    }
};

TEST_F(OpPanelTest, EveryOperationsPanelOpensWithItsRowsFilledAndItsButtonsLabelsWhole)
{
    for (int32_t i = 0; i < OpCount; i++) {
        int32_t op = OpTable[i].OpId;
        SCOPED_TRACE(testing::Message() << op << " " << OpTable[i].DialogTemplate);
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, op);   // created, filled and painted synchronously
        ASSERT_NE(OpPanelDialog, nullptr);
        EXPECT_EQ(CurrentOpId, op);
        // The generated templates all have Help; the four colour panels are older.
        if (!OpTable[i].Panel.DialogInit && (op < 3181 || op > 3183)) {
            EXPECT_NE(GetDlgItem(OpPanelDialog, 799), nullptr);
        }
        EXPECT_EQ(CutButtonLabels(OpPanelDialog), "");
        for (int32_t r = 0; r < OpTable[i].PanelBarCount; r++) {
            const OpBarRow& row = OpTable[i].PanelBars[r];
            int32_t bar = row.Bar ? row.Bar : 6032;
            HWND scroll = GetDlgItem(OpPanelDialog, bar);
            EXPECT_NE(scroll, nullptr) << "bar " << bar;
            if (row.Edit) {
                EXPECT_NE(GetDlgItem(OpPanelDialog, row.Edit), nullptr) << "edit " << row.Edit;
            }
            PanelBinding b;
            if (row.Edit && PanelFindSlider(op, bar, &b) == 0 && op != 3189 && op != 3136) {
                EXPECT_EQ(Text(OpPanelDialog, row.Edit), std::to_string(*b.Value)) << "edit " << row.Edit;
            }
        }
        // Every command row of the operation, its own and its family's, names a control of the
        // panel, but the rows that run on every command.
        PanelCommandRow rows[PANEL_COMMAND_ROWS];
        int32_t count = PanelCommandRowsOf(op, rows, PANEL_COMMAND_ROWS);
        EXPECT_LT(count, PANEL_COMMAND_ROWS) << "rows beyond the room the dispatcher has";
        for (int32_t r = 0; r < count; r++) {
            if (rows[r].Flags & (PCF_BEFORE | PCF_AFTER)) continue;
            EXPECT_NE(GetDlgItem(OpPanelDialog, rows[r].Control), nullptr) << "command " << rows[r].Control;
        }
    }
}

// Every operation's panel fits a 1024 x 768 screen below the frame's caption, menu and op bar;
// each control lies inside the panel and each caption shows whole in its control. Landscape
// was once 838 dialog units tall and the plug-in panel cut "Complain" to "ompla".
TEST_F(OpPanelTest, EveryOperationsPanelFitsTheScreenWithItsCaptionsWhole)
{
    RECT frame, client;
    GetWindowRect(FrameWindow, &frame);
    GetWindowRect(MdiClientWindow, &client);
    const int above = client.top - frame.top;   // caption, menu and op bar
    ASSERT_GT(above, 0);
    for (int32_t i = 0; i < OpCount; i++) {
        int32_t op = OpTable[i].OpId;
        const char* name = OpTable[i].DialogTemplate;
        SCOPED_TRACE(testing::Message() << op << " " << name);
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, op);
        ASSERT_NE(OpPanelDialog, nullptr);
        RECT panel, inside;
        GetWindowRect(OpPanelDialog, &panel);
        GetClientRect(OpPanelDialog, &inside);
        EXPECT_LE(panel.right - panel.left, 1024);
        EXPECT_LE(panel.bottom - panel.top, 768 - above);
        std::string outside;
        for (HWND c = GetWindow(OpPanelDialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, OpPanelDialog, (POINT*)&r, 2);
            if (r.left < 0 || r.top < 0 || r.right > inside.right || r.bottom > inside.bottom)
                outside += std::to_string(GetDlgCtrlID(c)) + " ";
        }
        EXPECT_EQ(outside, "");
        // As the template lays it out and as the panel shows it, filled.
        EXPECT_EQ(DialogLayoutFaults(name), std::vector<std::string>{});
        EXPECT_EQ(dialoglayout::LaidOutDialogFaults(name, OpPanelDialog), std::vector<std::string>{});
    }
    // The particle system and force editors open from the Particles panel.
    for (const char* editor : {"PSYS_DLG2", "FRCE_DLG"})
        EXPECT_EQ(DialogLayoutFaults(editor), std::vector<std::string>{});
}

TEST_F(OpPanelTest, BlurFromTheOpBarArrowsClampAndTypedValuesCommit)
{
    ASSERT_NE(CurrentOpId, 3155);
    OpBarSelectOp(CurrentOpId, 3155);   // scrolls the bar to Blur; the press stays with the current op
    ClickFrameButton(3155);
    ASSERT_EQ(CurrentOpId, 3155);
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(Text(OpPanelDialog), "Blur");
    EXPECT_EQ(Text(OpPanelDialog, 6031), "Radius /10");
    EXPECT_EQ(SoftButtons.bdwn[SoftButtonRowOf(FrameWindow, 3155)], 2);

    HWND bar = GetDlgItem(OpPanelDialog, 6032);
    BlurRadius = 199;
    for (int i = 0; i < 3; i++) SendMessageA(OpPanelDialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), (LPARAM)bar);
    EXPECT_EQ(BlurRadius, 200);
    EXPECT_EQ(Text(OpPanelDialog, 6033), "200");
    BlurRadius = 3;
    SendMessageA(OpPanelDialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), (LPARAM)bar);
    EXPECT_EQ(BlurRadius, 0);

    // The value takes effect when the focus leaves the box, clamped; the box shows the value kept.
    HWND edit = GetDlgItem(OpPanelDialog, 6033);
    SetFocus(edit);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_SETFOCUS), (LPARAM)edit);
    SetWindowTextA(edit, "300");
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_CHANGE), (LPARAM)edit);
    EXPECT_EQ(BlurRadius, 0);   // still typing
    HWND trend = GetDlgItem(OpPanelDialog, 6034);
    SetFocus(trend);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_KILLFOCUS), (LPARAM)edit);
    EXPECT_EQ(BlurRadius, 200);
    EXPECT_EQ(Text(OpPanelDialog, 6033), "200");
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);   // the upper end is the maximum
}

TEST_F(OpPanelTest, PanelRemembersItsPlaceAndItsCloseBoxClearsTheMenuCheck)
{
    Open(3155);
    ASSERT_NE(OpPanelDialog, nullptr);
    SetWindowPos(OpPanelDialog, nullptr, 210, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    programrun::Pump();
    RECT moved;
    GetWindowRect(OpPanelDialog, &moved);
    Open(3186);
    RECT reopened;
    GetWindowRect(OpPanelDialog, &reopened);
    EXPECT_EQ(reopened.left, moved.left);
    EXPECT_EQ(reopened.top, moved.top);

    CheckMenuItem(GetMenu(FrameWindow), IDM_SHOW_OP_CONTROLS, MF_BYCOMMAND | MF_CHECKED);
    SendMessageA(OpPanelDialog, WM_CLOSE, 0, 0);
    programrun::Pump();
    EXPECT_EQ(OpPanelDialog, nullptr);
    EXPECT_EQ(ShowOpControls, 0);
    EXPECT_EQ(GetMenuState(GetMenu(FrameWindow), IDM_SHOW_OP_CONTROLS, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // With the panel switched off, choosing an operation makes it current and opens nothing.
    OpenOpPanel(CurrentOpId, 3182);
    EXPECT_EQ(CurrentOpId, 3182);
    EXPECT_EQ(OpPanelDialog, nullptr);
}

// A profile panel's Load and Save buttons open the op-settings file dialogs.
TEST_F(OpPanelTest, TheProfilePanelsLoadAndSaveButtonsOpenTheSettingsDialogs)
{
    SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)3111, 0);   // Asterize from its menu
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    ASSERT_EQ(CurrentOpId, 3111);
    struct Case {
        int Button;
        const char* Caption;
    } cases[] = {{6290, "Load Op. Settings"}, {6292, "Save Op. Settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        ASSERT_NE(GetDlgItem(OpPanelDialog, c.Button), nullptr);
        ScriptDialogs({{c.Caption, [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }}});
        SendDlgItemMessageA(OpPanelDialog, c.Button, BM_CLICK, 0, 0);   // back when the dialog closed
        programrun::Pump();
        ExpectScriptDone();
    }
}

// "Show Operation Controls" is ticked while a panel is shown, whatever took the panel away:
// a Save Op. Settings that closed it first, Auto-Close before a dialog, the menu item itself.
// One click on the item shows the panel again, and so does choosing an operation from its
// menu, the current one included.
TEST_F(OpPanelTest, ShowOperationControlsTickFollowsThePanel)
{
    const int32_t keptAutoClose = PreferenceTable[PREF_AUTO_CLOSE_OP].Value;
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 1;
    HMENU menu = GetMenu(FrameWindow);
    // What the user sees when the menu opens.
    auto ticked = [&]() {
        SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)menu, 0);
        return (GetMenuState(menu, IDM_SHOW_OP_CONTROLS, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    auto menuCommand = [&](int32_t id) {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)id, 0);
        programrun::Pump();
    };
    auto cancelled = [&](int32_t id, const char* caption) {
        ScriptDialogs({{caption, [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }}});
        menuCommand(id);
        EXPECT_EQ(DialogScript().Missed, "") << caption;
    };

    menuCommand(3155);   // Blur from its menu
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_TRUE(ticked());

    cancelled(629, "Save Op. Settings");
    EXPECT_EQ(OpPanelDialog, nullptr);
    EXPECT_FALSE(ticked());
    menuCommand(IDM_SHOW_OP_CONTROLS);   // one click brings it back
    EXPECT_NE(OpPanelDialog, nullptr);
    EXPECT_TRUE(ticked());

    cancelled(628, "Load Op. Settings");
    EXPECT_EQ(OpPanelDialog, nullptr);
    EXPECT_FALSE(ticked());
    menuCommand(3155);   // the current operation chosen again
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(CurrentOpId, 3155);
    EXPECT_TRUE(ticked());

    menuCommand(IDM_SHOW_OP_CONTROLS);   // switched off by the user
    EXPECT_EQ(OpPanelDialog, nullptr);
    EXPECT_EQ(ShowOpControls, 0);
    EXPECT_FALSE(ticked());
    menuCommand(3155);
    EXPECT_NE(OpPanelDialog, nullptr);
    EXPECT_TRUE(ticked());
    menuCommand(3182);   // another operation
    EXPECT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(CurrentOpId, 3182);
    EXPECT_TRUE(ticked());
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = keptAutoClose;
}

// A control's rectangle in the panel's client coordinates.
RECT InPanel(HWND dialog, int id)
{
    RECT r = {};
    HWND c = GetDlgItem(dialog, id);
    if (!c) return r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
}

bool SameLine(const RECT& a, const RECT& b)
{
    return a.top < b.bottom && b.top < a.bottom;   // they overlap vertically
}

// The text of the nearest static left of the control on its line, "" when there is none.
std::string LabelLeftOf(HWND dialog, int id)
{
    RECT box = InPanel(dialog, id);
    std::string label;
    LONG nearest = -1;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[16] = "", text[64] = "";
        GetClassNameA(c, kind, sizeof kind);
        GetWindowTextA(c, text, sizeof text);
        if (lstrcmpiA(kind, "Static") || !text[0] || !IsWindowVisible(c)) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
        if (!SameLine(r, box) || r.right > box.left || r.right <= nearest) continue;
        nearest = r.right;
        label = text;
    }
    return label;
}

// Trend and Set buttons sit on the line of the switch, field or swatch they serve; the
// swatches and the DPI panels' boxes are named on their lines.
TEST_F(OpPanelTest, ButtonsSitBesideTheirRowsAndBoxesAreNamed)
{
    const struct {
        int32_t Op, Button, Beside;
    } buttons[] = {
        {3144, 6012, 6011},   // Cellular: Trend of "Discrete Edge"
        {3144, 6022, 6021},   // Trend of "Transparent"
        {3144, 6602, 6600},   // "Set Color" by its swatch
        {3129, 6048, 6046},   // Turbulence: Trend of the seed
        {3111, 6602, 6600},   // Asterize: "Set" by the arm colour
        {3112, 6602, 6600},   // Annular: "Set" by the colour
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(testing::Message() << b.Op << " button " << b.Button);
        Open(b.Op);
        RECT button = InPanel(OpPanelDialog, b.Button), beside = InPanel(OpPanelDialog, b.Beside);
        EXPECT_TRUE(SameLine(button, beside));
        EXPECT_GE(button.left, beside.right);
    }
    const struct {
        int32_t Op, Box;
        const char* Label;
    } labels[] = {
        {3111, 6600, "Edge"}, {3111, 6601, "Peak"}, {3112, 6600, "Edge"}, {3112, 6601, "Peak"},
        {3756, 6032, "X"},    {3756, 6034, "Y"},    {3757, 6032, "X"},    {3757, 6034, "Y"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(testing::Message() << l.Op << " box " << l.Box);
        Open(l.Op);
        EXPECT_EQ(LabelLeftOf(OpPanelDialog, l.Box), l.Label);
    }
    // The DPI boxes and the print sizes say what they hold: dots per inch, inches, millimetres.
    for (int32_t op : {3756, 3757}) {
        SCOPED_TRACE(op);
        Open(op);
        const struct {
            int32_t Box;
            const char* Line;
        } lines[] = {{6032, "DPI:"}, {6034, "DPI:"}, {6044, "Size (inches):"}, {6048, "Size (inches):"},
                     {6054, "Size (mm):"}, {6058, "Size (mm):"}};
        for (const auto& line : lines) {
            RECT box = InPanel(OpPanelDialog, line.Box);
            bool named = false;
            for (HWND c = GetWindow(OpPanelDialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char text[64] = "";
                GetWindowTextA(c, text, sizeof text);
                RECT r;
                GetWindowRect(c, &r);
                MapWindowPoints(nullptr, OpPanelDialog, (POINT*)&r, 2);
                named |= strcmp(text, line.Line) == 0 && SameLine(r, box) && r.right <= box.left;
            }
            EXPECT_TRUE(named) << "box " << line.Box << " on the line of \"" << line.Line << "\"";
        }
    }
}

TEST_F(OpPanelTest, MinimisedPanelPaintsItsIconOnly)
{
    Open(3111);
    ASSERT_NE(OpPanelDialog, nullptr);
    ShowWindow(OpPanelDialog, SW_MINIMIZE);
    InvalidateRect(OpPanelDialog, nullptr, TRUE);
    UpdateWindow(OpPanelDialog);
    programrun::Pump();
    EXPECT_TRUE(IsIconic(OpPanelDialog));
    ShowWindow(OpPanelDialog, SW_RESTORE);
}

TEST_F(OpPanelTest, OpBarArrowsStopAtTheEndsAndGroupTabsScroll)
{
    OpBarFirst = 0;
    OpBarScrollToFirst();
    int32_t offset = OpBarOffset;
    ToolbarButtonCommand(FrameWindow, IDM_OP_BAR_BACK);
    EXPECT_EQ(OpBarFirst, 0);
    EXPECT_EQ(OpBarOffset, offset);
    OpBarFirst = OpCount - 1;
    OpBarScrollToFirst();
    offset = OpBarOffset;
    ToolbarButtonCommand(FrameWindow, IDM_OP_BAR_FORWARD);
    EXPECT_EQ(OpBarFirst, OpCount - 1);
    EXPECT_EQ(OpBarOffset, offset);
    ToolbarButtonCommand(FrameWindow, IDM_OP_BAR_BACK);
    EXPECT_EQ(OpBarFirst, OpCount - 2);

    ASSERT_GT(OpBarGroupCount, 2);
    int32_t current = CurrentOpId;
    for (int32_t g = 0; g < OpBarGroupCount; g++) {
        ClickFrameButton(OpBarGroupIds[g]);
        EXPECT_EQ(OpBarFirst, OpBarGroupFirst[g]);
        int32_t row = SoftButtonRowOf(FrameWindow, OpTable[OpBarGroupFirst[g]].OpId);
        EXPECT_EQ(SoftButtons.bx1[row], 1) << "the group's first operation starts the bar";
        EXPECT_EQ(CurrentOpId, current);   // a tab chooses nothing
    }
}

// Negative's channel boxes show its three channel switches and "Black", which are no
// parameter rows; the mode decides which boxes are visible.
TEST_F(OpPanelTest, NegativeChannelBoxesShowTheSwitches)
{
    const struct {
        int32_t Mode, Channel[3], Black;
        bool Visible[4];
    } cases[] = {
        {0, {1, 0, 1}, 0, {true, true, true, false}},
        {3, {0, 1, 0}, 1, {true, true, true, true}},
        {3, {1, 1, 1}, 0, {true, true, true, true}},
        {5, {0, 0, 1}, 1, {true, true, true, false}},
        {1, {1, 1, 0}, 1, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        NegativeMode = c.Mode;
        for (int i = 0; i < 3; i++) NegativeChannel[i] = c.Channel[i];
        NegativeBlack = c.Black;
        if (OpPanelDialog && CurrentOpId == 3115)
            FillOpPanel();
        else
            Open(3115);
        const int32_t want[4] = {c.Channel[0], c.Channel[1], c.Channel[2], c.Black};
        for (int box = 0; box < 4; box++) {
            EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 6031 + box) == BST_CHECKED, want[box] != 0) << c.Mode << " " << box;
            EXPECT_EQ(IsWindowVisible(GetDlgItem(OpPanelDialog, 6031 + box)) != 0, c.Visible[box]) << c.Mode << " " << box;
        }
        EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 6011 + c.Mode), (UINT)BST_CHECKED) << c.Mode;
    }
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = NegativeBlack = 1;
}

// Histogram's "Independent R,G,B" box shows its setting, which is no parameter row, and a
// click on it sets the setting.
TEST_F(OpPanelTest, HistogramIndependentBoxShowsTheSetting)
{
    const uint16_t kept = HistogramIndependent;
    for (uint16_t independent : {0, 1, 0}) {
        HistogramIndependent = independent;
        if (OpPanelDialog && CurrentOpId == 3185)
            FillOpPanel();
        else
            Open(3185);
        EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 6062) == BST_CHECKED, independent != 0) << independent;
    }
    SendDlgItemMessageA(OpPanelDialog, 6062, BM_CLICK, 0, 0);
    EXPECT_EQ(HistogramIndependent, 1);
    HistogramIndependent = kept;
}

// Brightness and Contrast set the input range that Apply maps, the range the markers show:
// Brightness 50 makes it -128..127, so Apply lifts the identity curves by 128 (255 from 127 on).
TEST_F(OpPanelTest, HistogramBrightnessSetsTheRangeApplyMaps)
{
    Open(3185);
    ASSERT_EQ(CurrentOpId, 3185);
    ASSERT_NE(OpPanelDialog, nullptr);
    SendDlgItemMessageA(OpPanelDialog, 6012, BM_CLICK, 0, 0);   // Reset Map: identity curves
    HWND edit = GetDlgItem(OpPanelDialog, 6033);
    SetFocus(edit);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_SETFOCUS), (LPARAM)edit);
    SetWindowTextA(edit, "50");
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_CHANGE), (LPARAM)edit);
    SetFocus(GetDlgItem(OpPanelDialog, 6034));
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6033, EN_KILLFOCUS), (LPARAM)edit);
    ASSERT_EQ(HistogramBrightness, 50);
    EXPECT_EQ(HistogramInputLow, -128);
    EXPECT_EQ(HistogramInputHigh, 127);
    SendDlgItemMessageA(OpPanelDialog, 6034, BM_CLICK, 0, 0);   // Apply
    const struct {
        int In, Out;
    } points[] = {{0, 128}, {1, 129}, {100, 228}, {126, 254}, {127, 255}, {200, 255}, {255, 255}};
    for (int c = 0; c < 3; c++)
        for (const auto& p : points) EXPECT_EQ(ColorMapCurves[c][p.In], p.Out) << "curve " << c << " at " << p.In;
    SendDlgItemMessageA(OpPanelDialog, 6012, BM_CLICK, 0, 0);
    EXPECT_EQ(HistogramInputLow, 0);
    EXPECT_EQ(ColorMapCurves[0][0], 0);
}

// ChannelMap, SwapRGBA and Watercolor fill their panels themselves: each panel shows its
// setting, and a click or a typed value sets it. Captures of the three panels and of Measure's.
TEST_F(OpPanelTest, ChannelMapSwapAndWatercolorPanelsShowAndSetTheirSettings)
{
    const int32_t kept[4] = {ChannelMapMode, ChannelMapSmooth, SwapType, WatercolorPercent};
    ChannelMapMode = 4, ChannelMapSmooth = 1;
    Open(3247);
    EXPECT_EQ(Text(OpPanelDialog), "ChannelMap");
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1063), (UINT)BST_CHECKED);   // "Hue"
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1047), (UINT)BST_CHECKED);
    Shot(OpPanelDialog, "channelmap.bmp");
    SendDlgItemMessageA(OpPanelDialog, 1060, BM_CLICK, 0, 0);
    EXPECT_EQ(ChannelMapMode, 1);
    SendDlgItemMessageA(OpPanelDialog, 1047, BM_CLICK, 0, 0);
    EXPECT_EQ(ChannelMapSmooth, 0);

    SwapType = 5;
    Open(3228);
    EXPECT_EQ(Text(OpPanelDialog), "Swap R/G/B/A");
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1063), (UINT)BST_CHECKED);   // "G<->A"
    Shot(OpPanelDialog, "swaprgba.bmp");
    SendDlgItemMessageA(OpPanelDialog, 1061, BM_CLICK, 0, 0);
    EXPECT_EQ(SwapType, 3);

    WatercolorPercent = 35;
    Open(3259);
    EXPECT_EQ(GetDlgItemInt(OpPanelDialog, 10102, nullptr, FALSE), 35u);
    Shot(OpPanelDialog, "watercolor.bmp");
    SetDlgItemTextA(OpPanelDialog, 10102, "70");
    EXPECT_EQ(WatercolorPercent, 70);

    Open(3258);
    EXPECT_EQ(SendDlgItemMessageA(OpPanelDialog, 1142, CB_GETCOUNT, 0, 0), 7);
    Shot(OpPanelDialog, "measure.bmp");
    ChannelMapMode = kept[0], ChannelMapSmooth = kept[1], SwapType = kept[2], WatercolorPercent = kept[3];
}

TEST_F(OpPanelTest, OpBarRepaintTimeAndCaptures)
{
    auto start = std::chrono::steady_clock::now();
    const int repeats = 20;
    for (int i = 0; i < repeats; i++) RedrawSoftButtons(FrameWindow);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / repeats;
    printf("one full op-bar repaint: %.2f ms\n", ms);
    EXPECT_LT(ms, 500.0);

    Open(3186);
    Shot(FrameWindow, "frame.bmp");
    Shot(OpPanelDialog, "colorfill.bmp");
    NegativeMode = 3;
    Open(3115);
    EXPECT_EQ(Text(OpPanelDialog, 6031), "Cyan");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6034)));
    Shot(OpPanelDialog, "negative.bmp");
    NegativeMode = 1;
    FillOpPanel();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6031)));
    Open(3185);
    EXPECT_GT(HistogramPanelRect[2], HistogramPanelRect[0]);
    // The graph goes above the controls, never over them.
    for (HWND child = GetWindow(OpPanelDialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, OpPanelDialog, (POINT*)&r, 2);
        EXPECT_GE(r.top, HistogramPanelRect[3]) << GetDlgCtrlID(child);
    }
    Shot(OpPanelDialog, "histogram.bmp");
    const struct {
        int32_t Op;
        const char* File;
    } panels[] = {{3251, "landscape.bmp"}, {3727, "pagecurl.bmp"}, {3211, "lightning.bmp"}, {3212, "aura.bmp"},
                  {3213, "fire.bmp"},      {3189, "remap.bmp"},    {3731, "plugin.bmp"},    {3801, "stroke.bmp"},
                  {3111, "asterize.bmp"},  {3129, "turbulence.bmp"}, {3144, "cellular.bmp"}, {3756, "dpi.bmp"},
                  {3757, "aspectratio.bmp"}};
    for (const auto& p : panels) {
        Open(p.Op);
        if (OpPanelDialog) Shot(OpPanelDialog, p.File);
    }
    printf("captures in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

}   // namespace
