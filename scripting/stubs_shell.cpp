// Stand-ins for the plug-ins menu until the plug-in host lands: the menu gains no items and
// no plug-in can be chosen.
#include <cstdint>

uint32_t PluginSavedGroup;

void PluginMenuBuild(void) {}
void PluginMenuRun(int32_t) {}
void PluginRememberSettings(void) {}
void PluginListFree(void) {}
