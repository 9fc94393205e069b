// Stand-in for the cell size dialog until it lands: the cell size stays.
#include "animation/win/animwin.h"

int CellSizeDialog(HWND) { return 1; }
