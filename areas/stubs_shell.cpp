// Stand-ins for the area selection services the shell calls until the area tools land: no
// shape is tracked.
#include <cstdint>

int16_t TrackButtonDown;
int16_t AreaAutoClose;
