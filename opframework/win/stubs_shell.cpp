// Stand-in for the Apply Canvas list until it lands.
#include <windows.h>

#include "shell/win/neighbours.h"

void ResetApplyCanvasList(void) {}
