// Stand-ins for the Area Tools window and the area dialogs until the area tools and colour
// selection land: the window is not opened and these dialogs have no templates yet.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND AreaToolsWindow;

LRESULT CALLBACK AreaToolsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

int OpenAreaTools(void) { return 1; }
void CloseAreaTools(void) {}
void ChooseAreaFont(void) {}
INT_PTR CALLBACK RoundnessDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK TransparencyDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
