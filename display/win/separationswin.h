// The "Printer Color Separations" dialog (PSEPS) over the plate settings.
#pragma once
#include <windows.h>

void SeparationSettingsFromDialog(HWND dialog);
void SeparationSettingsToDialog(HWND dialog);
INT_PTR CALLBACK SeparationsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

int PrinterSeparationsDialog(ImageRecord* image);
