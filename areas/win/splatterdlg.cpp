// SplatterDlg "Splatter Controls": number, seed and sizing of the blobs with spin bars, their
// shape and two options. A typed number is taken when the focus leaves its box; Cancel and
// closing put the six settings back.
#include <cstdio>

#include "areas/win/areawin.h"
#include "opframework/runsettings.h"
#include "services/win/dlgkit.h"

// Edits the six splatter settings in place. Number, seed and sizing run through SplatNumbers,
// which ties an edit box and its spin bar to a setting; the shape and the two options are read
// from their buttons. InitSplatter copies all six before anything is edited, and EndSplatter
// writes them back when the changes are not kept. SplatCommand runs TakeLeftNumber ahead of each
// command, with SplatLastFocus carrying the focused control from one command to the next.
enum {
    SPLAT_NUMBER = 6012, SPLAT_NUMBER_SPIN = 6013,
    SPLAT_SEED = 6022, SPLAT_SEED_SPIN = 6023,
    SPLAT_RECTANGLES = 6031, SPLAT_ELLIPSES = 6032,
    SPLAT_SIZING = 6044, SPLAT_SIZING_SPIN = 6046,
    SPLAT_HOLD_SQUARE = 6052, SPLAT_IN_FROM_EDGE = 6062,
    SPLAT_CANCEL = 9490, SPLAT_HELP = 799
};

// Edit and Spin are control ids, Value points at the live setting, and Low and High bound what
// SplatSpin stores.
struct SplatNumber {
    int Edit, Spin;
    int32_t* Value;
    int32_t Low, High;
};
static const SplatNumber SplatNumbers[3] = {
    {SPLAT_NUMBER, SPLAT_NUMBER_SPIN, &SplatterNumber, 1, 999999},
    {SPLAT_SEED, SPLAT_SEED_SPIN, &SplatterSeed, 0, 999999},
    {SPLAT_SIZING, SPLAT_SIZING_SPIN, &SplatterSizing, 1, 100000},
};

// InitSplatter fills this by position, so the fields have to stay in the order of its list.
struct SplatSettings {
    int32_t Number, Seed, Sizing;
    int16_t Rects, HoldSquare, InFromEdge;
};
static SplatSettings SplatBefore;
static int SplatLastFocus;   // the control that had the focus at the last command; -1 closing

static void ShowSplatNumber(HWND dialog, const SplatNumber& n)
{
    char text[16];
    snprintf(text, sizeof text, "%ld", (long)*n.Value);
    SetDlgItemTextA(dialog, n.Edit, text);
}

static void InitSplatter(HWND dialog)
{
    SplatBefore = {SplatterNumber, SplatterSeed, SplatterSizing, SplatterRects, SplatterHoldSquare, SplatterInFromEdge};
    for (const SplatNumber& n : SplatNumbers) ShowSplatNumber(dialog, n);
    CheckDlgButton(dialog, SPLAT_RECTANGLES, SplatterRects ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SPLAT_ELLIPSES, SplatterRects ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, SPLAT_HOLD_SQUARE, SplatterHoldSquare ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SPLAT_IN_FROM_EDGE, SplatterInFromEdge ? BST_CHECKED : BST_UNCHECKED);
    // Comes last because filling the boxes sends commands too: after an earlier closing the flag
    // is still -1, and TakeLeftNumber passes them over.
    SplatLastFocus = 0;
}

// The number typed into a box the focus has left.
static void TakeLeftNumber(HWND dialog)
{
    if (SplatLastFocus < 0) return;
    HWND focus = GetFocus();
    // 0 stands for a focus outside the dialog and matches no edit box.
    int now = focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
    // While the focus stays in a box, its change notifications stop here, so a half-typed number
    // is not taken. After 250 is typed in box 6012, the first command that finds the focus
    // elsewhere gets past this line and stores 250.
    if (now == SplatLastFocus) return;
    for (const SplatNumber& n : SplatNumbers) {
        if (n.Edit != SplatLastFocus) continue;
        int32_t v = DlgItemGetInt(dialog, n.Edit, nullptr, 1);
        *n.Value = v < 0 ? 0 : v;
    }
    SplatLastFocus = now;
}

static void SplatSpin(HWND dialog, HWND bar, int code)
{
    for (const SplatNumber& n : SplatNumbers) {
        if (bar != GetDlgItem(dialog, n.Spin)) continue;
        // Up adds 1, down takes 1 away, and other codes, such as the one that ends a click, add 0.
        // The result is then held to the row's range: a seed of 0 stays 0 on down.
        int32_t v = *n.Value + (code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0);
        *n.Value = v < n.Low ? n.Low : v > n.High ? n.High : v;
        ShowSplatNumber(dialog, n);
    }
}

static void EndSplatter(HWND dialog, int keep)
{
    if (!keep) {
        const SplatSettings& s = SplatBefore;
        SplatterNumber = s.Number, SplatterSeed = s.Seed, SplatterSizing = s.Sizing;
        SplatterRects = s.Rects, SplatterHoldSquare = s.HoldSquare, SplatterInFromEdge = s.InFromEdge;
    }
    // The edit losing the focus as the dialog closes must not take its number back.
    SplatLastFocus = -1;
    EndDialog(dialog, keep);
}

static int16_t Ticked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

static void SplatCommand(HWND dialog, int id)
{
    // Has to run before the switch: a click on OK then keeps the number of the box it left, and on
    // Cancel that number is stored first and overwritten by the saved copy.
    TakeLeftNumber(dialog);
    switch (id) {
    case SPLAT_RECTANGLES: SplatterRects = Ticked(dialog, id); break;
    // Both shape buttons share one setting, so this one stores the opposite of its tick: ellipses
    // checked makes SplatterRects 0.
    case SPLAT_ELLIPSES: SplatterRects = (int16_t)!Ticked(dialog, id); break;
    case SPLAT_HOLD_SQUARE: SplatterHoldSquare = Ticked(dialog, id); break;
    case SPLAT_IN_FROM_EDGE: SplatterInFromEdge = Ticked(dialog, id); break;
    case IDOK: EndSplatter(dialog, 1); break;
    case SPLAT_CANCEL:
    case IDCANCEL: EndSplatter(dialog, 0); break;
    case SPLAT_HELP: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK SplatterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitSplatter(dialog); return TRUE;
    // The notification code is not passed on, since TakeLeftNumber goes by where the focus is.
    case WM_COMMAND: SplatCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_VSCROLL: SplatSpin(dialog, (HWND)lParam, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: EndSplatter(dialog, 0); return TRUE;
    }
    return FALSE;
}
