// Stand-in for the Sample operation's statistics until the colour operations land: nothing is
// sampled.
#include "opframework/runneighbours.h"

int32_t SampleOnExecute;

int SampleSelectionColors(void)
{
    return 1;
}
