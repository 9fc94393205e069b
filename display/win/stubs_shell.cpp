// Stand-ins for the view windows, the palette library and the display's dialogs until they
// land: no view exists, the colour picker is missing, the dialogs have no templates yet.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND PaletteEditorWindow;
HWND GradientTextDialog;

LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcA(window, message, wParam, lParam);
}

HWND ViewGetMaximizedOrFirst(void) { return nullptr; }
int ViewSizeIsFixed(HWND) { return 1; }
void ViewFitWindowToImage(HWND) {}
void ViewZoomOut(HWND) {}
void DrawXorZoomRect(HWND, int32_t, int32_t, int32_t, int32_t) {}
int AskColor(uint8_t*, uint8_t*, uint8_t*, const char*) { return 1; }
void OpenHtmlTextGradient(void) {}
int PrinterSeparationsDialog(ImageRecord*) { return 0; }
void PaletteLibClose(void) {}
INT_PTR CALLBACK UndoNumDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK AlphaViewDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
