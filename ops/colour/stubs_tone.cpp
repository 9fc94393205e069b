// Stand-ins for the three tone dialogs a view opens until the colour operations land:
// nothing opens and the image is left as it is.
#include "display/viewneighbours.h"

void RunLevels(HostWindow) {}
void RunWindowing(HostWindow) {}
void RunContrastBrightness(HostWindow) {}
