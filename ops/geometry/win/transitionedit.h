// The Quick Edit editor on transition control files.
#pragma once
#include <windows.h>

#include <cstdint>

extern const char TransitionFilter[];   // the control files' file-dialog filter

// mode 1: the current control file; 0: a new, empty text (the file name is emptied).
void EditTransitionFile(int32_t mode);
INT_PTR CALLBACK TransitionEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 0 saved; 1 not saved (the editor stays open).
int SaveTransitionFile(HWND dialog);
int SaveTransitionFileAs(HWND dialog);
