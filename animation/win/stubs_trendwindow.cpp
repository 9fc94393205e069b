// Stand-in for the trend window until the animation windows land: no window can be made, so
// the trend exists without one.
#include "animation/win/animwin.h"

int TrendWindowShowWin(TrendRecord*, int32_t)
{
    return 1;
}
