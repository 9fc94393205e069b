// The generated sequence's program-wide state (services/generationstate.h); SequenceReset in
// the animation puts it back.
#include "services/generationstate.h"

int32_t SequenceGenerating;
int32_t GenerateFrameIndex;
int32_t GenerateLevel;
int16_t InhibitDisplay;
int16_t AccumulateChanges;
int16_t GenerateRequest;
int16_t NoOperationInFrame;
int32_t CurrentFrameNumber;
int32_t VideoFrame;
int16_t FrameRepeatRequest;
int16_t GenerationStopFlag;
int32_t FrameUndoCount;
int16_t SourceLoadedThisFrame;
int16_t SheetRunning;
int16_t SheetPerforming;
