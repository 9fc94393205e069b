// Stand-ins for the panel callbacks of the geometry, blur and compositing operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "ops/geometry/geometryops.h"

void TransitionDialogInit(void) {}
void TransitionCommand(HostWindow, uintptr_t, intptr_t) {}
