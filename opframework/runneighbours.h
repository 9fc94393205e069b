// What the execution driver and the apply drivers use of area selection and the colour
// sampling that no header of theirs declares yet, one group per owner; until each lands its
// stand-in lives in the owner's folder (stubs_*.cpp). The selection state and the mask are
// areas/selection.h's, the key space areas/keyspace.h's.
#pragma once
#include <cstdint>

#include "areas/keyspace.h"
#include "areas/selection.h"
#include "display/viewtable.h"

// ---- Area selection: splatter and the colour key ----
extern int32_t KeySampleRequest;        // "Sample Now" waits for the next run

// ---- Colour operations ----
extern int32_t SampleOnExecute;         // the next run samples the selection instead
// The selection's mean colour and ranges into the sample statistics and the colour key.
int SampleSelectionColors(void);
