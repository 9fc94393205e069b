// Stand-ins for the display's dialogs until they land.
#include <windows.h>

#include "shell/win/neighbours.h"

HWND GradientTextDialog;

void OpenHtmlTextGradient(void) {}
int PrinterSeparationsDialog(ImageRecord*) { return 0; }
