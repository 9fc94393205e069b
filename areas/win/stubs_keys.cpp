// Stand-ins for the selection-mask keys until area selection lands: there is no mask to
// shrink, grow, measure or trace, and the discriminator dialog has no template yet.
#include "shell/win/keyneighbours.h"

int16_t MaskOutlineShown;

void ShrinkSelectionMask(int32_t) {}
void GrowSelectionMask(int32_t) {}
int ComputeMaskBounds(ImageRecord*, int32_t) { return 1; }
void TraceMaskOutline(ImageRecord*, HWND) {}
void ShowColorDiscriminatorDialog(void) {}
