// The colour functions' pixel word (R in the lowest byte) taken apart and put together.
#pragma once
#include <cstdint>

inline int32_t WordRed(uint32_t p) { return (int32_t)(p & 0xFF); }
inline int32_t WordGreen(uint32_t p) { return (int32_t)((p >> 8) & 0xFF); }
inline int32_t WordBlue(uint32_t p) { return (int32_t)((p >> 16) & 0xFF); }
// R, G, B (each 0..255) with the word's alpha.
inline uint32_t WordWith(uint32_t p, int32_t r, int32_t g, int32_t b)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (p & 0xFF000000u);
}
