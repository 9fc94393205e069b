// The "Trim diagnostics" dialog (template "TrimDlg"), opened modally by the shell's keyboard
// command with the main window as owner.
#pragma once
#include <windows.h>

INT_PTR CALLBACK TrimDiagnosticsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
