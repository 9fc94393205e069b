// The palette editor: the frame window "palClass" and its modeless dialog "PalDlg". Every
// change goes straight into the record the host lent; the undo copy toggles.
#include <windows.h>
#include <windowsx.h>

#include <cstring>

#include "paletteeditor/palrange.h"
#include "paletteeditor/win/pallibwin.h"
#include "qvpal_res.h"

// Routes the input of the editor's windows to the operations on the edited record and then
// refreshes the display. Commands are tried as range buttons first, then as the editor's own
// controls, and last as the colour controls shared with the picker. File operations choose the
// record to load or save through PalCurrent, which must point at PalEdited again afterwards. Pos
// and PalSecond are the marks the range operations work between; they are set by grid clicks, the
// position edit and its arrows, and PalShowCurrent clamps them.
enum { COUNT_LEAST = 2, COUNT_MOST = PALETTE_MAX_ENTRIES };

static int ShiftHeld(void)
{
    // The high bit of the key state means held down, which makes the SHORT negative.
    return GetKeyState(VK_SHIFT) < 0;
}

// Everything shown anew: title, counts, marks, colour and both palette areas.
static void ShowAll(HWND dialog)
{
    PalSetEditorTitle();
    PalShowCurrent(dialog, 0);
}

// Closed by the user: the editor goes and the host hears of it.
static void CloseByUser(void)
{
    // The editor is closed before the host is called; the callback is optional.
    PalEditorClose();
    if (PalHost.Closed) PalHost.Closed();
}

struct RangeButton {
    int Id;
    int32_t Kind;
};

// EditorCommand searches this table, so a further range button needs only a row here.
static const RangeButton RangeButtons[] = {
    {IDC_PAL_COPY,        PALRANGE_COPY},
    {IDC_PAL_SWAP,        PALRANGE_SWAP},
    {IDC_PAL_REVERSE,     PALRANGE_REVERSE},
    {IDC_PAL_MIRROR,      PALRANGE_MIRROR},
    {IDC_PAL_REPEAT,      PALRANGE_REPEAT},
    {IDC_PAL_LUMA_SPREAD, PALRANGE_LUMA_SPREAD},
    {IDC_PAL_HUE_SPREAD,  PALRANGE_HUE_SPREAD},
    {IDC_PAL_LUMA_SORT,   PALRANGE_LUMA_SORT},
    {IDC_PAL_HUE_SORT,    PALRANGE_HUE_SORT},
};

// Reads a palette file into the scratch record for Insert, Ld Rg and Merge; the edited record
// is touched only after a whole read.
static void FromFile(HWND dialog, void (*apply)(const PaletteRecord* file))
{
    // Cleared first so that nothing from an earlier use of the scratch record remains.
    memset(&PalScratch, 0, sizeof PalScratch);
    PalCurrent = &PalScratch;
    int rc = PalLoadDialog();
    // Restored before the result is looked at, so that a cancelled or failed read also leaves
    // PalCurrent on the edited record.
    PalCurrent = PalEdited;
    if (rc != PALDLG_DONE) return;
    apply(&PalScratch);
    ShowAll(dialog);
}

// Saves a copy made in the second scratch record, so the edited one is not touched.
static void SaveRange(void)
{
    PalRangeToRecord(&PalScratch2);
    PalCurrent = &PalScratch2;
    PalSaveDialog();
    PalCurrent = PalEdited;
}

static void LoadWhole(HWND dialog)
{
    // PalTakeBackup overwrites the undo copy, so the old one is kept aside and put back when the
    // user cancels. With any other result the new copy stays, and Undo leads back to the palette
    // before the load.
    PaletteRecord undoBefore = PalBackup;
    PalTakeBackup();
    PalCurrent = PalEdited;
    if (PalLoadDialog() == PALDLG_CANCELLED) {
        PalBackup = undoBefore;
        return;
    }
    ShowAll(dialog);
}

static void SaveWhole(HWND dialog)
{
    PalCurrent = PalEdited;
    if (PalSaveDialog() == PALDLG_DONE) PalSetEditorTitle();
}

// Typing 1 gives 2, and 5000 gives the maximum. Only the count changes, not the colours; the
// refresh writes the accepted number back into the edit.
static void TakeSize(HWND dialog)
{
    if (!PalEdited) return;
    int32_t n = PalEditNumber(dialog, IDC_PAL_SIZE);
    n = n < COUNT_LEAST ? (int32_t)COUNT_LEAST : n > COUNT_MOST ? (int32_t)COUNT_MOST : n;
    if ((uint32_t)n != PalEdited->Count) PalEdited->Count = (uint32_t)n;
    PalShowCurrent(dialog, 0);
}

