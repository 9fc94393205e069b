// The 73 layer transfer modes written again from their descriptions, for the tests' expected
// pixels: the coverage, the alpha union and share by the tables' float rules (computed here,
// not read from the program's tables), the mix by two shifts, the colour and alpha of every
// mode, the blend functions and the generator the dissolves draw from. Rules that stand beside
// the descriptions: a full share (255) lands exactly on the new value, and so does a union
// that a mode takes for its alpha when it is the layer pixel's own; the union of an opaque
// pixel with any other is opaque; and the channel and ink modes take the larger of the two
// alphas, the layer's share of it mixing the colour. Only the colour-model conversions are the
// program's.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/colormodel.h"
#include "tests/mattemodel.h"

namespace layermodel {

// The shared generator: state * 214013 + 2531011, bits 16 to 30, scaled to a byte.
struct Generator {
    uint32_t State;
    int Byte()
    {
        State = State * 214013u + 2531011u;
        return (int)((State >> 16) & 0x7FFF) * 255 / 32767;
    }
};

inline int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
inline int Coverage(int sa, int o) { return sa * o <= 25500 ? sa * o / 100 : 255; }
inline int Div255(int v) { return v / 255; }
inline int AlphaSum(int v) { return v < 256 ? v : 255; }
inline int Luma(const uint8_t* p) { return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100; }
inline int MapRange(int v) { return 64 + 128 * v / 255; }

// M(x, y): x y / 255 by two flooring shifts.
inline int M(int x, int y)
{
    const int t = x * y;
    return (t + (t >> 8)) >> 8;
}

// MIX(d, n) with the share b, low 8 bits; a full share is n itself.
inline int Mix(int d, int n, int b)
{
    if (b == 255) return n & 0xFF;
    const int t = b * (n - d);
    return (d + ((t + (t >> 8)) >> 8)) & 0xFF;
}

inline int Exclude(int x, int y)
{
    int h, l;
    if (x > 127 || y > 127) {
        h = x > y ? x : y, l = x < y ? x : y;
    } else {
        h = 255 - (x < y ? x : y), l = 255 - (x > y ? x : y);
    }
    int k = h - 127;
    if (k == 128) k = 127;
    return ((k * (h - l) + (127 - k) * h) / 127) & 0xFF;
}
inline int Express(int x, int y) { return Clamp(x + x * y / 255); }
inline int Burn(int x, int y) { return y == 255 ? x : Clamp(x + y - 255); }
inline int Dodge(int x, int y) { return y == 0 ? x : Clamp(x + x * y / (x > 1 ? x : 1)); }
inline int Divide(int x, int y)
{
    const float q = y == 0 ? 0.00001f : (float)(y / 255.0);
    return Clamp((int)(x / (double)q));
}

inline HueColor Hsl(const uint8_t* p)
{
    HueColor h = {p[0], p[1], p[2], 0, 0, 0};
    RgbToHsl(&h);
    return h;
}
inline HueColor Hsb(const uint8_t* p)
{
    HueColor h = {p[0], p[1], p[2], 0, 0, 0};
    RgbToHsb(&h);
    return h;
}
inline void Take(const HueColor& h, int n[3]) { n[0] = h.Red, n[1] = h.Green, n[2] = h.Blue; }
inline void TakeClamped(const HueColor& h, int n[3])
{
    n[0] = Clamp(h.Red), n[1] = Clamp(h.Green), n[2] = Clamp(h.Blue);
}

// The key value K of modes 34 to 49 (the plain ones; the inverted twins are 255 - K).
inline int Key(int mode, const uint8_t* d, const uint8_t* s, int f)
{
    const HueColor hd = Hsl(d), hs = Hsl(s);
    const int hue = abs(hd.Hue - hs.Hue), sat = abs(hd.Saturation - hs.Saturation);
    const int rgb = abs(d[0] - s[0]) + abs(d[1] - s[1]) + abs(d[2] - s[2]);
    switch ((mode - 34) / 4) {
    case 0: return mode < 36 ? (Luma(s) == Luma(d) ? 255 : 0) : 255 - Clamp(abs(Luma(s) - Luma(d)) * f / 100);
    case 1: return mode < 40 ? (rgb == 0 ? 255 : 0) : 255 - Clamp(rgb * f / 100);
    case 2: return mode < 44 ? (hue == 0 ? 255 : 0) : 255 - Clamp(hue * f / 100);
    default: return mode < 48 ? (hue == 0 && sat == 0 ? 255 : 0) : 255 - Clamp((hue + sat) * f / 100);
    }
}

// Lays the layer pixel s over the destination pixel d (R, G, B, A bytes) in the mode, with
// opacity o and factor f, in place.
inline void Pixel(int mode, int o, int f, uint8_t* d, const uint8_t* s, Generator& g)
{
    const int sa = s[3], da = d[3], a = Coverage(sa, o);
    const int u = mattemodel::Union(da, a), b = mattemodel::Weight(u, a);
    const int joined = da == 255 ? 255 : u;
    // The channel and ink modes: the larger alpha, and the layer's share of it.
    const int larger = da == 255 ? 255 : std::max(da, a);
    const int largerShare = da == 255 ? b : larger == a ? 255 : mattemodel::Weight(larger, a);
    int weight = b;
    int n[3] = {d[0], d[1], d[2]};
    int alpha = da;
    if (mode == 6 || mode == 15) {   // "Mask", "Inverted Mask": every pixel, alpha only
        const int cover = Coverage(mode == 6 ? sa : 255 - sa, o);
        d[3] = (uint8_t)(da == 0 || cover == 0 ? 0 : Clamp(cover * f / 100));
        return;
    }
    if (mode == 53) {   // "Dissolve"
        if (sa == 0) return;
        if (da == 0) {
            for (int k = 0; k < 3; k++) d[k] = (uint8_t)Div255(a * s[k]);
            d[3] = (uint8_t)a;
            return;
        }
        if (a == 0) return;
        if (g.Byte() <= sa)
            for (int k = 0; k < 3; k++) d[k] = s[k];
        d[3] = (uint8_t)AlphaSum(a + da);
        return;
    }
    if (mode == 65 && sa > 0 && da == 0) {   // "Luma" over a transparent pixel
        d[0] = d[1] = d[2] = s[1];
        d[3] = (uint8_t)a;
        return;
    }
    if (a == 0) return;
    if (mode == 70) {   // "Behind": the destination over the layer
        if (da == 255) return;
        const int under = mattemodel::Union(a, da), share = mattemodel::Weight(under, da);
        for (int k = 0; k < 3; k++) d[k] = (uint8_t)Mix(s[k], d[k], share);
        d[3] = (uint8_t)(a == 255 ? 255 : under);
        return;
    }
    if (mode == 32 || mode == 33) {   // "Grey Mask", "Inverted Grey Mask"
        if (da == 0) return;
        const int luma = mode == 32 ? Luma(s) : 255 - Luma(s);
        const int k = 255 - Clamp(luma * f / 100);
        d[3] = (uint8_t)(da * (255 - k * a / 255) / 255);
        return;
    }
    if (mode >= 34 && mode <= 49) {   // the keys
        if (da == 0) return;
        const int plain = Key(mode, d, s, f);
        const int key = (mode - 34) % 2 ? 255 - plain : plain;
        d[3] = (uint8_t)((key * a + da * (255 - a)) / 255);
        return;
    }
    switch (mode) {
    case 0:
        for (int k = 0; k < 3; k++) n[k] = s[k];
        alpha = joined;
        if (joined == a) weight = 255;   // the union is the layer pixel's own
        break;
    case 1: for (int k = 0; k < 3; k++) n[k] = Clamp(d[k] + s[k] * f / 100); break;
    case 2: for (int k = 0; k < 3; k++) n[k] = Clamp(d[k] + ((s[k] - 127) * f / 100) * a / 255); break;
    case 3: for (int k = 0; k < 3; k++) n[k] = M(d[k], s[k]); break;
    case 4: for (int k = 0; k < 3; k++) n[k] = Clamp((d[k] - s[k]) * f / 100); break;
    case 5: for (int k = 0; k < 3; k++) n[k] = Clamp(abs(d[k] - s[k]) * f / 100); break;
    case 7: for (int k = 0; k < 3; k++) n[k] = d[k] + ((s[k] * a / 255) * (255 - d[k])) / 255; break;
    case 8: for (int k = 0; k < 3; k++) n[k] = d[k] < s[k] ? d[k] : s[k]; break;
    case 9: {
        HueColor hd = Hsl(d);
        const HueColor hs = Hsl(s);
        if (hs.Saturation > 0) hd.Hue = hs.Hue;
        HslToRgb(&hd);
        Take(hd, n);
        break;
    }
    case 10: {
        HueColor hs = Hsl(s);
        hs.Lightness = Hsl(d).Lightness;
        HslToRgb(&hs);
        Take(hs, n);
        break;
    }
    case 11: {
        const uint8_t grey[3] = {s[1], s[1], s[1]};
        HueColor h = Hsb(da > 0 ? d : grey);
        h.Lightness = (int16_t)(s[1] * 100 / 255);
        HsbToRgb(&h);
        Take(h, n);
        break;
    }
    case 12: for (int k = 0; k < 3; k++) n[k] = M(255 - d[k], s[k]); break;
    case 13: for (int k = 0; k < 3; k++) n[k] = M(255 - (d[0] + d[1] + d[2]) / 3, s[k]); break;
    case 14: for (int k = 0; k < 3; k++) n[k] = M((d[0] + d[1] + d[2]) / 3, s[k]); break;
    case 16: return;   // "Warp" is the compositor's own
    case 17: case 18: case 19:   // one channel; the others mix to themselves
        n[mode - 17] = s[mode - 17];
        alpha = larger;
        weight = largerShare;
        break;
    case 20: n[0] = n[1] = n[2] = std::max(s[0], std::max(s[1], s[2])); break;
    case 21: for (int k = 0; k < 3; k++) n[k] = 255 - Div255((255 - d[k]) * (255 - s[k])); break;
    case 22: case 23:
        for (int k = 0; k < 3; k++) {
            const bool dark = mode == 22 ? d[k] < 128 : s[k] < 128;
            n[k] = dark ? Div255(2 * d[k] * s[k]) : 255 - Div255(2 * (255 - d[k]) * (255 - s[k]));
        }
        break;
    case 24: {
        HueColor hs = Hsb(s);
        const HueColor hd = Hsb(d);
        const int m = std::max(s[0], std::max(s[1], s[2]));
        hs.Saturation = (int16_t)(hd.Saturation * hs.Saturation / 100);
        hs.Lightness = (int16_t)(hd.Lightness * m / 255);
        HsbToRgb(&hs);
        Take(hs, n);
        break;
    }
    case 25: case 26: {
        const int ss = s[0] + s[1] + s[2], ds = d[0] + d[1] + d[2];
        if (mode == 25 ? !(ss < ds) : !(ss > ds)) return;
        for (int k = 0; k < 3; k++) n[k] = s[k];
        break;
    }
    case 27: {
        const int k = (s[1] - 128) * f / 100;
        for (int c = 0; c < 3; c++)
            n[c] = k > 0 ? std::min(255, d[c] + Clamp(d[c] * k / 127)) : k < 0 ? Clamp(d[c] * (k + 128) / 128) : d[c];
        break;
    }
    case 28: {
        const int k = 2 * s[1] * f / 100;
        for (int c = 0; c < 3; c++) n[c] = std::max(-128, std::min(127, (d[c] - 128) * k / 255)) + 128;
        break;
    }
    case 29: {
        HueColor h = Hsb(d);
        h.Hue = (int16_t)(h.Hue + s[1] - 128);
        HsbToRgb(&h);
        TakeClamped(h, n);
        break;
    }
    case 30: {
        HueColor h = Hsb(d);
        h.Saturation = (int16_t)std::min(100, (h.Saturation * 2 * s[1] * f / 255) / 100);
        HsbToRgb(&h);
        TakeClamped(h, n);
        break;
    }
    case 31: for (int k = 0; k < 3; k++) n[k] = d[k] > s[k] ? d[k] : s[k]; break;
    case 50: n[0] = n[1] = n[2] = std::min(s[0], std::min(s[1], s[2])); break;
    case 51: case 67: {
        if (da == 0) return;
        HueColor hd = Hsl(d);
        const HueColor hs = Hsl(s);
        if (mode == 51) hd.Saturation = hs.Saturation;
        else hd.Hue = hs.Hue;
        HslToRgb(&hd);
        Take(hd, n);
        break;
    }
    case 52:
        for (int k = 0; k < 3; k++) {
            const int m = MapRange(s[k]);
            n[k] = s[k] < 128 ? m * 2 * d[k] / 255 : 255 - (255 - d[k]) * (255 - m) * 2 / 255;
        }
        break;
    case 54: {
        const uint8_t* from = g.Byte() <= sa ? s : d;
        for (int k = 0; k < 3; k++) n[k] = from[k];
        break;
    }
    case 55: case 56: case 57: case 58: {
        const int ink = mode == 55 ? (s[1] + s[2]) / 2 : mode == 56 ? (s[0] + s[2]) / 2 : mode == 57 ? (s[0] + s[1]) / 2
                                                                                        : (s[0] + s[1] + s[2]) / 3;
        for (int k = 0; k < 3; k++)
            if (mode == 58 || k == mode - 55) n[k] = Clamp((da == 0 ? 255 : d[k]) - (255 - ink));
        alpha = larger;
        weight = largerShare;
        break;
    }
    case 59: for (int k = 0; k < 3; k++) n[k] = d[k] & s[k]; break;
    case 60: for (int k = 0; k < 3; k++) n[k] = d[k] | s[k]; break;
    case 61: for (int k = 0; k < 3; k++) n[k] = d[k] ^ s[k]; break;
    case 62: for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] & s[k]); break;
    case 63: for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] | s[k]); break;
    case 64: for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] ^ s[k]); break;
    case 65: {
        HueColor h = Hsl(d);
        h.Lightness = (int16_t)(s[1] * 100 / 255);
        HslToRgb(&h);
        Take(h, n);
        break;
    }
    case 66: for (int k = 0; k < 3; k++) n[k] = Exclude(d[k], s[k]); break;
    case 68: for (int k = 0; k < 3; k++) n[k] = Dodge(d[k], s[k]); break;
    case 69: for (int k = 0; k < 3; k++) n[k] = Divide(d[k], s[k]); break;
    case 71: for (int k = 0; k < 3; k++) n[k] = Express(d[k], s[k]); break;
    case 72: for (int k = 0; k < 3; k++) n[k] = Burn(d[k], s[k]); break;
    default: return;   // outside 0..72: nothing changes
    }
    for (int k = 0; k < 3; k++) d[k] = (uint8_t)Mix(d[k], n[k], weight);
    d[3] = (uint8_t)alpha;
}

// A row of count pixels, the generator seeded with 1 as the compositor seeds it per layer.
inline void Row(int mode, int o, int f, uint8_t* d, const uint8_t* s, int count)
{
    Generator g = {1};
    for (int i = 0; i < count; i++) Pixel(mode, o, f, d + 4 * i, s + 4 * i, g);
}

}   // namespace layermodel
