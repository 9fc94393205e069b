// What the profile window and the colour map window share: one window slot, one saved place
// ("PosProfile"), the soft-button flag, the frame and grid painting and the closing.
#pragma once
#include <windows.h>

#include <cstdint>

#include "opframework/curveedit.h"

extern HWND ProfileWindow;          // the curve window that is open (profile or colour map), or null
extern int16_t CurveButtonsMade;    // its soft buttons exist (made at its first paint)

// A visible tool window of the class at "PosProfile" with the title. Null when it cannot be made.
HWND CreateCurveWindow(const char* className, const char* title);
// Brings the open curve window to the top with a new title and repaints it.
void RetitleCurveWindow(const char* title);
// Saves its place into "PosProfile", removes its buttons, destroys and forgets it.
void CloseProfileWindow(void);

// The drawing area of a client rectangle: 42, 5, width - 6, height - 49.
CurveArea CurveAreaOf(HWND window);
// The 3-pixel bevel around the drawing area.
void PaintCurveFrame(HDC dc, HWND window);
// The drawing area filled black with its grid.
void PaintCurveBackground(HDC dc, const CurveArea& a);
// Grid lines crossing the columns x0..x1 and the rows y0..y1 (after a part of a curve was erased).
void PaintCurveGridPart(HDC dc, const CurveArea& a, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// How a curve's points map to client pixels: x = left + width * i / divisor + shift,
// y = bottom - (p - lo) * height / (hi - lo).
struct CurvePlot {
    int32_t Divisor, Shift, Low, High;
};
int32_t CurvePlotX(const CurveArea& a, const CurvePlot& p, int32_t i);
int32_t CurvePlotY(const CurveArea& a, const CurvePlot& p, int32_t value);
// The polyline through points first..last in a colour; *yMin / *yMax (may be null) receive its y span.
void DrawCurveSpan(HDC dc, const CurveArea& a, const CurvePlot& p, const int16_t* curve, int32_t first, int32_t last,
                   COLORREF colour, int32_t* yMin, int32_t* yMax);
// Minimum tracking size of both windows.
void CurveWindowMinSize(LPARAM lParam);

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the profile curve window on the 201-point profile (or raises and retargets it). 0, 1 not shown.
int OpenProfileWindow(int16_t* profile, const char* title, int32_t low, int32_t high);
