// The undo levels of images, as far as the layers use them: a labelled capture of a region
// before a change, the copy that per-pixel workers read, undoing the newest level, and
// forgetting the levels of an image that goes.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int16_t UndoLabelOverride;   // set: the next capture is labelled UndoLabelText
extern char UndoLabelText[80];
extern uint8_t* UndoCopyPixels;     // pixels of the capture just taken, row after row

// Saves the inclusive rectangle as the newest level. 0 ok; 1 when no level could be made.
int CaptureUndo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image);
// 0 done or nothing to undo; 1 when the restore failed.
int UndoImage(ImageRecord* image);
// Every level of the image is destroyed. 0.
int UndoDropImage(ImageRecord* image);
