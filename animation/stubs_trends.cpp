// Stand-in for the trend windows until the animation subsystem lands: no trend opens.
#include <cstdint>

void TrendOpenForParameter(int32_t) {}
