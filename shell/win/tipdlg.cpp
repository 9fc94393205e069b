// The tip-of-the-day dialog: one tip of "qv.tod" at a time, Next and Prev wrapping round,
// "More" opening the tip's link when it may be opened, and the check box that decides
// whether tips show at start-up. Every start advances to the next tip.
#include <windows.h>

#include <cstdio>

#include "core/host.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "shell/help.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "shell/tips.h"
#include "opframework/win/oppanel.h"
#include "shell/win/shellwin.h"

static int32_t& ShowTips(void)
{
    return PreferenceTable[PREF_TIP_OF_THE_DAY].Value;
}

// Shows the tip that TipShow, TipShowNext or TipShowPrevious read (shown: their result).
// Without a tip there is nothing to step to.
static void ShowTipFields(HWND dialog, int shown)
{
    SetDlgItemTextA(dialog, IDC_TIP_TEXT, TipText);
    EnableWindow(GetDlgItem(dialog, IDC_TIP_PREV), shown && TipLastIndex != 0);
    EnableWindow(GetDlgItem(dialog, IDC_TIP_NEXT), shown);
    EnableWindow(GetDlgItem(dialog, IDC_TIP_MORE), TipLink[0] != 0);
    char number[32];
    snprintf(number, sizeof number, "Tip #%d", (int)TipIndex + 1);
    SetDlgItemTextA(dialog, IDC_TIP_NUMBER, number);
}

// Links reach the shell only as web or mail addresses or as pages inside the help folder.
void OpenTipLink(void)
{
    if (!TipLink[0]) return;
    char folder[2 * QV_MAX_PATH], target[TIP_LINK_SIZE + 2 * QV_MAX_PATH + 2];
    HelpFolderFrom(folder, sizeof folder, HelpLoc, HelpStartFolder);
    if (TipLinkTarget(target, sizeof target, TipLink, folder)) {
        char detail[120];
        snprintf(detail, sizeof detail, "Link not opened: \"%s\"", TipLink);
        ShowNumberedMessage2(23, 0, detail);
        return;
    }
    CloseOpPanel();
    OpenDocumentOrReport(target, ShellOpenDocument);
}

INT_PTR CALLBACK TipDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, IDC_TIP_SHOW, ShowTips() == 1 ? BST_CHECKED : BST_UNCHECKED);
        ShowTipFields(dialog, TipShow());
        // The focus on Close, not in the tip: an edit box taking it would show the tip selected.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TIP_NEXT: ShowTipFields(dialog, TipShowNext()); return TRUE;
        case IDC_TIP_PREV: ShowTipFields(dialog, TipShowPrevious()); return TRUE;
        case IDC_TIP_MORE: OpenTipLink(); return TRUE;
        case IDC_TIP_SHOW: ShowTips() = IsDlgButtonChecked(dialog, IDC_TIP_SHOW) == BST_CHECKED; return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

void ShowTipOfTheDay(int forced)
{
    if (!forced && !ShowTips()) return;
    TipCountOnce();
    RunModalDialog(TipDlgProc, "TIPOFTHEDAY");
    if (!forced && !ShowTips())
        Host.MessageBox("You can turn the Tip of The Day back on any\ntime in the FILE/Preferences dialog.", "Note",
                        HOSTICON_INFO);
    TipIndex++;
}
