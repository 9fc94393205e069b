// Two area option dialogs: "Rounded Rectangle Roundness" for the corners of the Round Rect
// tool, and "Transparency Controls" for the level, edge fade and grow every built mask gets,
// with a preview of the ramp. A scroll bar steps its value by 1 or 10 and writes the number
// into its edit box; an edit box is read, clamped, when the focus leaves it.
#include <windows.h>

#include "areas/areahooks.h"
#include "areas/win/areawin.h"
#include "display/colorutil.h"
#include "display/outline.h"
#include "display/win/drawwin.h"
#include "imagefiles/selectframe.h"
#include "opframework/opstate.h"
#include "qv_res.h"
#include "opframework/opregistry.h"
#include "services/win/dlgkit.h"

// Sets the corner roundness of rounded rectangles, and the level, edge fade and grow of masks.
// Both dialogs write straight into the shared settings while open and then refill their controls
// from them, so scroll bar and edit box follow one value. The roundness dialog keeps a copy to
// write back on Cancel; the transparency dialog keeps none. The latter runs its three settings
// through TranRows, which pairs each value with its controls and upper limit, and redraws the
// preview after a change.
enum { ROUNDNESS_MAX = 100, LEVEL_MAX = 255, PERCENT_MAX = 100, TREND_LEVEL = 14710, TREND_EDGE = 14720, TREND_GROW = 14730 };

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// ---- Roundness ----

static int32_t RoundnessBefore;

static void ShowRoundness(HWND dialog)
{
    SetScrollPos(GetDlgItem(dialog, IDC_ROUNDNESS_SCROLL), SB_CTL, RoundRectPercent, TRUE);
    SetDlgItemInt(dialog, IDC_ROUNDNESS_EDIT, (UINT)RoundRectPercent, TRUE);
}

// A typed number outside 0..100 would never end the corner loop of the builder for a
// negative value: it is held to the scroll bar's range.
static void ReadRoundness(HWND dialog)
{
    RoundRectPercent = Clamp(DlgItemGetInt(dialog, IDC_ROUNDNESS_EDIT, nullptr, 1), 0, ROUNDNESS_MAX);
    ShowRoundness(dialog);
}

static void RoundnessCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_ROUNDNESS_EDIT:
        if (code == EN_KILLFOCUS) ReadRoundness(dialog);
        break;
    case IDOK:
        // Enter can press OK while the focus is still in the edit box, so the number is read here
        // before the dialog ends.
        ReadRoundness(dialog);
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        RoundRectPercent = RoundnessBefore;
        EndDialog(dialog, 0);
        break;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK RoundnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The copy has to be taken before a control can change the percentage; Cancel and closing
        // write it back.
        RoundnessBefore = RoundRectPercent;
        // SetScrollPos holds a position to the bar's range, so the range must be in place before
        // ShowRoundness sets the position.
        SetScrollRange(GetDlgItem(dialog, IDC_ROUNDNESS_SCROLL), SB_CTL, 0, ROUNDNESS_MAX, FALSE);
        ShowRoundness(dialog);
        return TRUE;
    case WM_COMMAND: RoundnessCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL:
        // The high word carries the thumb position for the thumb codes; 16 bits are ample for
        // 0..100. The step starts from the stored percentage, not from the bar.
        RoundRectPercent = ScrollStepValue(LOWORD(wParam), (int16_t)HIWORD(wParam), RoundRectPercent, 0, ROUNDNESS_MAX);
        ShowRoundness(dialog);
        return TRUE;
    case WM_CLOSE:
        RoundRectPercent = RoundnessBefore;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// ---- Transparency Controls ----

struct TranRow {
    int Scroll, Edit, Trend;
    // Points at the live setting itself, so a write through a row needs no copying back.
    int32_t* Value;
    int32_t Max;
    uint32_t TrendId;
};

