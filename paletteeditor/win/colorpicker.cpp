// The colour picker "AskDlg": the editor's colour controls on one colour, and sixteen custom
// wells of the host's that colours are dragged to and from.
#include <windows.h>
#include <windowsx.h>

#include "paletteeditor/namedcolors.h"
#include "paletteeditor/win/pallibwin.h"
#include "qvpal_res.h"

// Where a drag started.
enum DragSource { DRAG_FROM_NONE = -3, DRAG_FROM_SWATCH = -2, DRAG_FROM_NAMED = -1 };  // 0..15: a well

// Source of the drag in progress: a well's index or one of the DragSource values. StartDrag sets
// it, Drop puts it back to DRAG_FROM_NONE, and Mouse reads it to decide whether a button release
// is a drop.
static int32_t DragFrom = DRAG_FROM_NONE;
// Copied when the drag starts, so Drop needs only this and not the place the colour came from.
static uint8_t DragColor[3];
static HCURSOR DragSavedCursor;

static int32_t WellAt(int32_t x, int32_t y)
{
    for (int i = 0; i < PAL_WELLS; i++)
        if (PalRectContains(PalAreas.Wells[i], x, y)) return i;
    return -1;
}

// Leaves entry 1 alone, since Finish restores the start colour from it. The 0 makes PalShowCurrent
// work out hue, saturation and lightness anew.
static void SetCurrent(HWND dialog, const uint8_t rgb[3])
{
    PalScratch.Red[0] = rgb[0];
    PalScratch.Green[0] = rgb[1];
    PalScratch.Blue[0] = rgb[2];
    PalShowCurrent(dialog, 0);
}

// Picks up the colour under the pointer: the current swatch, the named swatch or a well.
static int StartDrag(HWND dialog, int32_t x, int32_t y)
{
    int32_t well = WellAt(x, y);
    if (PalRectContains(PalAreas.Swatch, x, y)) {
        DragFrom = DRAG_FROM_SWATCH;
        DragColor[0] = PalScratch.Red[0];
        DragColor[1] = PalScratch.Green[0];
        DragColor[2] = PalScratch.Blue[0];
    } else if (PalRectContains(PalAreas.Named, x, y)) {
        NamedColorItem* item = ColorListAt(PalNamedSelected);
        // Returns before any drag state is set, so no capture is taken and the later release is
        // not a drop.
        if (!item) return 0;
        int32_t r, g, b;
        NamedColorRgb(item->Value, &r, &g, &b);
        DragFrom = DRAG_FROM_NAMED;
        DragColor[0] = (uint8_t)r;
        DragColor[1] = (uint8_t)g;
        DragColor[2] = (uint8_t)b;
    } else if (well >= 0 && PalCustomColors) {
        DragFrom = well;
        // A well takes four bytes and the colour is the first three: well 5 starts at byte 20. The
        // fourth byte is neither read nor written here.
        for (int k = 0; k < 3; k++) DragColor[k] = PalCustomColors[4 * well + k];
    } else {
        return 0;
    }
    // With the capture the release reaches this dialog even when the pointer has left it, so that
    // Drop can end the drag.
    SetCapture(dialog);
    DragSavedCursor = SetCursor(LoadCursorA(PalLibInstance, MAKEINTRESOURCEA(IDC_PAL_DRAG)));
    return 1;
}

// A colour dropped on the swatch or well it came from changes nothing. Whatever the target, the
// drag state, the capture and the cursor are put back at the end.
static void Drop(HWND dialog, int32_t x, int32_t y)
{
    int32_t well = WellAt(x, y);
    if (PalRectContains(PalAreas.Swatch, x, y) && DragFrom != DRAG_FROM_SWATCH) {
        SetCurrent(dialog, DragColor);
    } else if (well >= 0 && well != DragFrom && PalCustomColors) {
        for (int k = 0; k < 3; k++) PalCustomColors[4 * well + k] = DragColor[k];
        PalInvalidate(dialog, PalAreas.Wells[well]);
    } else if (PalRectContains(PalAreas.Named, x, y)) {
        // A press and release on the named swatch works as a click and takes that colour; one from
        // elsewhere looks up its name instead.
        if (DragFrom == DRAG_FROM_NAMED)
            PalTakeNamedColor(dialog);
        else
            PalSelectNamed(dialog, FindNamedColor(DragColor[0], DragColor[1], DragColor[2]));
    }
    DragFrom = DRAG_FROM_NONE;
    ReleaseCapture();
    SetCursor(DragSavedCursor);
}

// The areas are measured first because every hit test below uses them. The disc and the bar get a
// press first; StartDrag runs only when PalColorMouse declines it.
static void Mouse(HWND dialog, UINT message, LPARAM lParam)
{
    int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    PalMeasureAreas(dialog);
    if (message == WM_LBUTTONDOWN && PalColorMouse(dialog, message, x, y)) return;
    if (message == WM_LBUTTONDOWN) {
        StartDrag(dialog, x, y);
        return;
    }
    if (message == WM_LBUTTONUP && DragFrom != DRAG_FROM_NONE) {
        Drop(dialog, x, y);
        return;
    }
    PalColorMouse(dialog, message, x, y);
}

// OK and closing keep the colour; Cancel goes back to the start colour (entry 1).
static void Finish(HWND dialog, int keep)
{
    if (!keep) {
        PalScratch.Red[0] = PalScratch.Red[1];
        PalScratch.Green[0] = PalScratch.Green[1];
        PalScratch.Blue[0] = PalScratch.Blue[1];
    }
    PalEditorClose();
    EndDialog(dialog, keep ? IDOK : IDCANCEL);
}

static INT_PTR Command(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_ASK_OK: Finish(dialog, 1); return TRUE;
    case IDC_ASK_CANCEL:
    // IDCANCEL is also what the dialog manager sends for Escape.
    case IDCANCEL: Finish(dialog, 0); return TRUE;
    }
    return PalColorCommand(dialog, id, code);
}

INT_PTR CALLBACK AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextA(dialog, PalPickerTitle);
        PalMeasureAreas(dialog);
        PalInitColorControls(dialog);
        return TRUE;
    case WM_PAINT: PalPaintDialog(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG: return PalStaticColors((HDC)wParam);
    case WM_COMMAND: return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL: PalColorScroll(dialog, (HWND)lParam, LOWORD(wParam)); return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: Mouse(dialog, message, lParam); return TRUE;
    case WM_CLOSE: Finish(dialog, 1); return TRUE;
    }
    return FALSE;
}
