// Stand-ins for splatter and the colour key's sample request until selecting by colour
// lands: no blob is made (the run goes over the selection as it is) and nothing asks to sample.
#include "opframework/runneighbours.h"

int32_t KeySampleRequest;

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
