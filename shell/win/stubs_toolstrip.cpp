// Stand-ins for the tool strip's behaviour until its own code lands: the strip's background
// is painted so the frame never shows stale pixels, the op bar does not scroll, the buttons
// and the blank area's paste menu do nothing yet.
#include <windows.h>

#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"

int32_t OpBarOffset;
int32_t OpBarButtonWidth = 36;
int32_t OpBarGroupIds[OP_BAR_MAX_GROUPS];
int32_t OpBarGroupFirst[OP_BAR_MAX_GROUPS];
int32_t OpBarGroupCount;

static void Fill(HDC dc, int left, int top, int right, int bottom, int brush)
{
    RECT r = {left, top, right, bottom};
    if (right > left && bottom > top) FillRect(dc, &r, (HBRUSH)GetStockObject(brush));
}

void ToolStripLayout(void)
{
    if (!FrameWindow) return;
    RECT client;
    GetClientRect(FrameWindow, &client);
    int r = client.right, h = 32 + (ToolText ? OpTextHeight : 0);
    HDC dc = GetDC(FrameWindow);
    Fill(dc, 0, 0, r - 219, 2, LTGRAY_BRUSH);
    Fill(dc, 0, 2, r - 219, 5, DKGRAY_BRUSH);
    Fill(dc, 0, 5, r - 219, h + 4, GRAY_BRUSH);
    Fill(dc, 0, h + 4, r - 219, h + 6, LTGRAY_BRUSH);
    Fill(dc, 0, h + 6, r, h + 33, GRAY_BRUSH);
    Fill(dc, r - 219, 0, r, h + 6, GRAY_BRUSH);
    Fill(dc, r - 219, 0, r - 217, h + 6, LTGRAY_BRUSH);
    ReleaseDC(FrameWindow, dc);
}

void OpBarLayout(void) {}
void OpBarSelectOp(int32_t, int32_t) {}
int ToolbarButtonCommand(HWND, int32_t) { return 0; }
int QuickReferenceOpen(void) { return 0; }

LRESULT CALLBACK BlankAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // As the hook of the MDI client its result is ignored and the message is dispatched after.
    if (window == MdiClientWindow) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}
