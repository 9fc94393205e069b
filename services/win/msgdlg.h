// The message dialogs of the core and the helpers every dialog uses.
#pragma once
#include <windows.h>
#include <cstdint>

struct PlatformFacts;

// The owner of a modal dialog or box: the frame, or, while a modal dialog holds the frame
// disabled, that dialog, so that closing the box hands the activation back to it.
HWND ModalOwner(void);
// Runs a modal dialog from the program's resources, owned by ModalOwner.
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
