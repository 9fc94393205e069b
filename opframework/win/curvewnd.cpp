// The curve windows' common ground: the one window slot that either the profile window or the
// colour map window holds, its saved place, and the painting of the frame, the grid and the
// curves that both draw the same way.
#include "opframework/win/curvewnd.h"

#include "opframework/softbuttons.h"
#include "services/settings.h"
#include "services/win/appwin.h"

// Creates, retitles and closes the single curve window and draws the parts its users share.
// PosProfile carries x, y, width and height from CloseProfileWindow to the next CreateCurveWindow.
// For drawing, CurveAreaOf gives the plot rectangle, PaintCurveBackground blackens it and lays the
// grid, and DrawCurveSpan maps curve values into it through CurvePlotX and CurvePlotY.
HWND ProfileWindow;
int16_t CurveButtonsMade;

enum { CURVE_MIN_WIDTH = 350, CURVE_MIN_HEIGHT = 128 };

HWND CreateCurveWindow(const char* className, const char* title)
{
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    HWND window = CreateWindowExA(0, className, title,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  PosProfile[0], PosProfile[1], PosProfile[2], PosProfile[3], parent, nullptr,
                                  AppInstance, nullptr);
    if (!window) return nullptr;
    // Set before UpdateWindow sends the first WM_PAINT, so a handler can already find the window
    // here.
    ProfileWindow = window;
    ShowWindow(window, ToolShowCommand ? ToolShowCommand : SW_SHOWNORMAL);
    BringWindowToTop(window);
    UpdateWindow(window);
    return window;
}

void RetitleCurveWindow(const char* title)
{
    BringWindowToTop(ProfileWindow);
    SetWindowTextA(ProfileWindow, title);
    InvalidateRect(ProfileWindow, nullptr, TRUE);
    UpdateWindow(ProfileWindow);
}

// Does nothing without a window. The slot is emptied before DestroyWindow, so messages sent during
// destruction no longer find the window in it.
void CloseProfileWindow(void)
{
    HWND window = ProfileWindow;
    if (!window) return;
    RECT r, client;
    HWND parent = GetParent(window);
    if (GetWindowRect(window, &r) && parent && GetWindowRect(parent, &client)) {
        PosProfile[0] = r.left - client.left;
        PosProfile[1] = r.top - client.top;
        PosProfile[2] = r.right - r.left;
        PosProfile[3] = r.bottom - r.top;
    }
    RemoveWindowSoftButtons(window);
    CurveButtonsMade = 0;
    ProfileWindow = nullptr;
    DestroyWindow(window);
}

// Right and Bottom are the last pixels inside the frame: a client area of 400 by 300 gives 42, 5,
// 394, 251, and PaintCurveFrame's right and bottom bars start at 395 and 252.
CurveArea CurveAreaOf(HWND window)
{
    RECT c;
    GetClientRect(window, &c);
    return CurveArea{42, 5, c.right - 6, c.bottom - 49};
}

static void FillBox(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int stock)
{
    RECT box = {l, t, r, b};
    FillRect(dc, &box, (HBRUSH)GetStockObject(stock));
}

void PaintCurveFrame(HDC dc, HWND window)
{
    RECT c;
    GetClientRect(window, &c);
    int32_t w = c.right, h = c.bottom;
    FillBox(dc, 39, 2, 42, h - 45, DKGRAY_BRUSH);        // left
    FillBox(dc, 39, 2, w - 2, 5, DKGRAY_BRUSH);          // top
    FillBox(dc, w - 5, 2, w - 2, h - 45, LTGRAY_BRUSH);  // right
    FillBox(dc, 39, h - 48, w - 2, h - 45, LTGRAY_BRUSH);   // bottom
}

static void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Redraws only the grid lines that touch the given part, but vertical ones at full height. The + 1
// is there because LineTo leaves out its end point.
void PaintCurveGridPart(HDC dc, const CurveArea& a, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
    HGDIOBJ old = SelectObject(dc, grey);
    for (int32_t k = 1; k <= 4; k++) {
        int32_t y = a.Top + k * (a.Bottom - a.Top) / 5;
        if (y >= y0 && y <= y1) Line(dc, x0 < a.Left ? a.Left : x0, y, (x1 > a.Right ? a.Right : x1) + 1, y);
    }
    for (int32_t k = 1; k <= 9; k++) {
        int32_t x = a.Left + k * (a.Right - a.Left) / 10;
        if (x >= x0 && x <= x1) Line(dc, x, a.Top, x, a.Bottom);
    }
    // A pen still selected into a device context must not be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(grey);
}

void PaintCurveBackground(HDC dc, const CurveArea& a)
{
    FillBox(dc, a.Left, a.Top, a.Right + 1, a.Bottom + 1, BLACK_BRUSH);
    PaintCurveGridPart(dc, a, a.Left, a.Right, a.Top, a.Bottom);
}

int32_t CurvePlotX(const CurveArea& a, const CurvePlot& p, int32_t i)
{
    // Multiplied before dividing to keep the fraction: with Left 42, Right 394 and Divisor 256,
    // index 128 gives 42 + 176 = 218, plus Shift. Divisor must not be 0.
    return a.Left + (a.Right - a.Left) * i / p.Divisor + p.Shift;
}

int32_t CurvePlotY(const CurveArea& a, const CurvePlot& p, int32_t value)
{
    // Equal bounds would divide by zero, so the range becomes 1. Low lands on Bottom and High on
    // Top.
    int32_t range = p.High - p.Low ? p.High - p.Low : 1;
    return a.Bottom - (value - p.Low) * (a.Bottom - a.Top) / range;
}

void DrawCurveSpan(HDC dc, const CurveArea& a, const CurvePlot& p, const int16_t* curve, int32_t first, int32_t last,
                   COLORREF colour, int32_t* yMin, int32_t* yMax)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    // Started at the opposite edges so that points inside the area narrow them down; y grows
    // downwards, so yMin is the highest point drawn.
    int32_t low = a.Bottom, high = a.Top;
    for (int32_t i = first; i <= last; i++) {
        int32_t x = CurvePlotX(a, p, i), y = CurvePlotY(a, p, curve[i]);
        if (i == first) MoveToEx(dc, x, y, nullptr);
        else LineTo(dc, x, y);
        if (y < low) low = y;
        if (y > high) high = y;
    }
    // A single point only moves the pen and draws no line, so its pixel is set directly.
    if (first == last) SetPixel(dc, CurvePlotX(a, p, first), CurvePlotY(a, p, curve[first]), colour);
    SelectObject(dc, old);
    DeleteObject(pen);
    if (yMin) *yMin = low;
    if (yMax) *yMax = high;
}

// The lParam must be that of WM_GETMINMAXINFO, which carries a MINMAXINFO pointer.
void CurveWindowMinSize(LPARAM lParam)
{
    MINMAXINFO* info = (MINMAXINFO*)lParam;
    info->ptMinTrackSize.x = CURVE_MIN_WIDTH;
    info->ptMinTrackSize.y = CURVE_MIN_HEIGHT;
}
