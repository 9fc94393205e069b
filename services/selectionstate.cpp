// The selection's program-wide state (services/selectionstate.h); SelectionReset in the area
// tools puts it back.
#include "services/selectionstate.h"

#include "core/image.h"
#include "core/memory.h"
#include "services/areatoolstate.h"

SelectionStateRecord SelectionState;

int32_t (&SelectionBox)[4] = SelectionState.Box;
int32_t (&SelectionCentre)[2] = SelectionState.Centre;
int32_t (&SelectionRadii)[2] = SelectionState.Radii;
int32_t (&MaskReach)[4] = SelectionState.Reach;
uint32_t& SelectionMaskHandle = SelectionState.MaskHandle;
uint8_t*& SelectionMask = SelectionState.Mask;
uint32_t& WholeMaskHandle = SelectionState.WholeMaskHandle;
int32_t& MaskWidth = SelectionState.MaskWidth;
int32_t& MaskHeight = SelectionState.MaskHeight;
int32_t& SplatterOption = AreaToolState.SplatterOption;
int32_t FillOrGeneratorOp;

// Whoever writes the mask locks it first, so the number of its latest lock tells whether
// the bytes seen then are still there.
int MaskKnownWhole(const ImageRecord* image)
{
    if (!image || !SelectionMaskHandle || SelectionMaskHandle != WholeMaskHandle) return 0;
    if (MaskWidth != image->Width || MaskHeight != image->Height) return 0;
    int16_t locks = 0;
    const uint64_t serial = MemLockSerial(SelectionMaskHandle, &locks);
    return serial && locks == 0 && serial == SelectionState.WholeMaskSerial;
}

void MaskSeenWhole(void)
{
    int16_t locks = 0;
    const uint64_t serial = MemLockSerial(SelectionMaskHandle, &locks);
    SelectionState.WholeMaskSerial = locks == 1 ? serial : 0;
}
