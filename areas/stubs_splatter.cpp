// Stand-ins for splatter until it lands: no blob is made (the run goes over the selection as
// it is).
#include "opframework/runneighbours.h"

int SplatterBegin(int32_t)
{
    return 1;
}

int SplatterBlob(int32_t, int32_t)
{
    return 1;
}

int SplatterEnd(int32_t)
{
    return 0;
}
