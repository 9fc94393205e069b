// Stand-ins for the profile window and the Apply Canvas list until they land.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND ProfileWindow;

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void ResetApplyCanvasList(void) {}
void CloseProfileWindow(void) {}
int OpenProfileWindow(int16_t*, const char*, int32_t, int32_t)
{
    return 1;
}
