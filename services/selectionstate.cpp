// The selection's program-wide state (services/selectionstate.h); SelectionReset in the area
// tools puts it back.
#include "services/selectionstate.h"

int32_t SelectionBox[4];
int32_t SelectionCentre[2];
int32_t SelectionRadii[2];
int32_t MaskReach[4];
uint32_t SelectionMaskHandle;
uint8_t* SelectionMask;
uint32_t WholeMaskHandle;
int32_t MaskWidth;
int32_t MaskHeight;
int32_t SplatterOption;
int32_t FillOrGeneratorOp;
