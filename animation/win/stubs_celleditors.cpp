// Stand-ins for the cell editors and the cell size dialog until they land: no cell is edited
// or added and the cell size stays.
#include "animation/win/animwin.h"

int TimeLineEditCell(int32_t, int32_t, int32_t) { return 0; }
int TimeLineAddDialog(int32_t, int32_t, int32_t) { return 0; }
int CellSizeDialog(HWND) { return 1; }
