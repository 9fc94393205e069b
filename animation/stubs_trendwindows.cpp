// Stand-in for the trend windows' closing until their windows land: no trend window is ever
// open here.
#include "animation/trendwindows.h"

void TrendWindowClose(HostWindow) {}
