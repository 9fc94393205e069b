// The part of the area selection that every operation reads: the selected box, the mask that
// confines a run, the splatter switch and whether the coming run fills or generates. The area
// tools build and reset it (areas/selection.h); the apply drivers lock and read it.
#pragma once
#include <cstdint>

extern int32_t SelectionBox[4];      // image pixels, inclusive: left, top, right, bottom
extern int32_t SelectionCentre[2];
extern int32_t SelectionRadii[2];    // larger distance from the centre to either side
extern int32_t MaskReach[4];         // pixels the mask reaches past each side of the box (its
                                     // feathered edge): the operations' region covers them
extern uint32_t SelectionMaskHandle; // moveable block "Mask", 0 when none
extern uint8_t* SelectionMask;       // its bytes while locked, else null
extern uint32_t WholeMaskHandle;     // the mask that stands for no area drawn: the one a run made
                                     // because there was none, or Clear area selection's
extern int32_t MaskWidth, MaskHeight;
extern int32_t SplatterOption;       // transparency per splatter blob
extern int32_t FillOrGeneratorOp;    // the operation about to run fills or generates
