// Stand-in for the link to the warping program until it lands: nothing is sent.
#include <windows.h>

#include "shell/win/neighbours.h"

int DdeClientForget(void) { return 0; }
