// Stand-in for the plug-in host services until the plug-in work lands: every service is
// refused, so a module sees each request fail.
#include "scripting/plugins.h"

int32_t QVAPI PluginHostService(PluginServiceRecord*)
{
    return 0;
}
