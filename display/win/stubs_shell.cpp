// Stand-ins for the display's dialogs until they land.
#include <windows.h>

#include "shell/win/neighbours.h"

int PrinterSeparationsDialog(ImageRecord*) { return 0; }
