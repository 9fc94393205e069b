// Reading the unchanged image that the whole-image operations (Flip, Turn 90, Rotate) sample:
// the undo copy the driver captured, with positions outside it reading as 0.
#pragma once
#include <cstdint>

#include "display/undo.h"

// The unchanged pixel at image position (x, y) as a word (R in the low byte); 0 outside.
inline uint32_t UndoSourceWord(int32_t x, int32_t y)
{
    int32_t cx = x - UndoX0, cy = y - UndoY0;
    if (!UndoCopyPixels || cx < 0 || cy < 0 || cx >= UndoWidth || cy >= UndoHeight) return 0;
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Writes a moved pixel: colour and alpha, or only alpha when the run works on alpha.
inline void PutMovedPixel(uint8_t* target, uint32_t word, int32_t alphaOnly)
{
    if (!alphaOnly) {
        target[0] = (uint8_t)word;
        target[1] = (uint8_t)(word >> 8);
        target[2] = (uint8_t)(word >> 16);
    }
    target[3] = (uint8_t)(word >> 24);
}
