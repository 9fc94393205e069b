// The question whether an atomic image is to become a layered one ("LAYERCVT_DIALOG").
#pragma once
#include <windows.h>

INT_PTR CALLBACK LayerConvertDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Asks about PendingConversionImage; 1 when the user chose OK (the image is left as it was).
int AskConvertToLayered(void);
