// Stand-in for the chronograph until the shell's own lands: no clock is shown; times are 0.
#include "shell/chrono.h"

int32_t ChronoBegin(const char*) { return 0; }
int32_t ChronoEnd(int32_t, const char*) { return 0; }
