// The undo capture that an operation fills row by row as it changes the rows, so the region is
// read once instead of being copied before the operation starts. Part of the undo stack
// (display/undo.cpp); the drivers whose workers read nothing but the pixel they change use it.
#pragma once
#include <cstdint>

struct ImageRecord;

// CaptureUndo without the copy, for an operation that changes the rectangle row by row from
// its top: before it changes image row y it calls UndoFillCaptureThrough(y). The level must
// not be read before UndoCompleteCapture. 0, or 1 as CaptureUndo.
int CaptureUndoUnfilled(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image);
// The unfilled capture's rows down to image row y not yet saved are copied from the image,
// which must still hold them. Nothing to do without an unfilled capture. 0.
int UndoFillCaptureThrough(int32_t y);
// The unfilled capture's remaining rows are copied from the image, which must still hold
// them, and the capture is complete. Nothing to do after CaptureUndo. 0.
int UndoCompleteCapture(void);
// Image rows top..bottom put back from the current capture as they were when it was taken, so
// that an operation can work them again. 0, or 1 when the capture does not hold them so (none
// of the image's, rows outside it or not saved yet, alpha laid in from before a merge).
int UndoPutRowsBack(ImageRecord* image, int32_t top, int32_t bottom);
// The unfilled capture of image completed from old, a record that holds the buffers image had
// before they were exchanged for a result of another size: a capture of the whole image takes
// old's buffers (old gets the capture's), any other gets its remaining rows copied from old.
// Nothing to do when image has no unfilled capture. 0.
int UndoCompleteCaptureFrom(ImageRecord* image, ImageRecord* old);
// The unfilled capture of the whole image while none of its rows is saved, else null. A run
// that leaves the image as it was may write its result into the capture's rows, then give the
// image those rows with UndoCaptureTakesImage.
ImageRecord* UndoWholeUnfilledCapture(const ImageRecord* image);
// The buffers of that capture and of the image change hands: the capture, complete, holds the
// image as it was, and the image the rows written into the capture. 0, or 1 (nothing done)
// without such a capture.
int UndoCaptureTakesImage(ImageRecord* image);
