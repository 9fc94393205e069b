// Stand-in for the discriminator dialog until colour selection lands: it has no template yet.
#include "shell/win/keyneighbours.h"

void ShowColorDiscriminatorDialog(void) {}
