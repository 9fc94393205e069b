// Stand-in for the area transparency's saved alpha plane until area selection lands: no
// transparency is ever merged, so there is never a plane for undo to take.
#include "display/undoneighbours.h"

uint8_t* PendingAlphaPlane;
int32_t PendingAlphaWidth = -1;
int32_t PendingAlphaHeight = -1;
