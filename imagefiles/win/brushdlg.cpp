// Create Brush: the "MAKEBRU_DLG" dialog edits the brush settings (radius, hardness, opacity
// and colour); unless it is cancelled the brush image is made, becomes the current brush and
// opens in a view. The op panel closed for the dialog is opened again either way.
#include <windows.h>

#include <cstdio>

#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "display/win/viewwin.h"
#include "opframework/opstate.h"
#include "qv_res.h"
#include "display/win/palettelib.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "imagefiles/brush.h"
#include "imagefiles/win/brushdlg.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// Runs the modal brush settings dialog and makes the brush from what it leaves. The bars and the
// colour question write straight into the shared brush settings, so OK has nothing to copy: it
// clears this flag and ends the dialog. CreateBrushImage acts on the flag once the dialog is over,
// and wraps the closing and reopening of the op panel around the whole.
static int16_t BrushDialogCancelled;

struct BrushBar {
    int Bar, Number;
    int32_t* Value;
    int32_t Low, High;      // the bar's range
};

static const BrushBar BrushBars[] = {
    {IDC_BRUSH_RADIUS_BAR, IDC_BRUSH_RADIUS, &BrushRadius, 1, BRUSH_RADIUS_MAX},
    {IDC_BRUSH_HARDNESS_BAR, IDC_BRUSH_HARDNESS, &BrushHardness, 0, BRUSH_LEVEL_MAX},
    {IDC_BRUSH_OPACITY_BAR, IDC_BRUSH_OPACITY, &BrushOpacity, 0, BRUSH_LEVEL_MAX},
};

static void PaintBrushSwatch(HWND dialog)
{
    DrawDlgItemBevel(dialog, IDC_BRUSH_SWATCH);
    PaintColorSwatch(dialog, IDC_BRUSH_SWATCH, (uint8_t)BrushRed, (uint8_t)BrushGreen, (uint8_t)BrushBlue);
}

static void ShowBar(HWND dialog, const BrushBar& bar, int32_t shown)
{
    SetScrollPos(GetDlgItem(dialog, bar.Bar), SB_CTL, *bar.Value, TRUE);
    SetDialogItemLong(dialog, bar.Number, shown);
}

// Finds the bar by its window, moves a copy of its value and stores that clamped: an opacity of 10
// paged left gives -15 and is stored as 0. Codes not listed, such as the end of a scroll, change
// nothing.
static void BrushScroll(HWND dialog, HWND control, int code, int32_t thumb)
{
    for (const BrushBar& bar : BrushBars) {
        if (GetDlgItem(dialog, bar.Bar) != control) continue;
        int32_t value = *bar.Value;
        switch (code) {
        case SB_LINELEFT: value -= 1; break;
        case SB_LINERIGHT: value += 1; break;
        case SB_PAGELEFT: value -= 25; break;
        case SB_PAGERIGHT: value += 25; break;
        case SB_THUMBPOSITION: value = thumb; break;
        // During a drag only the number follows the thumb; the setting is stored when the release
        // sends SB_THUMBPOSITION.
        case SB_THUMBTRACK: SetDialogItemLong(dialog, bar.Number, ClampInt(thumb, 0, bar.High)); return;
        default: return;
        }
        *bar.Value = ClampInt(value, 0, bar.High);
        ShowBar(dialog, bar, *bar.Value);
        return;
    }
}

static void AskBrushColor(HWND dialog)
{
    AskColor(&BrushRed, &BrushGreen, &BrushBlue, "Brush Color");
    PaintBrushSwatch(dialog);
}

static INT_PTR CALLBACK CreateBrushDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const BrushBar& bar : BrushBars) {
            // The range goes first, since SetScrollPos fits the position into the range the bar
            // has at that moment.
            SetScrollRange(GetDlgItem(dialog, bar.Bar), SB_CTL, bar.Low, bar.High, FALSE);
            ShowBar(dialog, bar, *bar.Value);
        }
        PaintBrushSwatch(dialog);
        return TRUE;
    // FALSE leaves the message to the default handling, which validates the window; otherwise
    // WM_PAINT would keep coming.
    case WM_PAINT: PaintBrushSwatch(dialog); return FALSE;
    case WM_HSCROLL: BrushScroll(dialog, (HWND)lParam, LOWORD(wParam), (int16_t)HIWORD(wParam)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BRUSH_SET: AskBrushColor(dialog); return TRUE;
        case IDOK:
            BrushDialogCancelled = 0;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

// 1 when the dialog was cancelled.
static int CreateBrushDialog(void)
{
    // Set before the dialog runs, so closing it, cancelling it or failing to open it all count as
    // cancelled.
    BrushDialogCancelled = 1;
    RunModalDialog(CreateBrushDlgProc, "MAKEBRU_DLG");
    return BrushDialogCancelled;
}

int CreateBrushImage(void)
{
    int panelWasOpen = OpPanelDialog != nullptr;
    if (panelWasOpen) FrameHooks.ClosePanelBeforeDialog();
    // The panel is reopened only if the hook really closed it, which a null OpPanelWindow shows.
    int reopen = panelWasOpen && !OpPanelWindow;
    int rc = 0;
    if (CreateBrushDialog() == 0) {
        rc = CreateBrushFromSettings();
        // A panel still present is refilled when its op uses a brush, so that it can show the new
        // one.
        if (rc == 0 && OpPanelDialog && OpNeedsBrush(CurrentOpId)) FillOpPanel();
    }
    if (reopen) OpenOpPanel(0, CurrentOpId);
    return rc;
}
