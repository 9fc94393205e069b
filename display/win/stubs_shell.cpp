// Stand-ins for the palette library and the display's dialogs until they land: the colour
// picker is missing.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND PaletteEditorWindow;
HWND GradientTextDialog;

int AskColor(uint8_t*, uint8_t*, uint8_t*, const char*) { return 1; }
void OpenHtmlTextGradient(void) {}
int PrinterSeparationsDialog(ImageRecord*) { return 0; }
void PaletteLibClose(void) {}
