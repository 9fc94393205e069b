// Stand-in for the analysis mask of the colour operations until it lands: none can be made.
#include "areas/areaneighbours.h"

int EnsureAnalysisMask(void)
{
    return 1;
}
