// What the neighbourhood operations share: growing the region by their reach, refusing
// settings that change nothing, and the walk over the region's selected pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/progress.h"

// Grows OpRegion by `by` on every side, clamped to the image, and maps it into the view's
// window box so that undo, progress and redraw cover every pixel the worker may change.
void GrowOpRegion(const ImageRecord* image, int32_t viewIndex, int32_t by);
// Maps OpRegion unchanged into the view's window box.
void OpRegionToWindowBox(int32_t viewIndex);
// The kernel freed at a run's end (GaussKernelFree), as a finish callback. 0.
int GaussKernelFinish(ImageRecord* image, int32_t viewIndex);
// Locks the value to lo..hi.
int32_t HoldToRange(int32_t* value, int32_t lo, int32_t hi);
// 1 when the published undo copy covers the whole image with the image's own indexing, as
// the whole-image filters that read it by image coordinates need.
int UndoCopyIsWhole(const ImageRecord* image);

// Walks the selected pixels of OpRegion in the action image row by row, with a progress step
// every eight rows; f(pixel, x, y, m). 1 when the user stopped (or there is no image), else 0.
template <typename F>
inline int ForRegion(uint8_t* pixels, const uint8_t* mask, F f)
{
    const ImageRecord* image = ActionImage;
    if (!image || !pixels) return 1;
    int32_t w = image->Width;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (y % 8 == 0 && StepProgress(y - OpRegion.Top)) return 1;
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t m = mask ? mask[(size_t)y * w + x] : 255;
            if (m) f(pixels + ((size_t)y * w + x) * 4, x, y, m);
        }
    }
    return 0;
}
