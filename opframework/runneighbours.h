// What the execution driver and the apply drivers use of area selection and the colour
// sampling that no header of theirs declares yet, one group per owner; until each lands its
// stand-in lives in the owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

#include "display/viewtable.h"

// ---- Area selection ----
// SelectionBox and SelectionCentre (image pixels) are display/outline.h's.
extern int32_t SelectionRadii[2];       // larger distance from the centre to either side
extern uint32_t SelectionMaskHandle;    // moveable block "Mask", 0 when none
extern uint8_t* SelectionMask;          // its bytes while locked, else null
extern int32_t MaskWidth, MaskHeight;   // the size it was made for
extern int32_t SplatterOption;          // run the operation once per random blob
extern int32_t FillOrGeneratorOp;       // the operation about to run fills or generates
extern int32_t KeySampleRequest;        // "Sample Now" waits for the next run
extern int32_t KeySampleMode;           // 0 New, 1 Add, 2 Subtract
// The masking step before an operation. 0, or 1 when the view's mask cannot be made.
int ApplySelectionMask(HostWindow window, int32_t viewIndex);
int IsFillOrGeneratorOp(void);
// Splatter: keep the selection, make blob k the mask, put the selection back.
int SplatterBegin(int32_t viewIndex);
int SplatterBlob(int32_t viewIndex, int32_t blob);
int SplatterEnd(int32_t viewIndex);
// Enters the selection's colours into the key space (mode: KeySampleMode). 0 when done.
int SampleColorSpace(int32_t mode);

// ---- Colour operations ----
extern int32_t SampleOnExecute;         // the next run samples the selection instead
// The selection's mean colour and ranges into the sample statistics and the colour key.
int SampleSelectionColors(void);
