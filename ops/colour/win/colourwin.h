// The colour group's own windows beside the panel: the output colour reduction window and
// the colour-map curve window.
#pragma once
#include <windows.h>

#include <cstdint>

LRESULT CALLBACK ReduceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ColorMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens or raises the output colour reduction window. 0, 1 when it could not be made.
int ShowColorReduction(void);
// Opens or raises the colour-map curve window on the three curves. 0, 1 not shown.
int OpenColorMapWindow(int16_t* red, int16_t* green, int16_t* blue, const char* title, int32_t low, int32_t high);
// Repaints the colour map window when it is the open curve window.
void ColorMapRepaintWindow(void);
int CloseColorReduction(void);
