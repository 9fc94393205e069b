// The generation of a sequence as the rest of the program calls it: the cells' images made
// current, the exposure sheet's runs and the time line's generation; its state stands in
// services/generationstate.h. The generation itself is animation/sequence.cpp; the filmstrip's
// frames are animation/filmstore.h's.
#pragma once
#include <cstdint>

struct ImageRecord;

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
// Before the remote "Sheet" command reads a sheet and renders a frame into outName: a sheet
// file that is missing is named as such (message 15); an output name whose extension names a
// type frames are saved in makes that the sequence type, so the name given is the name
// written, and one naming no such type is refused (message 103). 0 to go on.
int SheetRemotePrepare(const char* sheetFile, const char* outName, int render);
// Perform (1) or Preview (0): the current operation applied to every image cell of columns
// a0..a1 in frames f0..f1 (counted from 0); Perform saves each row's image to its own file. 0.
int SheetPerformFrame(int perform, int32_t a0, int32_t f0, int32_t a1, int32_t f1);
// A view that shows ActionImage becomes the active view; otherwise it stays.
void SheetSyncActiveView(void);
// Before a run: without an action image, the image of the view an operation last ran on; with
// one and no selection made since start-up, the whole selection at its size.
void SequencePrepareActionImage(void);
// After a run: the action view rendered again over its whole client area.
void SequenceRefreshActionView(void);

// Generates the time line's frames from BeginFrame to FinishFrame. 0 when it ran (also after a
// stop or a failure, or when the user declined an empty time line), 1 when the user declined to
// replace an existing output file.
int TimeLineGenerate(void);

// Start values (tests).
void SequenceReset(void);
