// Stand-ins for the panel callbacks of the geometry, blur and compositing operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "ops/geometry/geometryops.h"

void TransitionDialogInit(void) {}
void TransitionCommand(HostWindow, uintptr_t, intptr_t) {}
void TilerDialogInit(void) {}
void TilerParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void TilerCommand(HostWindow, uintptr_t, intptr_t) {}
void SPercentDialogInit(void) {}
void SPercentParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void SPercentCommand(HostWindow, uintptr_t, intptr_t) {}
void SPixelDialogInit(void) {}
void SPixelParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void SPixelCommand(HostWindow, uintptr_t, intptr_t) {}
void DofDialogInit(void) {}
void DofCommand(HostWindow, uintptr_t, intptr_t) {}
