// Stand-ins for the trend windows' closing and the time line's OP-cell edit until their windows
// land: no trend window is ever open here, and no OP cell is edited in the panel.
#include "animation/trendwindows.h"

void TrendWindowClose(HostWindow) {}
void TimeLineEndOpCellEdit(void) {}
