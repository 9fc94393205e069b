// Stand-ins for what the views ask of the geometry operations until they land: no
// Perspective quad is ever shown, and Enlarge and Reduce keep no size fields yet.
#include "display/viewneighbours.h"

void PerspectiveMarkOutlineGone(void) {}
void DrawPerspectiveOutline(void) {}
void ResizeOpsTakeSize(int32_t, int32_t) {}
