// Stand-ins for the output colour reduction and colour map windows until the colour
// operations land: neither window opens.
#include <windows.h>

#include "shell/win/neighbours.h"

LRESULT CALLBACK ReduceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ColorMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void ShowColorReduction(void) {}
void CloseColorReduction(void) {}

int OpenColorMapWindow(int16_t*, int16_t*, int16_t*, const char*, int32_t, int32_t)
{
    return 1;
}
