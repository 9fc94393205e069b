// The division-free HSL arithmetic of byte colours (RgbToHsl and HslToRgb within range),
// inline so that the hue, saturation, luma and colour transfer modes take per pixel only the
// parts they need. Each replaced division truncates as '/' does over the range it meets here.
#pragma once
#include <cstdint>

namespace hslbytes {

// 2^31 / k rounded up, for k 1..510; entry 0 repeats entry 1, taking 0 as 1.
struct ReciprocalTable {
    uint32_t Of[511];
    constexpr ReciprocalTable() : Of()
    {
        for (uint32_t k = 1; k < 511; k++) Of[k] = (uint32_t)((((uint64_t)1 << 31) + k - 1) / k);
        Of[0] = Of[1];
    }
};
inline constexpr ReciprocalTable Reciprocals;

// n / k for n 0..65535, k 0..510. Exact: the rounding-up excess of Of[k] is below k, so
// n times it stays below 2^31 and the product overshoots n / k by less than 1 / k.
constexpr int32_t DivSmall(int32_t n, int32_t k)
{
    return (int32_t)(((uint64_t)(uint32_t)n * Reciprocals.Of[k]) >> 31);
}

// The same for n -65535..65535, truncating toward zero like '/'.
inline int32_t DivSmallSigned(int32_t n, int32_t k)
{
    int32_t q = DivSmall(n < 0 ? -n : n, k);
    return n < 0 ? -q : q;
}

// x / 100 for x 0..43698: 5243 / 2^19 overshoots 1 / 100 by less than 1 / (100 * 43699).
constexpr int32_t Div100(int32_t x)
{
    return (int32_t)(((uint32_t)x * 5243u) >> 19);
}

constexpr int32_t Max3(int32_t a, int32_t b, int32_t c)
{
    int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

constexpr int32_t Min3(int32_t a, int32_t b, int32_t c)
{
    int32_t m = a < b ? a : b;
    return m < c ? m : c;
}

// Lightness (percent) of a colour whose largest and smallest bytes add up to sum.
constexpr int32_t Lightness(int32_t sum)
{
    return (sum * 3213) >> 14;   // sum * 100 / 510, exact for sum 0..510
}

// Saturation (percent) of a colour with bytes spread d = max - min, sum = max + min and
// lightness l. Grey (d = 0) gives 0 without a branch.
constexpr int32_t Saturation(int32_t d, int32_t sum, int32_t l)
{
    return DivSmall(d * 100, l < 50 ? sum : 510 - sum);
}

// Hue (degrees, 0..359) of bytes r, g, b whose largest is max and spread d; grey gives 0.
inline int32_t Hue(int32_t r, int32_t g, int32_t b, int32_t max, int32_t d)
{
    // 0, 1 or 2 as red, green or blue is the largest (the first in that order), computed rather
    // than branched on: which one it is changes from pixel to pixel.
    int32_t top = (max != r) + ((max != r) & (max != g));
    const int32_t across[3] = {g - b, b - r, r - g};
    int32_t h = 120 * top + DivSmallSigned(across[top] * 60, d);
    return h + (h < 0 ? 360 : 0);   // the rest |across| <= d adds at most 60: never past 360
}

// Which of v, w, up and down (in that order) red, green and blue take in each sextant.
inline constexpr uint8_t SextantChannels[7][3] = {
    {0, 2, 1}, {3, 0, 1}, {1, 0, 2}, {1, 3, 0}, {2, 1, 0}, {0, 1, 3}, {0, 2, 1},
};

// The largest (v) and smallest (w) byte of the colour of saturation s and lightness l, 0..100.
constexpr void Spread(int32_t s, int32_t l, int32_t* v, int32_t* w)
{
    // (s + 100) * l / 100 is l + l * s / 100 exactly, so both halves share one quotient. m stays
    // within 0..100 and is 0 only for l = 0, where every value below comes out 0 (black).
    int32_t q = Div100(l * s);
    int32_t m = l + (l <= 50 ? q : s - q);
    *v = (m * 5223) >> 11;                        // m * 255 / 100, exact for m 0..100
    *w = ((l * 5223) >> 10) - *v;                 // l * 510 / 100, exact for l 0..100
}

// Red, green and blue of hue h 0..419 between the bytes v and w of Spread.
inline void RgbOfSpread(int32_t h, int32_t v, int32_t w, int32_t* r, int32_t* g, int32_t* b)
{
    int32_t sextant = (h * 547) >> 15;            // h / 60, exact for h 0..419
    // v - w is at least -1, and -1 times under 60, over 60, truncates to 0.
    int32_t rise = v - w;
    rise = rise > 0 ? rise : 0;
    int32_t t = (rise * (h - 60 * sextant) * 17477) >> 20;   // / 60, exact for 0..15300
    const int32_t values[4] = {v, w, w + t, v - t};
    const uint8_t* pick = SextantChannels[sextant];
    *r = values[pick[0]];
    *g = values[pick[1]];
    *b = values[pick[2]];
}

// Red, green and blue of hue h 0..419, saturation and lightness 0..100.
inline void Rgb(int32_t h, int32_t s, int32_t l, int32_t* r, int32_t* g, int32_t* b)
{
    int32_t v = 0, w = 0;
    Spread(s, l, &v, &w);
    RgbOfSpread(h, v, w, r, g, b);
}

}   // namespace hslbytes
