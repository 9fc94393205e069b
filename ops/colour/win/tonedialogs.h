// The tone dialogs of a view (Ctrl+A, Ctrl+L, Ctrl+W): the modal dialogs and their
// procedures, and the entries the views call: RunContrastBrightness, RunLevels, RunWindowing.
#pragma once
#include <windows.h>

// Run the template modally, owned by the frame window; the dialog's result.
INT_PTR ContrastBrightnessDialog(void);
INT_PTR LevelsDialog(void);
INT_PTR WindowingDialog(void);
INT_PTR CALLBACK ContrastBrightnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LevelsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void RunLevels(HostWindow window);
void RunWindowing(HostWindow window);
void RunContrastBrightness(HostWindow window);
