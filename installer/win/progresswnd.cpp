// The installer's progress window: a bar with its percent, and for the copy a Stop button
// below it. Setting a value repaints when the percent changed and lets the thread's pending
// messages through, so the Stop button and the other windows stay alive during long work.
#include <cstdio>

#include "installer/win/instwin.h"
#include "qvsetup_res.h"

// Shows how far a long task has come in one window, whose state is kept in Progress. Open creates
// the window unless one exists, and restarts its title, total and value. ProgressSetValue then
// repaints on a changed percent and pumps messages, through which a press of Stop reaches
// ProgressWndProc and sets the Stop flag. The working code sees the press in the result of
// ProgressValueAbortable or a KeepStop call, and ProgressClose ends the window and clears the
// flag. Without a window, the value calls neither draw nor pump.
int32_t ProgressSuppressed = 1;

static const char ProgressClass[] = "mf_prgz_clazz";

enum { BAND_HEIGHT = 30, WINDOW_WIDTH = 300, STOP_WIDTH = 72, STOP_HEIGHT = 24 };

static struct {
    HWND Window;
    int32_t Stoppable;
    int32_t Stop;         // Stop pressed since the last test
    int32_t Total, Value, Percent;
    int32_t Pumping;
} Progress;

// An empty task counts as finished, which also avoids a division by zero. Fractions are cut: 199
// of 200 gives 99, so 100 appears only at the full total.
static int32_t PercentOf(int32_t value, int32_t total)
{
    if (total <= 0) return 100;
    double fraction = (double)value / total;
    if (fraction > 1.0) fraction = 1.0;
    if (fraction < 0.0) fraction = 0.0;
    return (int32_t)(fraction * 100.0);
}

static void PaintProgress(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client, band;
    GetClientRect(window, &client);
    band = client;
    // With a Stop button the client area is two bands high; the bar keeps to the upper one and
    // leaves the lower one to the button.
    if (Progress.Stoppable) band.bottom = band.top + BAND_HEIGHT;
    FillRect(dc, &client, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    int width = (band.right - band.left) * 9 / 10, height = (band.bottom - band.top) / 2;
    RECT bar = {band.left + (band.right - band.left - width) / 2, band.top + (band.bottom - band.top - height) / 2, 0, 0};
    bar.right = bar.left + width;
    bar.bottom = bar.top + height;
    RECT done = bar;
    // In a band 300 wide the bar is 270 wide and starts at x 15, so 50 percent ends the white part
    // at 150.
    done.right = bar.left + (int)((double)width * Progress.Percent / 100.0);
    RECT rest = bar;
    rest.left = done.right;
    FillRect(dc, &done, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FillRect(dc, &rest, (HBRUSH)GetStockObject(BLACK_BRUSH));
    char text[16];
    snprintf(text, sizeof text, "%d%%", (int)Progress.Percent);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x44, 0x88, 0xFF));
    DrawTextA(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
}

static LRESULT CALLBACK ProgressWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintProgress(window); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_PROGRESS_STOP) Progress.Stop = 1;
        return 0;
    case WM_CLOSE: return 0;   // only the work closes it
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RegisterProgressClass(void)
{
    WNDCLASSA c = {};
    c.lpfnWndProc = ProgressWndProc;
    c.hInstance = InstallerInstance;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    c.lpszClassName = ProgressClass;
    return RegisterClassA(&c) != 0;
}

static void CreateProgressWindow(int stoppable)
{
    DWORD style = WS_OVERLAPPED | WS_CAPTION;
    RECT r = {0, 0, WINDOW_WIDTH, stoppable ? 2 * BAND_HEIGHT : BAND_HEIGHT};
    AdjustWindowRect(&r, style, FALSE);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT owner = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (InstallerMainWindow) GetWindowRect(InstallerMainWindow, &owner);
    int x = owner.left + (owner.right - owner.left - w) / 2, y = owner.top + (owner.bottom - owner.top - h) / 2;
    Progress.Window = CreateWindowA(ProgressClass, "Progress", style, x, y, w, h, InstallerMainWindow, nullptr,
                                    InstallerInstance, nullptr);
    if (!Progress.Window) return;
    // Set before ShowWindow, since the first paint already uses it to place the bar.
    Progress.Stoppable = stoppable;
    if (stoppable)
        CreateWindowA("BUTTON", "Stop", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, (WINDOW_WIDTH - STOP_WIDTH) / 2,
                      BAND_HEIGHT + (BAND_HEIGHT - STOP_HEIGHT) / 2, STOP_WIDTH, STOP_HEIGHT, Progress.Window,
                      (HMENU)(intptr_t)IDC_PROGRESS_STOP, InstallerInstance, nullptr);
    ShowWindow(Progress.Window, SW_SHOW);
    SetFocus(Progress.Window);
}

static void Open(const char* text, int32_t total, int stoppable)
{
    if (ProgressSuppressed) return;
    if (!Progress.Window) CreateProgressWindow(stoppable);
    if (!Progress.Window) return;
    SetWindowTextA(Progress.Window, text ? text : "");
    Progress.Total = total;
    Progress.Value = 0;
    Progress.Percent = PercentOf(0, total);
    InvalidateRect(Progress.Window, nullptr, TRUE);
    // Paints at once, because the caller may not return to a message loop until its work is done.
    UpdateWindow(Progress.Window);
}

void ProgressOpen(const char* text, int32_t total) { Open(text, total, 0); }
void ProgressOpenStoppable(const char* text, int32_t total) { Open(text, total, 1); }

// Lets the thread's pending messages through; not again from inside one of them.
static void PumpMessages(void)
{
    // A dispatched message may itself report progress and come back here; the inner call then
    // returns and leaves the queue to the outer loop.
    if (Progress.Pumping) return;
    Progress.Pumping = 1;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message is posted again for the main loop; without the break, this loop
            // would fetch it over and over.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Progress.Pumping = 0;
}

void ProgressSetValue(int32_t value)
{
    if (!Progress.Window) return;
    // Stored even when the percent stays the same, as ProgressStepKeepStop counts on from it.
    Progress.Value = value;
    int32_t percent = PercentOf(value, Progress.Total);
    if (percent != Progress.Percent) {
        Progress.Percent = percent;
        InvalidateRect(Progress.Window, nullptr, FALSE);
        UpdateWindow(Progress.Window);
    }
    PumpMessages();
}

int ProgressValueAbortable(int32_t value)
{
    ProgressSetValue(value);
    // Read after the pump, so a press delivered during this call is reported by it.
    int stop = Progress.Stop;
    Progress.Stop = 0;
    return stop;
}

int ProgressValueKeepStop(int32_t value)
{
    ProgressSetValue(value);
    return Progress.Stop;
}

int ProgressStepKeepStop(void)
{
    return ProgressValueKeepStop(Progress.Value + 1);
}

void ProgressClose(void)
{
    if (Progress.Window) DestroyWindow(Progress.Window);
    Progress.Window = nullptr;
    Progress.Stoppable = 0;
    // A press left over from this task must not stop the next one.
    Progress.Stop = 0;
}
