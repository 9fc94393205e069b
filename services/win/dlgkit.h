// Small routines every dialog of the program shares: numbers from edit boxes, control hit
// tests, colour swatches and sunken bevels, the Help button's page and where a file dialog
// starts.
#pragma once
#include <windows.h>

#include <cstdint>

// The edit's number; one past the 32-bit range is held at that range's end, so that the
// caller's own range holds it too. translated (may be null): 1 when the text had a number.
int32_t DlgItemGetInt(HWND dialog, int control, BOOL* translated, int allowNegative);
int DlgItemHitTest(HWND dialog, int control, int32_t x, int32_t y);
void DrawDlgItemBevel(HWND dialog, int control);
void FrameColorSwatch(intptr_t dialog, int control);
void PaintColorSwatch(HWND dialog, int control, uint8_t red, uint8_t green, uint8_t blue);
void PaintColorSwatchRef(HWND dialog, int control, COLORREF color);
void PaintColorSwatchRGB(intptr_t dialog, int control, uint8_t red, uint8_t green, uint8_t blue);
void PaintColorSwatchHSL(intptr_t dialog, int control, int16_t hue, int16_t saturation, int16_t lightness);
void DrawBevelSunkenFramed(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawBevelSunken(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int BringToTopAndUpdate(HWND window);
// Moves the window (a child within its parent's client area, a popup within the screen's work
// area) the least that takes it clear of the tool windows it would open under: first (the
// always-on-top operation panel, which counts most) and every other window the frame owns
// that shows. 1 when it moved.
int PlaceClearOfToolWindows(HWND window, HWND first);
int HelpForWindowTitle(HWND window);
// out: size bytes. The folder a file dialog starts in: folder when it names one, else the
// user's documents folder; never the folder the program was started in, where the dialog
// would go without one. Returns out, or null when no folder is known.
const char* FileDialogStartFolder(char* out, int32_t size, const char* folder);
