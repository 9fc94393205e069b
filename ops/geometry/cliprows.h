// Clip's row: each pixel's colour as it is and its alpha (255 without one) times the mask
// over 255, on the widest vectors the processor has, with the bytes of the one-by-one loop.
#pragma once
#include <cstdint>

// w pixels of `in` into `out` (which do not overlap), the mask's w values beside them.
void ClipMaskRow(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t w, int hasAlpha);
