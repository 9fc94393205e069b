// FEATHER "Selection Feathering": a scroll bar and an edit box over Feathering, in tenths of
// a pixel. Every way in keeps the value within 0..200, OK included, so a typed radius can
// never ask for a kernel the feathering could not finish. Cancel puts the old value back.
#include "areas/areasettings.h"
#include "areas/feather.h"
#include "areas/win/areawin.h"
#include "imagefiles/selectframe.h"
#include "qv_res.h"
#include "services/win/dlgkit.h"

static int32_t FeatherBefore;

static int32_t ClampFeather(int32_t v)
{
    return v < 0 ? 0 : v > FEATHER_MAX ? FEATHER_MAX : v;
}

static void ShowFeather(HWND dialog)
{
    SetScrollPos(GetDlgItem(dialog, IDC_FEATHER_SCROLL), SB_CTL, Feathering, TRUE);
    SetDlgItemInt(dialog, IDC_FEATHER_EDIT, (UINT)Feathering, FALSE);
}

static void ReadFeatherEdit(HWND dialog)
{
    Feathering = ClampFeather(DlgItemGetInt(dialog, IDC_FEATHER_EDIT, nullptr, 1));
    ShowFeather(dialog);
}

static void InitFeather(HWND dialog)
{
    FeatherBefore = Feathering;
    Feathering = ClampFeather(Feathering);
    SetScrollRange(GetDlgItem(dialog, IDC_FEATHER_SCROLL), SB_CTL, 0, FEATHER_MAX, FALSE);
    ShowFeather(dialog);
}

static void FeatherCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_FEATHER_EDIT:
        if (code == EN_KILLFOCUS) ReadFeatherEdit(dialog);
        break;
    case IDOK:
        ReadFeatherEdit(dialog);
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL:
        Feathering = FeatherBefore;
        EndDialog(dialog, 0);
        break;
    case IDC_HELP_BUTTON: HelpForWindowTitle(dialog); break;
    }
}

INT_PTR CALLBACK FeatherDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitFeather(dialog); return TRUE;
    case WM_COMMAND: FeatherCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HSCROLL:
        Feathering = ScrollStepValue(LOWORD(wParam), (int16_t)HIWORD(wParam), Feathering, 0, FEATHER_MAX);
        ShowFeather(dialog);
        return TRUE;
    case WM_CLOSE:
        Feathering = FeatherBefore;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
