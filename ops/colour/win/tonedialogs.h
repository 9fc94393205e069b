// The tone dialogs of a view (Ctrl+A, Ctrl+L, Ctrl+W): the modal dialogs and their
// procedures, and the entries the views call: RunContrastBrightness, RunLevels, RunWindowing.
#pragma once
#include <windows.h>

INT_PTR CALLBACK ContrastBrightnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LevelsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void RunLevels(HostWindow window);
void RunWindowing(HostWindow window);
void RunContrastBrightness(HostWindow window);
