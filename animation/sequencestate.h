// What the execution driver and the operations read of a generated sequence: whether the time
// line or the exposure sheet is generating, which frame and level, the requests the time line
// leaves for the next run. The filmstrip's frames are in display/viewneighbours.h.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t SequenceGenerating;     // the time line or the exposure sheet generates a sequence
extern int32_t GenerateFrameIndex;     // 0-based frame being generated
extern int32_t GenerateLevel;          // time-line level being generated
extern int16_t InhibitDisplay;         // "Inhibit Display": views are not refreshed while generating
extern int16_t GenerateRequest;        // the time line asks the next run to generate from its view
extern int16_t NoOperationInFrame;     // the current frame's OP cell holds no operation
extern int32_t CurrentFrameNumber;     // the number of the frame being generated
// Set by an operation after its frame: the generation loop writes the frame as it was before
// the operation as one more frame of the sequence, then clears it.
extern int16_t FrameRepeatRequest;

// Makes the image of a time-line image cell the current SourceImage. 0, or 1 when it failed.
int TimeLineLoadSourceImage(void* cell);
// The same for the brush image and for the action image. 0, or 1 when it failed.
int TimeLineLoadBrushImage(void* cell);
int TimeLineLoadActionImage(void* cell);
// Renders the exposure sheet's frames from the begin to the finish frame and saves them.
void SheetGenerateSequence(void);

// Generates the time line's frames, entering ExecuteCurrentOperation per operation.
void TimeLineGenerate(void);
