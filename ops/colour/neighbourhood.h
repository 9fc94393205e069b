// What the neighbourhood operations' setups share: growing the region by their reach and
// refusing settings that change nothing.
#pragma once
#include <cstdint>

struct ImageRecord;

// Grows OpRegion by `by` on every side, clamped to the image, and maps it into the view's
// window box so that undo, progress and redraw cover every pixel the worker may change.
void GrowOpRegion(const ImageRecord* image, int32_t viewIndex, int32_t by);
// Maps OpRegion unchanged into the view's window box.
void OpRegionToWindowBox(int32_t viewIndex);
// The setup answer for settings that change nothing: repaints the view when asked, shows
// message 65 unless a sequence is being generated, and returns 2.
int RefuseNoChange(int32_t viewIndex, int repaint);
// Locks the value to lo..hi.
int32_t HoldToRange(int32_t* value, int32_t lo, int32_t hi);
