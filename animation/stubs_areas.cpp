// Stand-ins for what area selection reads of the time line until it lands: no cell holds an
// area object and no trend overrides a value.
#include "areas/areaneighbours.h"

uintptr_t TrackCell(int32_t, int32_t, int32_t)
{
    return 0;
}

void TrendApplyToVariable(int32_t*, int32_t) {}

int TrendInterpolateLinear(int32_t, const int32_t*, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t*)
{
    return 1;
}
