// The constant luminance tables, made by the compiler.
#include "core/luma.h"

// Fills each table entry by an integer division that drops the fraction, so grey 128 sums to 42 +
// 52 + 32 = 126, while white still reaches 255.
static constexpr LumaTableSet MakeLumaTables()
{
    LumaTableSet t{};
    for (int v = 0; v < 256; v++) {
        t.Red[v] = (uint8_t)(v * 85 / 255);
        t.Green[v] = (uint8_t)(v * 105 / 255);
        t.Blue[v] = (uint8_t)(v * 65 / 255);
    }
    return t;
}

const LumaTableSet LumaTables = MakeLumaTables();
static_assert(MakeLumaTables().Red[255] + MakeLumaTables().Green[255] + MakeLumaTables().Blue[255] == 255,
              "white has luminance 255");
