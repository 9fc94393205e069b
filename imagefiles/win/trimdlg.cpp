// The "Trim diagnostics" dialog: chooses the TRIM encoder's diagnostic level. The level only
// adds histograms to the log; what TRIM and layered files hold never depends on it.
#include "imagefiles/win/trimdlg.h"

#include <cstdint>

#include "imagefiles/trim.h"
#include "qv_res.h"
#include "opframework/win/oppanel.h"

struct TrimLevelButton {
    int Control;
    int32_t Level;
};
static const TrimLevelButton TrimLevelButtons[] = {
    // Control               Level
    {IDC_TRIM_RAW,           4},
    {IDC_TRIM_PREDICTED,     3},
    {IDC_TRIM_FOLDED,        2},
    {IDC_TRIM_DIAGNOSTICS,   1},
    {IDC_TRIM_NORMAL,        0},
};

static void CheckTrimLevel(HWND dialog)
{
    for (const TrimLevelButton& b : TrimLevelButtons) SetButtonCheck(dialog, b.Control, b.Level == TrimDiagnosticLevel);
}

// A radio button sets its level once it is checked; OK, Cancel end the dialog.
static INT_PTR TrimDialogCommand(HWND dialog, int id)
{
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    for (const TrimLevelButton& b : TrimLevelButtons)
        if (b.Control == id && IsDlgButtonChecked(dialog, id) == BST_CHECKED) TrimDiagnosticLevel = b.Level;
    return TRUE;
}

INT_PTR CALLBACK TrimDiagnosticsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: CheckTrimLevel(dialog); return TRUE;
    case WM_COMMAND: return TrimDialogCommand(dialog, LOWORD(wParam));
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
    }
}
