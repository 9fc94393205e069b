// The Matte combine written again from its description, for the tests' expected pixels: the
// alpha union and the weight by their float rules (computed here, not read from the program's
// tables), the shift approximations, an opaque new pixel at full level landing exactly, and
// an opaque dest staying opaque whatever covers it (the union of anything with an opaque
// pixel is opaque).
#pragma once
#include <cstdint>

namespace mattemodel {

// Union of alphas a and b: trunc((b / 255 + A - B A) 255), A and B rounded to float.
inline int Union(int a, int b)
{
    const double bExact = b / 255.0;
    const double A = (float)(a / 255.0), B = (float)(b / 255.0);
    return (int)((bExact + A - B * A) * 255.0);
}

// Weight of b within the union s: low byte of trunc((b / 255) / S 255), S rounded to float.
inline int Weight(int s, int b)
{
    if (s == 0) return 0;
    const double S = (float)(s / 255.0);
    return (int)((b / 255.0) / S * 255.0) & 0xFF;
}

inline int Mix(int x, int w)
{
    const int p = w * x;
    return (p + (p >> 8)) >> 8;
}

inline int Byte(uint32_t p, int k) { return (int)((p >> (8 * k)) & 0xFF); }

// dest and new as R | G << 8 | B << 16 | A << 24. destOpaque: the image has no alpha, so dest's
// alpha counts as 255. writesAlpha: the union becomes the alpha (Matte under an operation that
// changes alpha); otherwise dest's alpha stays.
inline uint32_t Matte(uint32_t dest, uint32_t fresh, int level, bool destOpaque = false, bool writesAlpha = true)
{
    if (destOpaque) dest |= 0xFF000000u;
    const int la = level * Byte(fresh, 3);
    if (la == 255 * 255) return writesAlpha ? fresh : (fresh & 0x00FFFFFFu) | (dest & 0xFF000000u);
    const int q = (la + (la >> 8)) >> 8;
    const int m = Union(Byte(dest, 3), q);
    const int w = Weight(m, q);
    uint32_t out = 0;
    for (int k = 0; k < 3; k++) out |= (uint32_t)(uint8_t)(Byte(dest, k) + Mix(Byte(fresh, k) - Byte(dest, k), w)) << (8 * k);
    return out | (uint32_t)(!writesAlpha || Byte(dest, 3) == 255 ? Byte(dest, 3) : m) << 24;
}

}   // namespace mattemodel
