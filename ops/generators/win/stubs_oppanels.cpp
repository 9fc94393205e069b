// Stand-ins for the panel callbacks of the generator, pattern and lighting operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "ops/generators/generatorops.h"

void TextureDialogInit(void) {}
void TextureParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void TextureCommand(HostWindow, uintptr_t, intptr_t) {}
void BangDialogInit(void) {}
void BangParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void BangCommand(HostWindow, uintptr_t, intptr_t) {}
