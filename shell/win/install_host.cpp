// The program's entries in the core's host table on Windows: the message boxes and dialogs of
// the services' windows, progress on the status bar with its cursor and message pump, the
// frame's title and the help pages, which close the operation dialog of the op panel first.
#include <windows.h>

#include "core/host.h"
#include "display/views.h"
#include "opframework/win/oppanel.h"
#include "services/win/msgdlg.h"
#include "shell/help.h"
#include "shell/win/shellwin.h"

static void WinProgressShow(const char* title, int percent, int level)
{
    if (level == 0) {
        if (title) StatusShowOverallTitle(title);
        if (percent >= 0) StatusShowOverallBar(percent);
    } else {
        if (title) StatusShowProgressTitle(title);
        if (percent >= 0) StatusShowProgressBar(percent);
    }
}

// Pending messages only: peek, then take and dispatch; a quit message is put back.
static int WinProgressPump(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) PostQuitMessage((int)msg.wParam);
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

static int WinProgressWait(void)
{
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        if (got == 0) PostQuitMessage((int)msg.wParam);
        return 1;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 0;
}

enum { PROGRESS_KEYS_LOOKED = 256 };   // keys taken out at once to look for an Escape among them

// Paints go through; an Escape pressed is taken as the stop wherever it waits among the keys, and
// every other message stays queued for the task that waits beneath (a dialog's own keys and
// clicks among them): the keys are taken out and, but for the Escape, put back in their order.
static int WinProgressLook(void)
{
    MSG msg;
    int stop = 0;
    MSG keys[PROGRESS_KEYS_LOOKED];
    int count = 0;
    while (count < PROGRESS_KEYS_LOOKED && PeekMessageA(&keys[count], nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        count++;
    for (int i = 0; i < count; i++) {
        const MSG& key = keys[i];
        if (!stop && key.message == WM_KEYDOWN && key.wParam == VK_ESCAPE)
            stop = 1;
        else
            PostMessageA(key.hwnd, key.message, key.wParam, key.lParam);
    }
    // A window that paints without validating comes back at once: a few rounds are enough.
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); i++) DispatchMessageA(&msg);
    return stop;
}

static void WinProgressIdle(void)
{
    StatusShowButtons(0);
}

static void WinProgressLive(void)
{
    StatusShowButtons(1);
}

static void* WinProgressCursor(int cursorId, int capture)
{
    if (capture) {
        HWND view = ViewGetMaximizedOrFirst();
        if (view) SetCapture(view);
    }
    return (void*)SetCursor(LoadCursorA(AppInstance, MAKEINTRESOURCEA(cursorId)));
}

static void WinProgressCursorRestore(void* saved, int releaseCapture)
{
    SetCursor((HCURSOR)saved);
    if (releaseCapture) ReleaseCapture();
}

static void WinSetFrameTitle(const char* title)
{
    if (FrameWindow) SetWindowTextA(FrameWindow, title);
}

static void WinShowHelpTopic(const char* key)
{
    CloseOpPanel();
    ShowHelpTopicWith(key, ShellOpenDocument);
}

void HostInstall(void)
{
    WinHostInstall();
    Host.ProgressShow = WinProgressShow;
    Host.ProgressPump = WinProgressPump;
    Host.ProgressWait = WinProgressWait;
    Host.ProgressLook = WinProgressLook;
    Host.ProgressIdle = WinProgressIdle;
    Host.ProgressLive = WinProgressLive;
    Host.ProgressCursor = WinProgressCursor;
    Host.ProgressCursorRestore = WinProgressCursorRestore;
    Host.SetFrameTitle = WinSetFrameTitle;
    Host.ShowHelpTopic = WinShowHelpTopic;
}
