// The Win32 side of the selection masks: the "Selection Feathering", "Color Key Controls",
// "Color Discriminator" and "Color Wand Controls" dialogs and the repaint that erases an
// outline from a view. ColorWandDlgProc is declared with the shell's (neighbours.h).
#pragma once
#include <windows.h>

#include "display/outline.h"

// FEATHER "Selection Feathering": edits Feathering (0..200).
INT_PTR CALLBACK FeatherDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Repaints the rectangle of the view from its screen bitmap. 0, or 1 when it is no view.
int AreaErasePaintWin(HostWindow window, const OutlineRect* rect);
// KeyCDlg "Color Key Controls" (ShowColorKeyDialog runs it) and DiscDlg "Color Discriminator"
// (ShowColorDiscriminatorDialog).
INT_PTR CALLBACK KeyColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DiscriminatorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// NUMRECT "Numeric Rectangle Area Selection": edits NumRect in the view the Num Rect tool
// was clicked in (NumRectView); NumRectAccepted says whether it ended with OK.
INT_PTR CALLBACK NumericRectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// XOR-draws the Font tool's frame with its six handles (FontFrame).
void DrawFontFrame(HostWindow window);