// Accepts any number, as PalShowCurrent clamps Pos before it reads the entry. The arrows can
// therefore pass Pos - 1 at entry 0.
static void TakePos(HWND dialog, int32_t pos)
{
    Pos = pos;
    PalShowCurrent(dialog, 0);
}

static int EditorCommand(HWND dialog, int id, int code)
{
    for (const RangeButton& b : RangeButtons)
        if (b.Id == id) {
            // A result of 0 means that the record did not change, so no refresh is needed.
            if (PalRangeRun(b.Kind, ShiftHeld())) PalShowCurrent(dialog, 0);
            return 1;
        }
    switch (id) {
    case IDC_PAL_INSERT: FromFile(dialog, PalInsertFrom); return 1;
    case IDC_PAL_LOAD_RANGE: FromFile(dialog, PalLoadRangeFrom); return 1;
    case IDC_PAL_MERGE: FromFile(dialog, PalMergeFrom); return 1;
    case IDC_PAL_SAVE_RANGE: SaveRange(); return 1;
    case IDC_PAL_LOAD: LoadWhole(dialog); return 1;
    case IDC_PAL_SAVE: SaveWhole(dialog); return 1;
    case IDC_PAL_UNDO: PalUndo(); ShowAll(dialog); return 1;
    case IDC_PAL_CLOSE: CloseByUser(); return 1;
    case IDC_PAL_SIZE: if (code == EN_KILLFOCUS) TakeSize(dialog); return 1;
    case IDC_PAL_POS: if (code == EN_KILLFOCUS) TakePos(dialog, PalEditNumber(dialog, IDC_PAL_POS)); return 1;
    }
    return PalColorCommand(dialog, id, code);
}

static void Scroll(HWND dialog, HWND bar, int code)
{
    // Any bar other than the position's is left to the shared controls.
    if (bar != GetDlgItem(dialog, IDC_PAL_POS_SCROLL)) {
        PalColorScroll(dialog, bar, code);
        return;
    }
    if (code == SB_LINEUP) TakePos(dialog, Pos + 1);
    if (code == SB_LINEDOWN) TakePos(dialog, Pos - 1);
}

// A click in the grid moves the marks: left makes the old current entry the second mark,
// right sets the second mark.
static int GridClick(HWND dialog, UINT message, int32_t x, int32_t y)
{
    if (!PalEdited) return 0;
    int32_t entry = PalGridHit(PalAreas.Grid, PalEntryCount(PalEdited), x, y);
    if (entry < 0) return 0;
    if (message == WM_LBUTTONDOWN) {
        // With Pos at 10, a left click on 20 gives the range 10 to 20. A right click on 30 then
        // leaves Pos at 20 and makes it 20 to 30.
        PalSecond = Pos;
        Pos = entry;
    } else {
        PalSecond = entry;
    }
    PalShowCurrent(dialog, 0);
    return 1;
}

// Cases that break give the keyboard focus to the frame at the end; those that return leave it
// where it is, as during moves and presses passed to PalColorMouse.
static void Mouse(HWND dialog, UINT message, LPARAM lParam)
{
    int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    PalMeasureAreas(dialog);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GridClick(dialog, message, x, y)) break;
        if (PalRectContains(PalAreas.Named, x, y)) {
            PalTakeNamedColor(dialog);
            break;
        }
        PalColorMouse(dialog, message, x, y);
        return;
    case WM_RBUTTONDOWN:
        GridClick(dialog, message, x, y);
        break;
    case WM_MOUSEMOVE:
        PalColorMouse(dialog, message, x, y);
        return;
    case WM_LBUTTONUP:
        PalColorMouse(dialog, message, x, y);
        break;
    }
    if (PalFrame) SetFocus(PalFrame);
}

INT_PTR CALLBACK PalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Measured before the controls are filled, because filling them already invalidates parts
        // of PalAreas.
        PalMeasureAreas(dialog);
        PalInitColorControls(dialog);
        return TRUE;
    case WM_PAINT: PalPaintDialog(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
    // The colour messages are an exception among dialog messages: the brush is returned directly
    // instead of TRUE.
    case WM_CTLCOLORDLG: return PalStaticColors((HDC)wParam);
    case WM_COMMAND: return EditorCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL: Scroll(dialog, (HWND)lParam, LOWORD(wParam)); return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: Mouse(dialog, message, lParam); return TRUE;
    case WM_CLOSE: CloseByUser(); return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK PalWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Returning 0 keeps DefWindowProcA from destroying the window itself; CloseByUser does the
    // closing.
    case WM_CLOSE: CloseByUser(); return 0;
    case WM_CTLCOLORSTATIC: return PalStaticColors((HDC)wParam);
    case WM_LBUTTONUP:
        if (PalDialog) PalInvalidate(PalDialog, PalAreas.Strip);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
