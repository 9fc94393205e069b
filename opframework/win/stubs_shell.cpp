// Stand-ins for the op caddy, the profile window and the operation file dialogs until they
// land: the dialogs have nothing to show.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND CaddyWindow;
HWND ProfileWindow;

LRESULT CALLBACK CaddyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void AddOpToCaddy(void) {}
void LoadCaddy(const char*) {}
void FreeCaddyList(void) {}
void ResetApplyCanvasList(void) {}
void CloseProfileWindow(void) {}
int OpenProfileWindow(int16_t*, const char*, int32_t, int32_t)
{
    return 1;
}
int LoadOpSettingsDialog(void) { return 1; }
int SaveOpSettingsDialog(void) { return 1; }
int LoadProjectDialog(void) { return 1; }
int SaveProjectDialog(void) { return 1; }
void LoadCaddyProjectDialog(void) {}
void SaveCaddyProjectDialog(void) {}
void ShowCaddyDimDialog(void) {}
