// The selection's program-wide state (services/selectionstate.h); SelectionReset in the area
// tools puts it back.
#include "services/selectionstate.h"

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
