// The unchanged pixels of the running operation, as the undo capture published them, read by
// image position: what the neighbourhood workers sample instead of pixels already changed.
#pragma once
#include <cstdint>

#include "display/undo.h"

// The copy's pixel at image position (x, y), the position first clamped to the copy; null when
// no copy was published.
inline const uint8_t* UndoCopyPixelClamped(int32_t x, int32_t y)
{
    if (!UndoCopyPixels || !UndoCopyRows || UndoWidth < 1 || UndoHeight < 1) return nullptr;
    int32_t cx = x - UndoX0, cy = y - UndoY0;
    cx = cx < 0 ? 0 : cx >= UndoWidth ? UndoWidth - 1 : cx;
    cy = cy < 0 ? 0 : cy >= UndoHeight ? UndoHeight - 1 : cy;
    return UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
}
