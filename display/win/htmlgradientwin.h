// The "HTML Text Gradient" dialog (IDD_TGRAD) and the clipboard side of the gradient.
#pragma once
#include <windows.h>

extern HWND GradientTextDialog;   // the dialog while it is the active tool dialog

// Creates the modeless dialog, owned by the frame; null when it could not be made.
HWND OpenHtmlTextGradient(void);
INT_PTR CALLBACK HtmlTextGradientDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Colours HtmlGradientText with HtmlGradientPalette and puts the HTML on the clipboard as
// text; the clipboard is left alone when there is nothing to colour.
void BuildHtmlTextGradient(void);
