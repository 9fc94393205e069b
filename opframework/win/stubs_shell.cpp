// Stand-ins for the operation control panel, the op caddy, the profile window and the
// operation file dialogs until they land: no panel opens and the dialogs have nothing to show.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND OpPanelWindow;
HWND OpPanelDialog;
HWND CaddyWindow;
HWND ProfileWindow;
int16_t ShowOpControls;
int32_t OpTextHeight;
int32_t OpTextWidth;

LRESULT CALLBACK OpPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK CaddyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

int SetButtonCheck(HWND dialog, int control, int checked)
{
    if (!dialog || control == 0) return 0;
    return CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The op-text size stays 0 until the operations have names to measure.
void MeasureOpButtonText(void) {}

uint32_t MeasureUiText(HDC dc, const char* text, int32_t length, int)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, length, &size);
    return (uint32_t)(size.cx & 0xFFFF) | ((uint32_t)(size.cy & 0xFFFF) << 16);
}

int LoadOpBitmaps(void) { return 1; }
void FreeOpBitmaps(void) {}
void OpenOpPanel(int32_t, int32_t) {}
int CloseOpPanel(void) { return 0; }
void DestroyOpPanel(void) {}
void FillOpPanel(void) {}
void AddOpToCaddy(void) {}
void LoadCaddy(const char*) {}
void FreeCaddyList(void) {}
void ResetApplyCanvasList(void) {}
void CloseProfileWindow(void) {}
int LoadOpSettingsDialog(void) { return 1; }
int SaveOpSettingsDialog(void) { return 1; }
int LoadProjectDialog(void) { return 1; }
int SaveProjectDialog(void) { return 1; }
void LoadCaddyProjectDialog(void) {}
void SaveCaddyProjectDialog(void) {}
void ShowCaddyDimDialog(void) {}
