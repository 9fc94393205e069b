// Stand-ins for the panel callbacks of the colour, alpha and filter operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "ops/colour/colourops.h"

void EncryptImageDialogInit(void) {}
void EncryptImageCommand(HostWindow, uintptr_t, intptr_t) {}
