// The Preferences dialog: one check box per row of the preference table. OK takes every box,
// Cancel and the close box leave the table as it was; the settings file gets the values at
// the next orderly exit.
#include <windows.h>

#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "shell/win/shellwin.h"

INT_PTR CALLBACK PreferencesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const PreferenceRow* row = PreferenceTable; row->ControlId; row++)
            CheckDlgButton(dialog, row->ControlId, row->Value ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            for (PreferenceRow* row = PreferenceTable; row->ControlId; row++)
                row->Value = IsDlgButtonChecked(dialog, row->ControlId) == BST_CHECKED ? 1 : 0;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_PREF_HELP: ShowHelpTopic("preferences"); return TRUE;
        }
        break;
    }
    return FALSE;
}

int PreferencesDialog(void)
{
    RunModalDialog(PreferencesDlgProc, "PREFERENCES");
    return 1;
}
