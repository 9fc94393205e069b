// Stand-ins for the function-key scripts and the plug-ins menu until scripting lands: no slot
// is allocated, the menu gains no items and no plug-in can be chosen.
#include <cstdint>

uint32_t PluginSavedGroup;

int FunctionKeysAlloc(void) { return 0; }
void FunctionKeysFree(void) {}
void PluginMenuBuild(void) {}
void PluginMenuRun(int32_t) {}
void PluginRememberSettings(void) {}
void PluginListFree(void) {}
