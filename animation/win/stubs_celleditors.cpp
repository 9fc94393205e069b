// Stand-ins for the cell size dialog and the trend chooser until they land: the cell size
// stays and no trend is chosen.
#include "animation/win/animwin.h"

int CellSizeDialog(HWND) { return 1; }
int TrendChooseDialog(int32_t, int32_t) { return 0; }
