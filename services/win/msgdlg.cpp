// The "Note !" message dialogs, the overwrite confirmation and the Win32 side of the
// host table: the portable message code composes the texts, these procedures show them.
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"

#include <cstdio>
#include <cstring>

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

// How many pixels taller the static must be to show its text whole, wrapped as it paints it.
static int MissingTextHeight(HWND control)
{
    char text[400] = "";
    GetWindowTextA(control, text, sizeof text);
    RECT client;
    GetClientRect(control, &client);
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(control, WM_GETFONT, 0, 0));
    RECT need = {0, 0, client.right, 0};
    DrawTextA(dc, text, -1, &need, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.bottom - client.bottom;
}

static void MoveDown(HWND control, int dy)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), (POINT*)&r, 2);
    SetWindowPos(control, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A message longer than its static has lines for makes the static, what lies below it and the
// dialog taller, so that every numbered message shows whole.
static void FitMessageTexts(HWND dialog)
{
    static const int Texts[] = {IDC_MSG_TITLE, IDC_MSG_TEXT, IDC_MSG_SECOND, IDC_MSG_DETAIL};
    for (int id : Texts) {
        HWND control = GetDlgItem(dialog, id);
        int grow = control ? MissingTextHeight(control) : 0;
        if (grow <= 0) continue;
        RECT box;
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, dialog, (POINT*)&box, 2);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
            if (c != control && r.top >= box.bottom) MoveDown(c, grow);
        }
        SetWindowPos(control, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT frame;
        GetWindowRect(dialog, &frame);
        SetWindowPos(dialog, nullptr, frame.left, frame.top - grow / 2, frame.right - frame.left,
                     frame.bottom - frame.top + grow, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

INT_PTR CALLBACK MessRCDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        FillMessageControls(dialog);
        FitMessageTexts(dialog);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Escape closes a message as the close box and OK do: it asks nothing.
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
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
        FitMessageTexts(dialog);
        return TRUE;
    }
    return MessRCDlgProc(dialog, message, wParam, lParam);
}

// Proceed/Cancel and Yes/No/Cancel: the close box keeps the choice at 0.
INT_PTR CALLBACK MessProceedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        FillMessageControls(dialog);
        FitMessageTexts(dialog);
        return TRUE;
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
        FitMessageTexts(dialog);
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

// ---- Modal windows over the always-on-top tool windows ----

static HHOOK ModalHook;          // this thread's activation watch, once installed
static HWND CaptionFitOwner;     // a box of ours is being laid out over this owner

static BOOL CALLBACK TakeTopmostTool(HWND window, LPARAM lParam)
{
    HWND* found = (HWND*)lParam;
    if (window == found[0] || !IsWindowVisible(window) || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return TRUE;
    found[1] = window;
    return FALSE;
}

// Whether a visible always-on-top window of this thread other than the given one shows.
static int ToolWindowOnTop(HWND except)
{
    HWND found[2] = {except, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), TakeTopmostTool, (LPARAM)found);
    return found[1] != nullptr;
}

// A message box sizes itself to its text and buttons only: a short text under a long
// caption ("Script Output") cut the caption. The box grows to hold it, its contents
// centred in the new width.
static void FitBoxCaption(HWND box)
{
    char caption[256] = "";
    GetWindowTextA(box, caption, sizeof caption);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!caption[0] || !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE text = {};
    GetTextExtentPoint32A(dc, caption, (int)strlen(caption), &text);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    DeleteObject(font);
    // The text with room for a small icon and three caption buttons, as a window manager's
    // decoration puts there, inside the frame. The decoration writes in a face of its own,
    // often wider: the text gets half as much again, and a button's width more.
    int32_t need = text.cx * 3 / 2 + 5 * metrics.iCaptionWidth + 2 * GetSystemMetrics(SM_CXFIXEDFRAME) + 8;
    RECT r;
    GetWindowRect(box, &r);
    int32_t grow = need - (r.right - r.left);
    if (grow <= 0) return;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT cr;
        GetWindowRect(c, &cr);
        MapWindowPoints(nullptr, box, (POINT*)&cr, 2);
        SetWindowPos(c, nullptr, cr.left + grow / 2, cr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(box, nullptr, r.left - grow / 2, r.top, r.right - r.left + grow, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A modal window (its owner disabled while it shows) comes up over the always-on-top tool
// windows, the operation panel among them: under the panel its buttons could not be reached.
static void LiftModalWindow(HWND window)
{
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) return;
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner || IsWindowEnabled(owner)) return;
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) return;
    if (ToolWindowOnTop(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

static LRESULT CALLBACK ModalActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) LiftModalWindow((HWND)wParam);
    return CallNextHookEx(ModalHook, code, wParam, lParam);
}

static HHOOK BoxLayoutHook;   // set while a box of ours is laid out

// The box has laid itself out once its initialisation returned, and shows after it.
static LRESULT CALLBACK BoxLaidOut(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lParam;
    if (code == HC_ACTION && call->message == WM_INITDIALOG && CaptionFitOwner &&
        GetWindow(call->hwnd, GW_OWNER) == CaptionFitOwner) {
        CaptionFitOwner = nullptr;
        FitBoxCaption(call->hwnd);
    }
    return CallNextHookEx(BoxLayoutHook, code, wParam, lParam);
}

static int OurMessageBox(const char* text, const char* caption, UINT style)
{
    HWND owner = ModalOwner();
    CaptionFitOwner = owner;
    BoxLayoutHook = SetWindowsHookExA(WH_CALLWNDPROCRET, BoxLaidOut, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(owner, text, caption, style);
    if (BoxLayoutHook) UnhookWindowsHookEx(BoxLayoutHook);
    BoxLayoutHook = nullptr;
    CaptionFitOwner = nullptr;
    return answer;
}

static int WinMessageBox(const char* text, const char* caption, int icon)
{
    static const UINT Icons[] = {MB_ICONERROR, MB_ICONINFORMATION, MB_ICONSTOP, MB_ICONQUESTION};
    UINT style = MB_OK | (icon >= 0 && icon < 4 ? Icons[icon] : MB_ICONERROR);
    return OurMessageBox(text, caption, style);
}

static int WinAskYesNo(const char* text, const char* caption)
{
    return OurMessageBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_APPLMODAL) == IDYES;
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
    case HOSTKEY_CTRL: return GetKeyState(VK_CONTROL) < 0;
    }
    return 0;
}


void WinHostInstall(void)
{
    if (!ModalHook) ModalHook = SetWindowsHookExA(WH_CBT, ModalActivation, nullptr, GetCurrentThreadId());
    HostReset();
    Host.RunMessageDialog = WinRunMessageDialog;
    Host.ConfirmOverwriteDialog = WinConfirmOverwrite;
    Host.MessageBox = WinMessageBox;
    Host.AskYesNo = WinAskYesNo;
    Host.Beep = WinBeep;
    Host.KeyDown = WinKeyDown;
    Host.QueryPlatform = WinQueryPlatform;
    Host.RecordedFileName = RecordedFileName;
    Host.FileNameOfRecord = FileNameOfRecord;
}
