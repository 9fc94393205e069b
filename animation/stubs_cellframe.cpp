// Stand-in for the time line's image cell until the time line lands: no cell selects any
// frame but the first.
#include "imagefiles/neighbours.h"

int32_t TimeLineCellVideoFrame(void)
{
    return 1;
}
