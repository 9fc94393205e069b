// Stand-ins for the panel callbacks of the colour, alpha and filter operations that are not
// built yet: the operation panel finds nothing to fill, paint or look up, and commands do
// nothing.
#include "ops/colour/colourops.h"

void EnhanceDialogInit(void) {}
void EnhanceParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void EnhanceCommand(HostWindow, uintptr_t, intptr_t) {}
void HRemoveDialogInit(void) {}
void HRemoveCommand(HostWindow, uintptr_t, intptr_t) {}
void VRemoveDialogInit(void) {}
void VRemoveCommand(HostWindow, uintptr_t, intptr_t) {}
void RipDialogInit(void) {}
void RipParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void RipCommand(HostWindow, uintptr_t, intptr_t) {}
void RisDialogInit(void) {}
void RisParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void RisCommand(HostWindow, uintptr_t, intptr_t) {}
void RicDialogInit(void) {}
void RicParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void RicCommand(HostWindow, uintptr_t, intptr_t) {}
void MinimumDialogInit(void) {}
void MaxMinParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void MinimumCommand(HostWindow, uintptr_t, intptr_t) {}
void MaximumDialogInit(void) {}
void MaximumCommand(HostWindow, uintptr_t, intptr_t) {}
void TruncateDialogInit(void) {}
void TruncateParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void TruncateCommand(HostWindow, uintptr_t, intptr_t) {}
void EncryptImageDialogInit(void) {}
void EncryptImageCommand(HostWindow, uintptr_t, intptr_t) {}
void SwapRgbaDialogInit(void) {}
void SwapRgbaCommand(HostWindow, uintptr_t, intptr_t) {}
void MeasureDialogInit(void) {}
void MeasureCommand(HostWindow, uintptr_t, intptr_t) {}
void ChannelMapDialogInit(void) {}
void ChannelMapCommand(HostWindow, uintptr_t, intptr_t) {}
void WatercolorDialogInit(void) {}
void WatercolorParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void WatercolorCommand(HostWindow, uintptr_t, intptr_t) {}
void ScanlineDialogInit(void) {}
void ScanlineParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void ScanlineCommand(HostWindow, uintptr_t, intptr_t) {}
void JitterDialogInit(void) {}
void JitterParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void JitterCommand(HostWindow, uintptr_t, intptr_t) {}
void FlickerDialogInit(void) {}
void FlickerParamLookup(int32_t, int32_t*, int32_t*, int32_t*, int32_t**) {}
void FlickerCommand(HostWindow, uintptr_t, intptr_t) {}
void StabilizeDialogInit(void) {}
void StabilizeCommand(HostWindow, uintptr_t, intptr_t) {}
