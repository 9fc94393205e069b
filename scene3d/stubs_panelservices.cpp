// Stand-ins for what the panel's commands use of Landscape and Crater until those land: the
// three Landscape switches keep their values and no profile window opens.
#include "scene3d/terrainops.h"

int32_t LandscapeGouraud = 1;
int32_t LandscapeShadows = 1;
int32_t LandscapeOverSky;

void EditCraterProfile(void) {}
void EditEjectaProfile(void) {}
