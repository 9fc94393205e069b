// The luminance of a pixel as three table lookups: the red, green and blue weights 85, 105
// and 65 out of 255, each truncated on its own, so that the sum of the three entries is a
// luminance 0..255. Operations that write luminance into alpha use it.
#pragma once
#include <cstdint>

struct LumaTableSet {
    uint8_t Red[256];     // v * 85 / 255
    uint8_t Green[256];   // v * 105 / 255
    uint8_t Blue[256];    // v * 65 / 255
};

extern const LumaTableSet LumaTables;

inline int32_t LumaOf(uint8_t r, uint8_t g, uint8_t b)
{
    return LumaTables.Red[r] + LumaTables.Green[g] + LumaTables.Blue[b];
}
