// The about box and the Quick Reference card: fixed texts in their templates; the about box
// fills in its version line.
#include <windows.h>

#include <cstdio>

#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/version.h"
#include "shell/win/shellwin.h"

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char line[120];
        snprintf(line, sizeof line, "%s r%d.v%02d %s", QV_PLATFORM_TEXT, QV_VERSION, QV_REVISION, QV_EDITION);
        if (GetDlgItem(dialog, IDC_ABOUT_VERSION)) SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, line);
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int QuickReferenceOpen(void)
{
    RunModalDialog(AboutDlgProc, "QuickDlg");
    return 0;
}
