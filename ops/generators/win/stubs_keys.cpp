// Stand-in for the particle test render of key R until the generators land: nothing is
// rendered.
#include "shell/win/keyneighbours.h"

void RenderParticleTestFile(void) {}
