// Stand-ins for the exposure sheet window until it lands: the sheet does not open.
#include <windows.h>

#include "animation/filmstore.h"
#include "animation/win/animwin.h"
#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"

LRESULT CALLBACK SheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void SheetOpen(void) {}
void SheetClose(void) {}
void SheetDropItem(int32_t, int32_t, int32_t, int32_t) {}
