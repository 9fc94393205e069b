// Stand-ins for what the panel's commands use of Crater until it lands: no profile window
// opens.
#include "scene3d/terrainops.h"

void EditCraterProfile(void) {}
void EditEjectaProfile(void) {}
