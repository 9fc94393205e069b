// Stand-in for the Perspective operation's quad until the geometry operations land: no quad
// is ever shown.
#include <cstdint>

int16_t PerspectiveQuadShown;
int32_t PerspectiveViewIndex = -1;

void PerspectiveRefreshView(void) {}
void PerspectiveResetQuad(void) {}
int32_t PerspectiveGrabIndex = -1;
