// The panels of SPercent, SPixel, Tiler and DOF on their own templates, driven by messages as
// the operation panel passes them on: presets, the priority radio buttons and what they
// enable, values held when an edit is left, and the scroll bars' bindings.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"
#include "tests/win/paneldriver.h"

namespace {

// ---- SPercent and SPixel ----

struct ScaleCase {
    // Names the dialog resource to open and also labels the trace, so a failure inside the shared
    // loop tells which panel it came from.
    const char* Template;
    PanelSlots Slots;
    // Takes a bar's control id first, then fills in the edit it drives, the low and high ends of
    // its range, and the address of the variable it moves.
    void (*Lookup)(int32_t, int32_t*, int32_t*, int32_t*, int32_t**);
    // Addresses of the operation's own globals, so one loop body can set them before the dialog
    // opens and read back what the panel stored.
    int32_t *X, *Y, *Priority, *Replace;
    // The low end the lookup reports for a bar. It is separate from the floor applied when an edit
    // is left, which is 4 for both panels: SPercent's bar goes down to 1 all the same.
    int32_t Minimum;
    bool GreyedShowsTheOther;   // both sides scale by the enabled box's percentage
};

// Both templates use the same control ids for the radios, edits, bars and the Replace box, which
// is what lets one test body serve the two rows.
const ScaleCase ScaleCases[] = {
    {"SPERCENTDLG", {SPercentDialogInit, SPercentCommand}, SPercentParamLookup, &ScalePercentX, &ScalePercentY,
     &ScalePercentPriority, &SPercentInPlace, 1, true},
    {"SPIXELDLG", {SPixelDialogInit, SPixelCommand}, SPixelParamLookup, &ScalePixelX, &ScalePixelY,
     &ScalePixelPriority, &SPixelInPlace, 4, false},
};

TEST(ScalePanelTest, PriorityEnablesItsEditsAndTwoBecomesFourOnLeaving)
{
    for (const ScaleCase& c : ScaleCases) {
        SCOPED_TRACE(c.Template);
        *c.X = 120, *c.Y = 80, *c.Priority = 2, *c.Replace = 1;
        // The globals are set before this call because the panel fills its controls from them
        // while it opens.
        HWND dialog = Open(c.Template, c.Slots);
        ASSERT_NE(dialog, nullptr);
        // Priority 2 greys the X box. With X 120 and Y 80, SPercent shows 80 there, the percentage
        // that will run, while SPixel shows X's own 120.
        EXPECT_EQ(Text(dialog, 10102), c.GreyedShowsTheOther ? "80" : "120");
        EXPECT_EQ(Text(dialog, 10103), "80");
        EXPECT_TRUE(Checked(dialog, 1060));
        EXPECT_TRUE(Checked(dialog, 1047));
        EXPECT_FALSE(Enabled(dialog, 10102));
        EXPECT_FALSE(Enabled(dialog, 1094));
        EXPECT_TRUE(Enabled(dialog, 10103));

        // Priority X, Y, XY and the edits and bars each enables.
        const struct {
            int Radio, Priority;
            bool X, Y;
        } radios[] = {{1059, 1, true, false}, {1060, 2, false, true}, {1061, 3, true, true}};
        for (const auto& r : radios) {
            // The clicks run from priority 2 to 1, 2 and 3, ending on XY, so both edits are
            // enabled for the typing that follows.
            Click(dialog, r.Radio);
            EXPECT_EQ(*c.Priority, r.Priority) << r.Radio;
            // Changing priority may rewrite the text of a greyed box, but that text must not be
            // stored: 120 and 80 have to survive all three clicks.
            EXPECT_EQ(*c.X, 120) << r.Radio;
            EXPECT_EQ(*c.Y, 80) << r.Radio;
            EXPECT_EQ(Enabled(dialog, 10102), r.X) << r.Radio;
            EXPECT_EQ(Enabled(dialog, 1094), r.X) << r.Radio;
            EXPECT_EQ(Enabled(dialog, 10103), r.Y) << r.Radio;
            EXPECT_EQ(Enabled(dialog, 1095), r.Y) << r.Radio;
        }

        // A value is taken as it is typed; below 4 it becomes 4 when the edit is left.
        SetDlgItemTextA(dialog, 10102, "2");
        EXPECT_EQ(*c.X, 2);
        // Unlike the bare text change before it, this also leaves the edit, and that is the moment
        // the 2 is raised to 4 and written back into the box.
        Type(dialog, 10102, "2");
        EXPECT_EQ(*c.X, 4);
        EXPECT_EQ(Text(dialog, 10102), "4");
        Type(dialog, 10103, "0");
        EXPECT_EQ(*c.Y, 4);
        Type(dialog, 10103, "640");
        EXPECT_EQ(*c.Y, 640);

        Click(dialog, 1047);
        EXPECT_EQ(*c.Replace, 0);

        // The range ends start at -1, which neither panel uses, so a lookup that failed to fill
        // them in would show up in the comparisons below.
        int32_t edit = 0, lo = -1, hi = -1, *value = nullptr;
        c.Lookup(1095, &edit, &lo, &hi, &value);
        EXPECT_EQ(edit, 10103);
        EXPECT_EQ(value, c.Y);
        EXPECT_EQ(lo, c.Minimum);
        EXPECT_EQ(hi, 999999);
        // Cleared because the lookup for 1095 left Y's address here. These panels have no bar
        // 1096, so the pointer has to be null after the call.
        value = nullptr;
        c.Lookup(1096, &edit, &lo, &hi, &value);
        EXPECT_EQ(value, nullptr);
        Close(dialog);
    }
    // The globals outlive the dialog and are shared with the other tests in the process, so they
    // are put back to plain values.
    ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1, SPercentInPlace = 0;
    ScalePixelX = ScalePixelY = 256, ScalePixelPriority = 1, SPixelInPlace = 0;
}

// SPercent's greyed box shows the percentage both sides are scaled by, as it is typed, moved by
// its bar or chosen; under XY each box shows its own value again.
TEST(ScalePanelTest, SPercentsGreyedBoxShowsThePercentageThatRuns)
{
    ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1;
    HWND dialog = Open("SPERCENTDLG", {SPercentDialogInit, SPercentCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10103), "100");
    Type(dialog, 10102, "900");
    EXPECT_EQ(ScalePercentX, 900);
    EXPECT_FALSE(Enabled(dialog, 10103));
    EXPECT_EQ(Text(dialog, 10103), "900") << "the greyed Y% box";
    // The greyed box now reads 900, yet Y's own percentage is still 100. Storing the displayed
    // text would lose the value that XY brings back below.
    EXPECT_EQ(ScalePercentY, 100);
    SetDlgItemInt(dialog, 10102, 901, FALSE);   // what a step of the X bar writes into its box
    EXPECT_EQ(Text(dialog, 10103), "901");
    // Under XY the boxes part again: X shows its 901 and Y its untouched 100, which proves the
    // mirrored text never reached Y's variable.
    Click(dialog, 1061);
    EXPECT_EQ(Text(dialog, 10102), "901");
    EXPECT_EQ(Text(dialog, 10103), "100");
    Click(dialog, 1060);
    EXPECT_EQ(Text(dialog, 10102), "100") << "the greyed X% box";
    Type(dialog, 10103, "30");
    EXPECT_EQ(Text(dialog, 10102), "30");
    // The X box was showing 30 as a copy of Y, but X keeps the 901 typed for it earlier.
    EXPECT_EQ(ScalePercentX, 901);
    Click(dialog, 1040);   // the preset 200 sets both
    EXPECT_EQ(Text(dialog, 10102), "200");
    EXPECT_EQ(Text(dialog, 10103), "200");
    Close(dialog);
    ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1;
}

TEST(ScalePanelTest, SPercentPresetsSetBothSidesAndAnOddPriorityShowsXY)
{
    ScalePercentPriority = 0;   // a trend or a script may leave it there
    HWND dialog = Open("SPERCENTDLG", {SPercentDialogInit, SPercentCommand});
    ASSERT_NE(dialog, nullptr);
    // The radios stand for 1, 2 and 3, so 0 matches none of them. The panel falls back to XY and
    // enables both edits.
    EXPECT_TRUE(Checked(dialog, 1061));
    EXPECT_TRUE(Enabled(dialog, 10102) && Enabled(dialog, 10103));
    const int32_t presets[] = {25, 50, 75, 100, 200, 300, 400};
    for (int i = 0; i < 7; i++) {
        // The preset buttons have consecutive ids in the order of the table: 1036 is 25, 1040 is
        // 200 and 1042 is 400. Reordering either one breaks the pairing.
        Click(dialog, 1036 + i);
        EXPECT_EQ(ScalePercentX, presets[i]);
        EXPECT_EQ(ScalePercentY, presets[i]);
        EXPECT_EQ(Text(dialog, 10102), std::to_string(presets[i]));
        EXPECT_EQ(Text(dialog, 10103), std::to_string(presets[i]));
    }
    Close(dialog);
    // SPixel's template has no presets.
    dialog = Open("SPIXELDLG", {SPixelDialogInit, SPixelCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetDlgItem(dialog, 1036), nullptr);
    Close(dialog);
    ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1;
}

// ---- Tiler ----

TEST(TilerPanelTest, CountsAtLeastOneAndTheCurrentCellHeldInsideTheGrid)
{
    // The current cell starts in the last of 4 columns and in row 2 of 3, so lowering the column
    // count must move it.
    TilerCellsX = 4, TilerCellsY = 3, TilerCellX = 4, TilerCellY = 2, TilerScaling = 60, TilerPriority = 0, TilerAlign = 1;
    HWND dialog = Open("TILERDLG", {TilerDialogInit, TilerCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "4");
    EXPECT_EQ(Text(dialog, 10103), "3");
    EXPECT_EQ(Text(dialog, 10106), "4");
    EXPECT_EQ(Text(dialog, 10107), "2");
    EXPECT_EQ(Text(dialog, 10104), "60");
    EXPECT_TRUE(Checked(dialog, 1065));
    EXPECT_TRUE(Checked(dialog, 1064));
    EXPECT_TRUE(Enabled(dialog, 10104) && Enabled(dialog, 1098) && Enabled(dialog, 1063));

    // N 0 becomes 1, written back, and pulls the current column in with it.
    Type(dialog, 10102, "0");
    EXPECT_EQ(TilerCellsX, 1);
    EXPECT_EQ(Text(dialog, 10102), "1");
    // Column 4 no longer exists in a grid one column wide, so leaving the count's edit also lowers
    // the column and rewrites its box.
    EXPECT_EQ(TilerCellX, 1);
    EXPECT_EQ(Text(dialog, 10106), "1");
    // A row above M becomes M.
    Type(dialog, 10107, "9");
    EXPECT_EQ(TilerCellY, 3);
    EXPECT_EQ(Text(dialog, 10107), "3");
    // The row was just held to 3. Cutting the rows from 3 to 2 must lower it to 2 as well, without
    // its own edit being touched.
    Type(dialog, 10103, "2");
    EXPECT_EQ(TilerCellsY, 2);
    EXPECT_EQ(TilerCellY, 2);
    EXPECT_EQ(Text(dialog, 10107), "2");
    Type(dialog, 10104, "150");
    EXPECT_EQ(TilerScaling, 100);
    EXPECT_EQ(Text(dialog, 10104), "100");
    // The count has to go up first: it is still 1 here, and a column of 3 typed before this would
    // be cut back to 1. The 5 is also the upper end expected of the column's bar further down.
    Type(dialog, 10102, "5");
    Type(dialog, 10106, "3");
    EXPECT_EQ(TilerCellX, 3);

    // Priority: only best fit uses scaling and alignment.
    const int radios[] = {1059, 1060, 1061, 1062};
    for (int i = 0; i < 4; i++) {
        Click(dialog, radios[i]);
        // Ids 1059 to 1062 give priorities 1 to 4 in order. Best fit is priority 0 and has the
        // separate id 1065, so it is clicked after the loop.
        EXPECT_EQ(TilerPriority, i + 1);
        EXPECT_FALSE(Enabled(dialog, 10104));
        EXPECT_FALSE(Enabled(dialog, 1098));
        EXPECT_FALSE(Enabled(dialog, 1063) || Enabled(dialog, 1064));
    }
    Click(dialog, 1065);
    EXPECT_EQ(TilerPriority, 0);
    EXPECT_TRUE(Enabled(dialog, 10104) && Enabled(dialog, 1064));
    Click(dialog, 1063);
    EXPECT_EQ(TilerAlign, 0);

    // The bars: the current cell's range follows the counts.
    int32_t edit = 0, lo = 0, hi = 0, *value = nullptr;
    TilerParamLookup(1096, &edit, &lo, &hi, &value);
    EXPECT_EQ(edit, 10106);
    EXPECT_EQ(value, &TilerCellX);
    EXPECT_EQ(hi, 5);
    TilerParamLookup(1098, &edit, &lo, &hi, &value);
    EXPECT_EQ(value, &TilerScaling);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 100);
    Close(dialog);
    TilerCellsX = TilerCellsY = TilerCellX = TilerCellY = 1, TilerScaling = 100, TilerPriority = 0, TilerAlign = 0;
}

// ---- DOF ----

TEST(DofPanelTest, ApertureHeldToElevenAndAHundredWhenLeft)
{
    DofAperture = 20;
    HWND dialog = Open("DOFDLG", {DofDialogInit, DofCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "20");
    EXPECT_NE(GetDlgItem(dialog, 6500), nullptr);
    EXPECT_NE(GetDlgItem(dialog, 6502), nullptr);
    // Each row gives the text typed, the value held while the edit still has the focus, and the
    // value and text once it is left. 5 is raised to 11, 150 is lowered to 100, and 40 and the
    // limit 11 itself stay.
    const struct {
        const char* Typed;
        int32_t WhileTyping, Left;
        const char* Shown;
    } cases[] = {{"5", 5, 11, "11"}, {"150", 150, 100, "100"}, {"40", 40, 40, "40"}, {"11", 11, 11, "11"}};
    for (const auto& c : cases) {
        // Changing the text alone stores the number unclamped. If the limits applied at this
        // point, typing 40 would fail at its first digit, since 4 would turn into 11.
        SetDlgItemTextA(dialog, 10102, c.Typed);
        EXPECT_EQ(DofAperture, c.WhileTyping) << c.Typed;
        Type(dialog, 10102, c.Typed);
        EXPECT_EQ(DofAperture, c.Left) << c.Typed;
        EXPECT_EQ(Text(dialog, 10102), c.Shown) << c.Typed;
    }
    Close(dialog);
    DofAperture = 20;
}

// ---- The templates of the resize and compositing panels ----

TEST(CompositingTemplatesTest, EveryControlTheirPanelsNameIsThere)
{
    const struct {
        const char* Name;
        const char* Title;
        // Lists shorter than 16 are filled up with zeros by the initialiser, and the loop below
        // relies on that to tell unused places from ids.
        int Ids[16];
    } templates[] = {
        {"ClipDlg", "Clip", {6011, 6012, 6021, 6022, 6031, 6032}},
        {"SizeDlg", "Enlarge", {6011, 6012, 6013, 6014, 6021, 6022, 6023, 6024, 106, 6016, 107, 6015, 6195, 6026, 6196, 6025}},
        {"Size2Dlg", "Reduce", {6042, 6044, 6031, 6032}},
        {"ExtendDlg", "Extend", {106, 6600, 6602, 6011, 6012, 6013, 6014, 6021, 6024, 6031, 6034, 6042, 6044, 6046, 6048, 6049}},
        {"SPERCENTDLG", "SPercent", {1059, 1060, 1061, 10102, 1094, 10103, 1095, 1034, 1035, 1047, 1036, 1042}},
        {"SPIXELDLG", "SPixel", {1059, 1060, 1061, 10102, 1094, 10103, 1095, 1034, 1035, 1047}},
        {"MergDlg", "Merge", {6501, 6500, 6502, 6011, 6012, 6021, 6022, 6031}},
        {"KeyinDlg", "Key In", {6602, 6600, 6073, 6202, 6204, 6206, 6208, 6218, 6224, 6080, 6081, 6011, 6012, 6021, 6022, 6500}},
        {"PlaceDlg", "Place", {6501, 6500, 6502, 6011, 6012}},
        {"AddDlg", "Add Images", {6501, 6500, 6502, 6011, 6012, 6013, 6015, 6014}},
        {"MulDlg", "Multiply", {6501, 6500, 6502}},
        {"SubDlg", "Subtract Images", {6501, 6500, 6502, 6011, 6012}},
        {"ComDlg", "Combine Images", {6501, 6500, 6502, 6011, 6012, 6014}},
        {"TILERDLG", "Tiler", {10102, 1094, 10103, 1095, 10106, 1096, 10107, 1097, 6500, 6502, 10104, 1098, 1065, 1059, 1062, 1064}},
        {"DOFDLG", "Depth Of Field", {6501, 6500, 6502, 10102}},
        {"AppDlg", "Apply Canvas", {6501, 6500, 6502, 6062, 6064, 6066, 6068, 6073, 6074, 6075, 6076, 6011, 6031, 6080, 6091, 109}},
    };
    for (const auto& t : templates) {
        // The dialog procedure handles nothing, so no panel code runs and the controls found are
        // those the template itself creates. The templates are looked up in the running test
        // program's own resources.
        HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), t.Name, nullptr,
                                         [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr) << t.Name;
        char title[64] = "";
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, t.Title);
        for (int id : t.Ids) {
            // A zero is padding from a short list, not a control to look for.
            if (!id) continue;
            EXPECT_NE(GetDlgItem(dialog, id), nullptr) << t.Name << " " << id;
        }
        DestroyWindow(dialog);
    }
}

}   // namespace
