// Stand-ins for the sequence generation that operations and the execution driver read, until
// the animation subsystem lands: nothing generates, so nothing is requested.
#include "animation/sequencestate.h"

int32_t SequenceGenerating;
int32_t GenerateFrameIndex;
int32_t GenerateLevel;
int16_t InhibitDisplay;
int16_t GenerateRequest;
int16_t NoOperationInFrame;
int32_t CurrentFrameNumber;
int16_t FrameRepeatRequest;

void TimeLineGenerate(void) {}

// Nothing loads a cell's image yet: the caller's previous-frame source is not had.
int TimeLineLoadSourceImage(void*)
{
    return 1;
}

int TimeLineLoadBrushImage(void*)
{
    return 1;
}

int TimeLineLoadActionImage(void*)
{
    return 1;
}

void SheetGenerateSequence(void) {}
