// Stand-in for the keystroke dispatcher until it lands: keys are ignored.
#include <windows.h>

#include "shell/win/neighbours.h"

int KeystrokeDispatch(int, int32_t, HWND) { return 0; }
