// The display's Win32 drawing and dialogs: the shared drawing routines of dialogs and panels,
// the rubber bands and selection outlines drawn over views, the small view dialogs and the
// undo dialogs.
#pragma once
#include <windows.h>

#include <cstdint>

// ---- Drawing utilities ----
// Each paints into the window at once (client coordinates) and returns 0 or the end-paint
// result.
int DrawFilledRect(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t red, uint8_t green,
                   uint8_t blue);
int DrawTransparencyProfile(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom);
int DrawHistogram(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom);
int DrawRangeMarkers(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t low1,
                     int32_t high1, int32_t low2, int32_t high2);

// ---- Rubber bands and outlines ----
extern COLORREF BezierArmColor;   // "Bezier Arm Color" of the view-colours dialog; not kept
// Drawing either band twice with the same arguments restores the screen.
void DrawXorZoomRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void DrawXorLine(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Each outline drawer first removes the outline on screen, then becomes OutlineWindow and
// sets OutlineBounds to what it drew.
void DrawOutlineRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void DrawOutlineIShape(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void DrawOutlineEllipse(HWND window, double x0, double y0, double x1, double y1);
void DrawOutlineRoundRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// mode 0 plain, 1 the shape's box handles (points carried into the dragged box), 2 a handle
// at each point.
void DrawOutlinePolygon(HWND window, int32_t mode);
void DrawOutlineCurve(HWND window, int32_t mode);
void DrawOutlineBezier(HWND window);
void DrawOutlineHandle(HDC dc, int32_t x, int32_t y);
void DrawPreviousOutline(HDC dc);
void DrawTextAtHeight(HDC dc, int32_t x, int32_t y, const char* text, int32_t height);

// ---- Dialogs ----
INT_PTR CALLBACK AskSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);          // "AskSave"
INT_PTR CALLBACK CatchLastLayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);   // "CATCHLASTLAYER"
INT_PTR CALLBACK AskSaveChangesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);   // "AskSaveit"
INT_PTR CALLBACK DisplayAlphaViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam); // "VAlphaDlg"
INT_PTR CALLBACK UndoChooseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);       // "UndoChoose"
INT_PTR CALLBACK DeUndoChooseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);     // "DeUndoChoose"
INT_PTR CALLBACK UndoNumDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);          // "UndoNum"

// ---- The interface font ----
// Arial, normal weight, height 10 at start-up; DrawTextAtHeight leaves its new height in it.
extern LOGFONTA InterfaceFontDesc;
