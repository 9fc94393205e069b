// The program's entries in the core's host table on Windows: the message boxes and dialogs of
// the services' windows, progress on the status bar with its cursor and message pump, the
// frame's title and the help pages, which close the operation dialog of the op panel first.
#include <windows.h>

#include "core/host.h"
#include "display/views.h"
#include "opframework/win/oppanel.h"
#include "services/progress.h"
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

// A box that a message opens while a run pumps would hold the run beneath it until it closed:
// the messages of a run's steps are dispatched on a fiber of their own instead. When one
// opens a box, its modal loop hands the thread back to the run whenever a short timer of its
// own comes round, and the run's next step that finds messages waiting hands the thread to
// the box again. Once the run has ended, the work that started it goes on to its end without
// waiting for the box, and the box then has the thread, as any other, until it closes.
static LPVOID RunFiber;       // the thread's own: the run, the main loop
static LPVOID StepFiber;      // dispatches the messages taken by a run's steps
static DWORD FiberThread;     // the thread the two belong to
static MSG StepMessage;       // the message the step fiber dispatches next
static int StepBusy;          // its dispatch has not returned: a box is open on it
static int RunWaiting;        // the run handed the thread over and waits to have it back
static int OnStepFiber;       // the step fiber has the thread
static UINT_PTR BackTimer;
static UINT_PTR ResumeTimer;  // gives a box left open by an ended run the thread

static void CALLBACK BackToRun(HWND, UINT, UINT_PTR, DWORD)
{
    if (RunWaiting && OnStepFiber) SwitchToFiber(RunFiber);
}

static VOID CALLBACK StepFiberMain(LPVOID)
{
    for (;;) {
        TranslateMessage(&StepMessage);
        DispatchMessageA(&StepMessage);
        StepBusy = 0;
        SwitchToFiber(RunFiber);
    }
}

// 1 when the run's messages can go through the step fiber: made on first use, on the thread
// that first pumped.
static int StepFiberReady(void)
{
    if (StepFiber) return GetCurrentThreadId() == FiberThread && !OnStepFiber;
    // A thread that is a fiber already is someone else's: its messages are dispatched here.
    if (RunFiber || IsThreadAFiber()) return 0;
    RunFiber = ConvertThreadToFiber(nullptr);
    if (!RunFiber) return 0;
    StepFiber = CreateFiber(1 << 20, StepFiberMain, nullptr);
    FiberThread = GetCurrentThreadId();
    return StepFiber != nullptr;
}

// The step fiber has the thread until its dispatch returns or its box is idle (run: the run
// waits for it back at the timer) or closes (the run has ended).
static void ToStepFiber(int run)
{
    RunWaiting = run;
    if (run) BackTimer = SetTimer(nullptr, BackTimer, USER_TIMER_MINIMUM, BackToRun);
    OnStepFiber = 1;
    SwitchToFiber(StepFiber);
    OnStepFiber = 0;
    RunWaiting = 0;
    if (BackTimer) KillTimer(nullptr, BackTimer);
    BackTimer = 0;
}

// One message of a step: on the step fiber when it can be, else here.
static void DispatchStepMessage(const MSG& msg)
{
    if (!StepFiberReady()) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return;
    }
    StepMessage = msg;
    StepBusy = 1;
    ToStepFiber(1);
}

// A box its run left open has the thread until it closes: before a box the work opens itself
// (the two would share one loop, and the keys of the newer would be lost), and before any
// other loop takes the thread's messages.
static void AnswerBoxLeftOpen(void)
{
    while (StepBusy && StepFiberReady()) ToStepFiber(0);
}

// Whatever loop takes the thread's messages once a run has ended comes here soon: the box
// left open on the step fiber has the thread until it closes and its dispatch returns.
static void CALLBACK ResumeBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (OnStepFiber) return;   // its own loop has the thread already
    KillTimer(nullptr, ResumeTimer);
    ResumeTimer = 0;
    AnswerBoxLeftOpen();
}

int GiveMessageToBoxLeftOpen(const MSG* msg)
{
    if (!StepBusy || IsProgressActive() || !StepFiberReady()) return 0;
    // Paints and timer ticks come again by themselves; anything else is the box's to take.
    if (msg->message != WM_PAINT && msg->message != WM_TIMER)
        PostMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    AnswerBoxLeftOpen();
    return 1;
}

static int (*ShownMessageDialog)(int);
static int (*ShownOverwriteDialog)(const char*);
static int (*ShownMessageBox)(const char*, const char*, int);
static int (*ShownYesNo)(const char*, const char*);

static int MessageDialogAfterBox(int kind)
{
    AnswerBoxLeftOpen();
    return ShownMessageDialog(kind);
}

static int OverwriteDialogAfterBox(const char* fileName)
{
    AnswerBoxLeftOpen();
    return ShownOverwriteDialog(fileName);
}

static int MessageBoxAfterBox(const char* text, const char* caption, int icon)
{
    AnswerBoxLeftOpen();
    return ShownMessageBox(text, caption, icon);
}

static int YesNoAfterBox(const char* text, const char* caption)
{
    AnswerBoxLeftOpen();
    return ShownYesNo(text, caption);
}

// Pending messages only: peek, then take and dispatch; a quit message is put back. While a
// box of an earlier step is open, its own loop takes them.
static int WinProgressPump(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (StepBusy && StepFiberReady()) {
            ToStepFiber(1);
            return 0;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) PostQuitMessage((int)msg.wParam);
            return 1;
        }
        DispatchStepMessage(msg);
    }
    return 0;
}

static int WinProgressWait(void)
{
    if (StepBusy && StepFiberReady()) {
        ToStepFiber(1);
        return 0;
    }
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        if (got == 0) PostQuitMessage((int)msg.wParam);
        return 1;
    }
    DispatchStepMessage(msg);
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
    // The run has ended: a box still open from one of its steps is answered once the work
    // that started the run has returned to a message loop.
    if (ProgressState.LevelCount == 0 && ProgressState.OverallTotal == 0 && StepBusy && !ResumeTimer)
        ResumeTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, ResumeBox);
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
    ShownMessageDialog = Host.RunMessageDialog;
    ShownOverwriteDialog = Host.ConfirmOverwriteDialog;
    ShownMessageBox = Host.MessageBox;
    ShownYesNo = Host.AskYesNo;
    Host.RunMessageDialog = MessageDialogAfterBox;
    Host.ConfirmOverwriteDialog = OverwriteDialogAfterBox;
    Host.MessageBox = MessageBoxAfterBox;
    Host.AskYesNo = YesNoAfterBox;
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
