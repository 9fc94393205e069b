// RangeDlg "Color Wand Controls": the wand's test (RGB, HSL or tolerance radio), its seven
// ranges on slider rows, and the Resample, Soft and 8-Way options. Cancel and closing put the
// ranges, the tolerance and the test back; the options are not part of that.
#include <cmath>
#include <cstdio>

#include "areas/wand.h"
#include "areas/win/areawin.h"
#include "imagefiles/selectframe.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "areas/areasettings.h"
#include "services/opids.h"
#include "opframework/opregistry.h"
#include "services/win/dlgkit.h"

// Edits the colour wand's settings in place: sliders, edit boxes and buttons write to the wand's
// own variables, and the controls are refilled from them. ColorWandDlgProc passes commands to
// RangeCommand and scrolling to RangeScroll, and both find the setting through RangeRows.
// InitRangeDialog saves the ranges and the test before any edit, and EndRangeDialog writes them
// back unless told to keep the changes. ColorWandDialog holds the window while it is open and is
// null afterwards.
HWND ColorWandDialog;

// These have to equal the control ids in the dialog's template, except RANGE_ROWS, which is the
// length of the table below. ColorWandShowModeButtons writes the three radio ids as plain numbers,
// so a change to them must be made there too.
enum {
    RANGE_RESAMPLE = 1047,
    RANGE_SOFT = 1048,
    RANGE_EIGHT = 1049,
    RANGE_RGB = 6011,       // sets WandMode 1
    RANGE_HSL = 6012,       // sets WandMode 0
    RANGE_TOL = 6013,       // sets WandMode 2
    RANGE_DEFAULT = 6195,
    RANGE_PASTE = 9497,
    RANGE_COPY = 9499,
    RANGE_CANCEL = 9490,
    RANGE_HELP = 799,
    RANGE_ROWS = 7
};

// One slider with its edit box. The low end is 0 for each row, so only High is kept; Value points
// at the wand's own setting.
struct RangeRow {
    int Scroll, Edit;
    int32_t* Value;
    int32_t High;
};

// RangeBefore uses the same indexes as this table, so both follow one order. The first entry of
// WandHsbRange stops at 180, the other rows at 255.
static const RangeRow RangeRows[RANGE_ROWS] = {
    {6032, 6033, &WandRgbRange[0], 255}, {6044, 6046, &WandRgbRange[1], 255}, {6054, 6056, &WandRgbRange[2], 255},
    {6064, 6066, &WandHsbRange[0], 180}, {6074, 6075, &WandHsbRange[1], 255}, {6081, 6082, &WandHsbRange[2], 255},
    {6034, 6084, &TOLRange, 255},
};

// One slot for each row and a last one, index 7, for WandMode.
static int32_t RangeBefore[RANGE_ROWS + 1];

static int32_t ClampTo(int32_t v, int32_t high)
{
    return v < 0 ? 0 : v > high ? high : v;
}

static void ShowRangeRow(HWND dialog, const RangeRow& r)
{
    SetScrollPos(GetDlgItem(dialog, r.Scroll), SB_CTL, *r.Value, TRUE);
    char text[16];
    snprintf(text, sizeof text, "%d", (int)*r.Value);
    SetDlgItemTextA(dialog, r.Edit, text);
}

// Works on ColorWandDialog rather than a parameter, so that handle has to be set before the first
// refill. A WandMode of 0, 1 or 2 checks one button; another value would leave all three clear.
int ColorWandShowModeButtons(void)
{
    SetButtonCheck(ColorWandDialog, 6012, WandMode == 0);
    SetButtonCheck(ColorWandDialog, 6011, WandMode == 1);
    return SetButtonCheck(ColorWandDialog, 6013, WandMode == 2);
}

static void ShowRangeControls(HWND dialog)
{
    for (const RangeRow& r : RangeRows) ShowRangeRow(dialog, r);
    ColorWandShowModeButtons();
}

static int RangeEnding;   // set once the dialog ends: edits losing the focus then change nothing

static void InitRangeDialog(HWND dialog)
{
    // The flag is still set from the last closing; left so, RangeCommand would ignore every
    // command.
    RangeEnding = 0;
    ColorWandDialog = dialog;
    for (int i = 0; i < RANGE_ROWS; i++) {
        // Saved as it stands, without clamping, so that Cancel gives back exactly what was there.
        RangeBefore[i] = *RangeRows[i].Value;
        SetScrollRange(GetDlgItem(dialog, RangeRows[i].Scroll), SB_CTL, 0, RangeRows[i].High, FALSE);
    }
    RangeBefore[RANGE_ROWS] = WandMode;
    CheckDlgButton(dialog, RANGE_RESAMPLE, WandResample ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, RANGE_SOFT, WandSoft ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, RANGE_EIGHT, WandEightWay ? BST_CHECKED : BST_UNCHECKED);
    ShowRangeControls(dialog);
}