// ORDER: level, edge fade, grow.
static const TranRow TranRows[] = {
    {IDC_TRAN_LEVEL_SCROLL, IDC_TRAN_LEVEL_EDIT, IDC_TRAN_LEVEL_TREND, &TranLevel, LEVEL_MAX, TREND_LEVEL},
    {IDC_TRAN_EDGE_SCROLL, IDC_TRAN_EDGE_EDIT, IDC_TRAN_EDGE_TREND, &TranEdge, PERCENT_MAX, TREND_EDGE},
    {IDC_TRAN_GROW_SCROLL, IDC_TRAN_GROW_EDIT, IDC_TRAN_GROW_TREND, &TranGrow, PERCENT_MAX, TREND_GROW},
};

// The place is given in fractions of the client area, so the preview follows the dialog's size.
// Multiplying before dividing matters, as 7 / 220 alone would be 0 in integers: a client area of
// 440 x 276 gives 14, 10, 202 and 122.
static void DrawPreview(HWND dialog)
{
    RECT c;
    GetClientRect(dialog, &c);
    int32_t w = c.right, h = c.bottom;
    DrawTransparencyProfile(dialog, 7 * w / 220, 5 * h / 138, 101 * w / 220, 61 * h / 138);
}

// Refreshes all rows whichever one changed, and holds each value to its range on the way, since
// the settings are shared with other code.
static void ShowTran(HWND dialog)
{
    for (const TranRow& r : TranRows) {
        *r.Value = Clamp(*r.Value, 0, r.Max);
        SetScrollPos(GetDlgItem(dialog, r.Scroll), SB_CTL, *r.Value, TRUE);
        SetDlgItemInt(dialog, r.Edit, (UINT)*r.Value, TRUE);
    }
    // The call passes a place to draw and no values, so it comes after the settings are stored and
    // clamped.
    DrawPreview(dialog);
}

static void InitTran(HWND dialog)
{
    for (const TranRow& r : TranRows) SetScrollRange(GetDlgItem(dialog, r.Scroll), SB_CTL, 0, r.Max, FALSE);
    ShowTran(dialog);
}

static void TranCommand(HWND dialog, int id, int code)
{
    for (const TranRow& r : TranRows) {
        // Refilling an edit box raises a change notification; that fails this test and ends in the
        // switch's default, so ShowTran does not set itself off again.
        if (id == r.Edit && code == EN_KILLFOCUS) {
            *r.Value = Clamp(DlgItemGetInt(dialog, r.Edit, nullptr, 1), 0, r.Max);
            ShowTran(dialog);
            return;
        }
        if (id == r.Trend) {
            AreaHooks.SettingTrendAsked(r.Value, r.TrendId, r.Max);
            return;
        }
    }
    // The presets set the edge fade alone, as a percentage; level and grow stay as they are. The
    // other cases return from inside the switch, so -1 is never stored.
    int32_t preset = -1;
    switch (id) {
    case IDC_TRAN_FLAT: preset = 0; break;
    case IDC_TRAN_SOFT: preset = 1; break;
    case IDC_TRAN_BROAD: preset = 50; break;
    case IDC_TRAN_CONICAL: preset = 100; break;
    case IDOK: EndDialog(dialog, 1); return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return;
    default: return;
    }
    TranEdge = preset;
    ShowTran(dialog);
}

// The three bars arrive with the same message, so the bar's window handle picks the row. The row's
// own limit applies: the level stops at 255, edge fade and grow at 100.
static void TranScroll(HWND dialog, WPARAM wParam, HWND bar)
{
    for (const TranRow& r : TranRows)
        if (bar == GetDlgItem(dialog, r.Scroll)) {
            *r.Value = ScrollStepValue(LOWORD(wParam), (int16_t)HIWORD(wParam), *r.Value, 0, r.Max);
            ShowTran(dialog);
        }
}

INT_PTR CALLBACK TransparencyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitTran(dialog); return TRUE;
    case WM_COMMAND: TranCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL: TranScroll(dialog, wParam, (HWND)lParam); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint only tell Windows that the dialog is painted; without them
        // WM_PAINT would keep coming. The preview is drawn afterwards through the dialog's handle,
        // so it does not depend on the damaged area in ps.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        DrawPreview(dialog);
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}
