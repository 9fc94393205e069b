// The "Note !" message dialogs, the overwrite confirmation and the Win32 side of the
// host table: the portable message code composes the texts, these procedures show them.
#include "services/win/msgdlg.h"

#include <cstdio>

#include "core/host.h"
#include "core/messages.h"
#include "qv_res.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"

static int OwnedByFrame(HWND window)
{
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == FrameWindow) return 1;
    return 0;
}

static int CanOwn(HWND window)
{
    return window && OwnedByFrame(window) && IsWindowVisible(window) && IsWindowEnabled(window);
}

HWND ModalOwner(void)
{
    if (!FrameWindow || IsWindowEnabled(FrameWindow)) return FrameWindow;
    if (CanOwn(GetActiveWindow())) return GetActiveWindow();
    // Not active (another program has the focus): the frontmost dialog that the frame owns,
    // passing over the always-on-top tool windows.
    for (HWND w = GetWindow(FrameWindow, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        if (CanOwn(w) && !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) return w;
    return FrameWindow;
}

INT_PTR RunModalDialog(DLGPROC procedure, const char* templateName)
{
    return DialogBoxParamA(AppInstance, templateName, ModalOwner(), procedure, 0);
}

int SetDialogItemLong(HWND dialog, int control, int32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%ld", (long)value);
    SetDlgItemTextA(dialog, control, text);
    return 0;
}

static void FillMessageControls(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_MSG_TITLE, MsgBuf.Title);
    SetDlgItemTextA(dialog, IDC_MSG_TEXT, MsgBuf.Text);
}

INT_PTR CALLBACK MessRCDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillMessageControls(dialog); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDC_HELP_BUTTON: ShowHelpTopic("basic message"); return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK MessRC2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        FillMessageControls(dialog);
        SetDlgItemTextA(dialog, IDC_MSG_DETAIL, MsgBuf.Detail);
        SetDlgItemTextA(dialog, IDC_MSG_SECOND, MsgBuf.SecondLine);
        return TRUE;
    }
    return MessRCDlgProc(dialog, message, wParam, lParam);
}

// Proceed/Cancel and Yes/No/Cancel: the close box keeps the choice at 0.
INT_PTR CALLBACK MessProceedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillMessageControls(dialog); return TRUE;
    case WM_CLOSE: EndDialog(dialog, MsgBuf.Choice); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: MsgBuf.Choice = 1; EndDialog(dialog, 1); return TRUE;
        case IDC_NO_BUTTON: MsgBuf.Choice = 2; EndDialog(dialog, 2); return TRUE;
        case IDC_CANCEL_BUTTON:
        case IDCANCEL: MsgBuf.Choice = 0; EndDialog(dialog, 0); return TRUE;
        case IDC_HELP_BUTTON: ShowHelpTopic("basic message"); return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK MessReplaceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        FillMessageControls(dialog);
        SetDlgItemTextA(dialog, IDC_MSG_DETAIL, MsgBuf.Detail);
        return TRUE;
    }
    return MessProceedDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK OverDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: SetDlgItemTextA(dialog, IDC_OVER_NAME, (const char*)lParam); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 3); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OVER_YES: EndDialog(dialog, 1); return TRUE;
        case IDC_OVER_YESALL: EndDialog(dialog, 2); return TRUE;
        case IDC_OVER_NO: EndDialog(dialog, 3); return TRUE;
        case IDC_OVER_CANCEL:
        case IDCANCEL: EndDialog(dialog, 4); return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Host table entries ----

struct DialogTemplate {
    const char* Name;
    DLGPROC Procedure;
};

// ORDER: MessageDialogKind
static const DialogTemplate MessageTemplates[] = {
    {"MessRC", MessRCDlgProc},
    {"MessRC2", MessRC2DlgProc},
    {"MessProceed", MessProceedDlgProc},
    {"MessReplace", MessReplaceDlgProc},
    {"MessSave", MessProceedDlgProc},
};
static_assert(sizeof MessageTemplates / sizeof MessageTemplates[0] == MSGDLG_COUNT, "one template per kind");

static int WinRunMessageDialog(int kind)
{
    if (kind < 0 || kind >= MSGDLG_COUNT) return 0;
    return (int)RunModalDialog(MessageTemplates[kind].Procedure, MessageTemplates[kind].Name);
}

static int WinConfirmOverwrite(const char* fileName)
{
    return (int)DialogBoxParamA(AppInstance, "OverDlg", ModalOwner(), OverDlgProc, (LPARAM)fileName);
}

static int WinMessageBox(const char* text, const char* caption, int icon)
{
    static const UINT Icons[] = {MB_ICONERROR, MB_ICONINFORMATION, MB_ICONSTOP, MB_ICONQUESTION};
    UINT style = MB_OK | (icon >= 0 && icon < 4 ? Icons[icon] : MB_ICONERROR);
    return MessageBoxA(ModalOwner(), text, caption, style);
}

static int WinAskYesNo(const char* text, const char* caption)
{
    return MessageBoxA(ModalOwner(), text, caption, MB_YESNO | MB_ICONQUESTION | MB_APPLMODAL) == IDYES;
}

static int WinBeep(void)
{
    return MessageBeep(MB_ICONEXCLAMATION);
}

static int WinKeyDown(int key)
{
    switch (key) {
    case HOSTKEY_SHIFT: return GetKeyState(VK_SHIFT) < 0;
    case HOSTKEY_ALT: return GetKeyState(VK_MENU) < 0;
    case HOSTKEY_CTRL_ASYNC: return GetAsyncKeyState(VK_CONTROL) < 0;
    }
    return 0;
}


void WinHostInstall(void)
{
    HostReset();
    Host.RunMessageDialog = WinRunMessageDialog;
    Host.ConfirmOverwriteDialog = WinConfirmOverwrite;
    Host.MessageBox = WinMessageBox;
    Host.AskYesNo = WinAskYesNo;
    Host.Beep = WinBeep;
    Host.KeyDown = WinKeyDown;
    Host.QueryPlatform = WinQueryPlatform;
}
