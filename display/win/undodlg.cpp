// The undo dialogs: choosing how far to undo ("UndoChoose") or redo ("DeUndoChoose") from a
// list of the levels, and the number of undo levels ("UndoNum"). The lists and the value
// arithmetic are undo's own (display/undo); these procedures only show and read them.
#include "display/win/drawwin.h"

#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "display/undo.h"
#include "qv_res.h"
#include "services/win/dlgkit.h"

// ---- The choice dialogs ----

static void FillChoices(HWND dialog, int32_t which)
{
    int32_t count = UndoChoiceCount(which);
    for (int32_t line = 0; line < count; line++) {
        char text[UNDO_LINE_SIZE];
        if (UndoChoiceText(which, line, text, sizeof text) == 0)
            SendDlgItemMessageA(dialog, IDC_UNDO_LIST, LB_ADDSTRING, 0, (LPARAM)text);
    }
    int32_t first = which == UNDO_CHOOSE_REDO ? count - 1 : 0;
    SendDlgItemMessageA(dialog, IDC_UNDO_LIST, LB_SETCURSEL, (WPARAM)first, 0);
    UndoChosenLevel = first;
}

// The result is LB_ERR (-1) when no line is selected.
static int32_t SelectedLine(HWND dialog)
{
    return (int32_t)SendDlgItemMessageA(dialog, IDC_UNDO_LIST, LB_GETCURSEL, 0, 0);
}

static INT_PTR Choose(HWND dialog)
{
    UndoChosenLevel = SelectedLine(dialog);
    UndoChooseCancelled = 0;
    EndDialog(dialog, 1);
    return TRUE;
}

// UndoChosenLevel keeps the line last selected, so a cancel shows in the flag and in the dialog
// result 0, not in the level.
static INT_PTR Cancel(HWND dialog)
{
    UndoChooseCancelled = 1;
    EndDialog(dialog, 0);
    return TRUE;
}

static INT_PTR ChoiceCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDOK: return Choose(dialog);
    case IDC_CANCEL_BUTTON:
    case IDCANCEL: return Cancel(dialog);
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); return TRUE;
    case IDC_UNDO_LIST:
        if (code == LBN_DBLCLK) return Choose(dialog);
        // The global follows the selection while the dialog is open; OK and a double click read
        // the list once more before closing.
        if (code == LBN_SELCHANGE) UndoChosenLevel = SelectedLine(dialog);
        return TRUE;
    default: return FALSE;
    }
}

// Shared body of the two choice procedures. They differ in the kind they pass, which picks the
// texts and the preselected line when the dialog is initialised.
static INT_PTR ChoiceDialog(HWND dialog, UINT message, WPARAM wParam, int32_t which)
{
    switch (message) {
    case WM_INITDIALOG: FillChoices(dialog, which); return TRUE;
    case WM_COMMAND: return ChoiceCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: return Cancel(dialog);
    default: return FALSE;
    }
}

INT_PTR CALLBACK UndoChooseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return ChoiceDialog(dialog, message, wParam, UNDO_CHOOSE_UNDO);
}

INT_PTR CALLBACK DeUndoChooseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return ChoiceDialog(dialog, message, wParam, UNDO_CHOOSE_REDO);
}

// Undo's platform choice: the dialog of that kind, run modally over the frame.
int UndoChooseDialogRun(int32_t which)
{
    if (which == UNDO_CHOOSE_REDO) return (int)RunModalDialog(DeUndoChooseDlgProc, "DeUndoChoose");
    return (int)RunModalDialog(UndoChooseDlgProc, "UndoChoose");
}

// ---- "UndoNum" ----

static int32_t LevelsBefore;   // the value when the dialog opened

// Shows UndoLevels, so callers store the new value there first. With moveBar 0 the edit box
// changes alone and the thumb stays under the user's drag.
static void ShowLevels(HWND dialog, int moveBar)
{
    if (moveBar) SetScrollPos(GetDlgItem(dialog, IDC_UNDONUM_SCROLL), SB_CTL, UndoLevels, TRUE);
    SetDialogItemLong(dialog, IDC_UNDONUM_EDIT, UndoLevels);
}

// The number in the edit box held to 0..UNDO_MAX_LEVELS; a larger entry comes back as the maximum.
static int32_t EditLevels(HWND dialog)
{
    return ClampInt(DlgItemGetInt(dialog, IDC_UNDONUM_EDIT, nullptr, 0), 0, UNDO_MAX_LEVELS);
}

static INT_PTR UndoNumInit(HWND dialog)
{
    // Saved before scrolling or typing can change UndoLevels, since both OK and Cancel go back to
    // it. The scroll range is set before the position because Windows holds a position to the
    // current range.
    LevelsBefore = UndoLevels;
    SetScrollRange(GetDlgItem(dialog, IDC_UNDONUM_SCROLL), SB_CTL, 0, UNDO_MAX_LEVELS, FALSE);
    ShowLevels(dialog, 1);
    return TRUE;
}

// While the thumb is dragged the value and the edit box follow; the bar moves when let go.
static INT_PTR UndoNumScroll(HWND dialog, int code, int position)
{
    UndoLevels = UndoLevelsAfterScroll(UndoLevels, code, position);
    ShowLevels(dialog, code != SB_THUMBTRACK);
    return TRUE;
}

static INT_PTR UndoNumEnd(HWND dialog, int ok)
{
    if (!ok) {
        UndoLevels = LevelsBefore;
    } else {
        // Read from the edit box and not from UndoLevels, because Enter can press OK while the box
        // still has the focus and its EN_KILLFOCUS has not come.
        int32_t chosen = EditLevels(dialog);
        // Scrolling and editing have already changed UndoLevels, so the old value is put back
        // before UndoSetLevels makes the real change. Opened at 5 and dragged to 8, the global
        // returns to 5 and the call is UndoSetLevels(5, 8); with no net change there is no call.
        UndoLevels = LevelsBefore;
        if (chosen != LevelsBefore) UndoSetLevels(LevelsBefore, chosen);
    }
    EndDialog(dialog, ok);
    return TRUE;
}

static INT_PTR UndoNumCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDOK: return UndoNumEnd(dialog, 1);
    case IDC_CANCEL_BUTTON:
    case IDCANCEL: return UndoNumEnd(dialog, 0);
    case IDC_UNDONUM_EDIT:
        // The text is taken when the box loses the focus. Acting on each change would rewrite the
        // number under the user's typing, and ShowLevels itself changes the text.
        if (code != EN_KILLFOCUS) return FALSE;
        UndoLevels = EditLevels(dialog);
        ShowLevels(dialog, 1);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK UndoNumDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return UndoNumInit(dialog);
    case WM_HSCROLL: return UndoNumScroll(dialog, LOWORD(wParam), (short)HIWORD(wParam));
    case WM_COMMAND: return UndoNumCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: return UndoNumEnd(dialog, 0);
    default: return FALSE;
    }
}
