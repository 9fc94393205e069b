// Stand-ins for what the views ask of the geometry operations until they land: no
// Perspective quad is ever shown.
#include "display/viewneighbours.h"

void PerspectiveMarkOutlineGone(void) {}
void DrawPerspectiveOutline(void) {}
