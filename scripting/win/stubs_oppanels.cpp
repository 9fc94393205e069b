// Stand-ins for the panel callbacks of the Script and Plugin operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "scripting/scriptops.h"

void ScriptPanelInit(void) {}
void ScriptPanelCommand(HostWindow, uintptr_t, intptr_t) {}
void PluginResetAndRefresh(void) {}
void PluginPaintSwatches(void) {}
void PluginPanelCommand(HostWindow, uintptr_t, intptr_t) {}
