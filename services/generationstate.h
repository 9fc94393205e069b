// The state of a generated sequence that every floor reads: whether the time line or the
// exposure sheet is generating, which frame and level, the clip frame of its image cell, and
// the requests an operation leaves for the generation loop. The loop itself and its reset are
// the animation's.
#pragma once
#include <cstdint>

extern int32_t SequenceGenerating;     // the time line or the exposure sheet generates a sequence
extern int32_t GenerateFrameIndex;     // 0-based frame being generated
extern int32_t GenerateLevel;          // time-line level being generated
extern int16_t InhibitDisplay;         // "Inhibit Display": views are not refreshed while generating
extern int16_t AccumulateChanges;      // "Accumulate Changes": a frame's changes are not rolled back
extern int16_t GenerateRequest;        // the time line asks the next run to generate from its view
extern int16_t NoOperationInFrame;     // the current level holds no operation: the driver skips runs
extern int32_t CurrentFrameNumber;     // the number of the frame being generated (from 0)
// The clip frame (1-based) of the last image cell the time line resolved: the frame a film
// file loaded for that cell is read at.
extern int32_t VideoFrame;
// Set by an operation after its frame: the generation loop writes the frame as it was before
// the operation as one more frame of the sequence, then clears it.
extern int16_t FrameRepeatRequest;
extern int16_t GenerationStopFlag;     // an operation's setup stops the generation
extern int32_t FrameUndoCount;         // undo levels the operations of the current frame captured
extern int16_t SourceLoadedThisFrame;  // a source image was loaded at a lower level of this frame
extern int16_t SheetRunning;           // the exposure sheet's sequence or performance runs
extern int16_t SheetPerforming;        // the exposure sheet performs (no files are written)
