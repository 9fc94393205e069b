// The image roles of the execution driver saved around an operation that runs inside another
// run (a script step), kept valid while saved: forgetting an image (OpStateForgetImage)
// clears it there too, so that putting the roles back never restores a freed record.
#pragma once
#include <cstdint>

struct ImageRecord;

struct OpSavedImages {
    ImageRecord *Action, *Source, *Brush, *Result;
    int32_t SourceWidth, SourceHeight, BrushWidth, BrushHeight;
    uint8_t *SourcePixels, *BrushPixels;
    uint32_t *SourceRows, *BrushRows;
    OpSavedImages* Outer;   // the set saved before this one, still waiting
};

void OpStateSaveImages(OpSavedImages* saved);
// Puts the roles back from the set and stops keeping it.
void OpStateRestoreImages(OpSavedImages* saved);
