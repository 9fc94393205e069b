// Stand-in for the font chooser of the text tool until the colour selection lands: the
// font is not chosen yet.
#include <windows.h>

#include "shell/win/neighbours.h"

void ChooseAreaFont(void) {}
