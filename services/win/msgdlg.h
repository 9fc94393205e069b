// The message dialogs of the core and the helpers every dialog uses.
#pragma once
#include <windows.h>
#include <cstdint>

struct PlatformFacts;

// Runs a modal dialog from the program's resources, owned by the frame window.
INT_PTR RunModalDialog(DLGPROC procedure, const char* templateName);
int SetDialogItemLong(HWND dialog, int control, int32_t value);

INT_PTR CALLBACK MessRCDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MessRC2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MessProceedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MessReplaceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OverDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the host table with the Win32 dialogs, boxes and queries.
void WinHostInstall(void);

INT_PTR CALLBACK SystemInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void WinQueryPlatform(PlatformFacts* facts);
