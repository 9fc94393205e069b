// The chronograph window: the last timed action, its start and end as local times and the
// elapsed time. The texts are kept by the portable clock (services/chrono.cpp), so the window
// only draws them; it opens at its remembered place inside the MDI client.
#include <windows.h>

#include <cstring>

#include "core/numeric.h"
#include "services/chrono.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "services/winpos.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

static int32_t ChronoLabelWidth;   // pixel width of "Elapsed:_", where the values start

enum { MENU_CHRONOGRAPH = 119, SOFT_AREA_CHRONOGRAPH = 367 };

static SIZE TextSize(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size;
}

static void SetMenuCheck(int checked)
{
    if (FrameWindow)
        CheckMenuItem(GetMenu(FrameWindow), MENU_CHRONOGRAPH, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

static void DrawChronograph(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(GRAY_BRUSH));
    SetBkColor(dc, RGB(127, 127, 127));
    const char* lines[4][2] = {{"Action:", ChronoAction},
                               {"Start:", ChronoStartText},
                               {"End:", ChronoEndText},
                               {"Elapsed:", ChronoElapsedText}};
    int32_t y = 2;
    for (const auto& line : lines) {
        TextOutA(dc, 5, y, line[0], (int)strlen(line[0]));
        TextOutA(dc, 5 + ChronoLabelWidth, y, line[1], (int)strlen(line[1]));
        y += TextSize(dc, line[0]).cy + 1;
    }
}

void ChronographPaint(void)
{
    if (!ChronographWindow) return;
    HDC dc = GetDC(ChronographWindow);
    DrawChronograph(ChronographWindow, dc);
    ReleaseDC(ChronographWindow, dc);
}

int ChronographOpen(void)
{
    HDC dc = GetDC(FrameWindow);
    SIZE widest = TextSize(dc, "Elapsed:_Apply canvas");
    ChronoLabelWidth = TextSize(dc, "Elapsed:_").cx;
    ReleaseDC(FrameWindow, dc);
    int32_t width = widest.cx + 20, height = 4 * widest.cy + 15;
    RECT mdi = {0, 0, 0, 0};
    if (MdiClientWindow) GetClientRect(MdiClientWindow, &mdi);
    PosChron[0] = LowIfOutside(PosChron[0], 0, mdi.right - 60);
    PosChron[1] = LowIfOutside(PosChron[1], 0, mdi.bottom - 60);
    ChronographWindow = CreateWindowExA(0, "chronClass", "Chronograph",
                                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU, PosChron[0],
                                        PosChron[1], width, height + GetSystemMetrics(SM_CYCAPTION), MdiClientWindow,
                                        nullptr, AppInstance, nullptr);
    if (!ChronographWindow) return 1;
    // The operation panel and the frame's other tool windows stay over everything in the
    // frame: opened under them, the chronograph could not be seen.
    PlaceClearOfToolWindows(ChronographWindow, OpPanelWindow);
    ShowWindow(ChronographWindow, ToolShowCommand);
    BringWindowToTop(ChronographWindow);
    UpdateWindow(ChronographWindow);
    SetMenuCheck(1);
    AddSoftArea(ChronographWindow, SOFT_AREA_CHRONOGRAPH, 0, 0, width, height);
    ChronoRepaint = ChronographPaint;
    ShowChron = 1;
    return 0;
}

void ChronographClose(void)
{
    HWND window = ChronographWindow;
    RemoveWindowSoftButtons(window);
    if (window) {
        SaveWindowPositions();
        ChronographWindow = nullptr;
        DestroyWindow(window);
    }
    SetMenuCheck(0);
    ShowChron = 0;
}

LRESULT CALLBACK ChronographWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawChronograph(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE: ChronographClose(); return 0;
    case WM_DESTROY:
        if (window == ChronographWindow) ChronographWindow = nullptr;   // destroyed with the MDI client
        return 0;
    case WM_MOUSEMOVE: StatusShowControlHelp(window, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