// The bar's handle picks the row. The old value is held to the row before the step, since it may
// lie above the slider's end: 300 in a row ending at 255 steps from 255.
static void RangeScroll(HWND dialog, HWND bar, int code, int thumb)
{
    for (const RangeRow& r : RangeRows) {
        if (bar != GetDlgItem(dialog, r.Scroll)) continue;
        *r.Value = ScrollStepValue(code, thumb, ClampTo(*r.Value, r.High), 0, r.High);
        ShowRangeRow(dialog, r);
    }
}

static void RangeDefaults(HWND dialog)
{
    WandMode = WAND_TOLERANCE;
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 20, WandHsbRange[c] = 40;
    // Agrees with the 20s above by the sum RangePaste uses: the square root of 3 x 20 x 20 is
    // 34.6, cut to 34.
    TOLRange = 34;
    ShowRangeControls(dialog);
}

// Leaves the test in use alone. The pasted numbers land in settings that RangeBefore covers, so
// Cancel undoes them.
static void RangePaste(HWND dialog)
{
    for (int c = 0; c < 3; c++) WandRgbRange[c] = RGBRange[c], WandHsbRange[c] = HSLRange[c];
    double r = RGBRange[0], g = RGBRange[1], b = RGBRange[2];
    // The tolerance is the length of the three ranges taken as one vector, with the fraction cut
    // off: 30, 40 and 0 give 50.
    TOLRange = (int32_t)std::sqrt(r * r + g * g + b * b);
    ShowRangeControls(dialog);
}

// The reverse of RangePaste, without the tolerance. RGBRange and HSLRange are not in RangeBefore,
// so Cancel does not undo a copy.
static void RangeCopy(void)
{
    for (int c = 0; c < 3; c++) RGBRange[c] = WandRgbRange[c], HSLRange[c] = WandHsbRange[c];
    if (CurrentOpId == OP_SAMPLE && OpPanelWindow) FillOpPanel();
}

static void EndRangeDialog(HWND dialog, int keep)
{
    // Must come first: closing takes the focus from an edit box, and its late EN_KILLFOCUS would
    // otherwise write the box's number over the values restored below.
    RangeEnding = 1;
    if (!keep) {
        for (int i = 0; i < RANGE_ROWS; i++) *RangeRows[i].Value = RangeBefore[i];
        WandMode = RangeBefore[RANGE_ROWS];
    }
    ColorWandDialog = nullptr;
    EndDialog(dialog, keep);
}

static int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void RangeCommand(HWND dialog, int id, int code)
{
    if (RangeEnding) return;
    for (const RangeRow& r : RangeRows) {
        // Filling a box raises notifications too; they carry another code, and the edit ids match
        // no case below, so they change nothing.
        if (id != r.Edit || code != EN_KILLFOCUS) continue;
        *r.Value = ClampTo(DlgItemGetInt(dialog, id, nullptr, 1), r.High);
        ShowRangeRow(dialog, r);
        return;
    }
    switch (id) {
    case RANGE_RESAMPLE: WandResample = Checked(dialog, id); break;
    case RANGE_SOFT: WandSoft = Checked(dialog, id); break;
    case RANGE_EIGHT: WandEightWay = Checked(dialog, id); break;
    case RANGE_RGB: WandMode = WAND_RGB, ColorWandShowModeButtons(); break;
    case RANGE_HSL: WandMode = WAND_HSL, ColorWandShowModeButtons(); break;
    case RANGE_TOL: WandMode = WAND_TOLERANCE, ColorWandShowModeButtons(); break;
    case RANGE_DEFAULT: RangeDefaults(dialog); break;
    case RANGE_PASTE: RangePaste(dialog); break;
    case RANGE_COPY: RangeCopy(); break;
    case IDOK: EndRangeDialog(dialog, 1); break;
    case RANGE_CANCEL:
    case IDCANCEL: EndRangeDialog(dialog, 0); break;
    case RANGE_HELP: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK ColorWandDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitRangeDialog(dialog); return TRUE;
    case WM_COMMAND: RangeCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: RangeScroll(dialog, (HWND)lParam, LOWORD(wParam), (int16_t)HIWORD(wParam)); return TRUE;
    case WM_CLOSE: EndRangeDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}
