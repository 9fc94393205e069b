// Compiled for i686 only (never run): the plug-in records keep their documented layout when
// addresses are 4 bytes wide, as a 32-bit module sees them.
#include "imagefiles/plugstruct.h"

static_assert(sizeof(void*) == 4, "an i686 build");
static_assert(sizeof(PluginImageDescriptor) == 36, "descriptor");
static_assert(offsetof(PlugStruct, Tail) == 18032, "PlugStruct");
static_assert(offsetof(PluginServiceRecord, Tail) == 652, "PluginServiceRecord");
