// Stand-ins for the panel callbacks of the Plugin operation until it is built: the
// operation panel finds nothing to fill, paint or look up, and commands do nothing.
#include "scripting/scriptops.h"

void PluginResetAndRefresh(void) {}
void PluginPaintSwatches(void) {}
void PluginPanelCommand(HostWindow, uintptr_t, intptr_t) {}
