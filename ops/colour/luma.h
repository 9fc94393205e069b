// The luminance the alpha operations write: the three constant weights 85, 105 and 65 out of
// 255, each truncated on its own, so the sum of a white pixel is exactly 255.
#pragma once
#include <cstdint>

inline int32_t LumaOf(int32_t r, int32_t g, int32_t b)
{
    return r * 85 / 255 + g * 105 / 255 + b * 65 / 255;
}
