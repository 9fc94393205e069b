// What the execution driver, the operations and the writers read of a generated sequence:
// whether the time line or the exposure sheet is generating, which frame and level, the
// requests an operation leaves for the generation loop. The generation itself is
// animation/sequence.cpp; the filmstrip's frames are animation/filmstore.h's.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t SequenceGenerating;     // the time line or the exposure sheet generates a sequence
extern int32_t GenerateFrameIndex;     // 0-based frame being generated
extern int32_t GenerateLevel;          // time-line level being generated
extern int16_t InhibitDisplay;         // "Inhibit Display": views are not refreshed while generating
extern int16_t AccumulateChanges;      // "Accumulate Changes": a frame's changes are not rolled back
extern int16_t GenerateRequest;        // the time line asks the next run to generate from its view
extern int16_t NoOperationInFrame;     // the current level holds no operation: the driver skips runs
extern int32_t CurrentFrameNumber;     // the number of the frame being generated (from 0)
// Set by an operation after its frame: the generation loop writes the frame as it was before
// the operation as one more frame of the sequence, then clears it.
extern int16_t FrameRepeatRequest;
extern int16_t GenerationStopFlag;     // an operation's setup stops the generation
extern int32_t FrameUndoCount;         // undo levels the operations of the current frame captured
extern int16_t SourceLoadedThisFrame;  // a source image was loaded at a lower level of this frame
extern int16_t SheetRunning;           // the exposure sheet's sequence or performance runs
extern int16_t SheetPerforming;        // the exposure sheet performs (no files are written)

// Makes the image of a time-line image cell (an ImageCellRecord) the current SourceImage. 0,
// or 1 when it failed (after the loader's message).
int TimeLineLoadSourceImage(void* cell);
// The same for the brush image and for the action image. 0, or 1 when it failed.
int TimeLineLoadBrushImage(void* cell);
int TimeLineLoadActionImage(void* cell);
// 1 when frame f + 1's operations work on images that are already there (undo is needed).
int TimeLineNextFrameNeedsUndo(int32_t frame);
// Renders the exposure sheet's frames from the begin to the finish frame and saves them.
void SheetGenerateSequence(void);
// Perform (1) or Preview (0): the current operation applied to every image cell of columns
// a0..a1 in frames f0..f1 (counted from 0); Perform saves each row's image to its own file. 0.
int SheetPerformFrame(int perform, int32_t a0, int32_t f0, int32_t a1, int32_t f1);
// A view that shows ActionImage becomes the active view; otherwise it stays.
void SheetSyncActiveView(void);
// Before a run: without an action image, the image of the view an operation last ran on; with
// one and no selection made since start-up, the whole selection at its size.
void SequencePrepareActionImage(void);

// Generates the time line's frames from BeginFrame to FinishFrame. 0 when it ran (also after a
// stop or a failure, or when the user declined an empty time line), 1 when the user declined to
// replace an existing output file.
int TimeLineGenerate(void);

// Start values (tests).
void SequenceReset(void);
