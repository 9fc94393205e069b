// The colour-model conversions. Products are formed in 64 bits so that out-of-range values
// (colour text files can hold any number) cannot overflow; for values in range the results
// are those of the plain 32-bit formulas.
//
// The HSL and HSB conversions run per pixel in the hue, saturation, colour and luma modes, so
// in-range values take a path without hardware divisions; every other value takes the plain
// path ("Wide"). Each replaced division truncates exactly as '/' over the whole range it
// meets there; tests/core/test_colormodel_exhaustive.cpp checks that input by input.
#include "core/colormodel.h"

#include "core/hslbytes.h"
#include "core/numeric.h"

// ---- division-free helpers of the in-range paths ----

// The plain paths stay out of line, so the in-range ones save no registers.
#if defined(__GNUC__)
#define QV_OUT_OF_LINE __attribute__((noinline))
#else
#define QV_OUT_OF_LINE
#endif

using hslbytes::Div100;
using hslbytes::DivSmall;
using hslbytes::DivSmallSigned;
using hslbytes::Max3;
using hslbytes::Min3;

// A negative component or one above 255 sets a bit above the low eight.
static inline bool AllBytes(int32_t r, int32_t g, int32_t b)
{
    return ((r | g | b) & ~255) == 0;
}

static int32_t ClampByte64(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

static int32_t ClampInt32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

int32_t PercentToByte(int32_t p)
{
    return ClampInt32((int64_t)p * 255 / 100);
}

QV_OUT_OF_LINE static void RgbToHslWide(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    int32_t max = MaxInt(MaxInt(r, g), b);
    int32_t min = MinInt(MinInt(r, g), b);
    int32_t d = max - min;
    int32_t l = (max + min) * 100 / 510;
    int32_t s = 0, h = 0;
    if (d != 0) {
        // The guards matter only for components outside 0..255.
        if (l < 50)
            s = d * 100 / NonZeroDivisor(max + min);
        else
            s = d * 100 / NonZeroDivisor(510 - max - min);
        if (max == r)
            h = (g - b) * 60 / d;
        else if (max == g)
            h = (b - r) * 60 / d + 120;
        else
            h = (r - g) * 60 / d + 240;
        if (h < 0)
            h += 360;
        else if (h > 360)
            h -= 360;
    }
    c->Hue = (int16_t)h;
    c->Saturation = (int16_t)s;
    c->Lightness = (int16_t)l;
}

void RgbToHsl(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    if (!AllBytes(r, g, b)) {
        RgbToHslWide(c);
        return;
    }
    int32_t max = Max3(r, g, b), min = Min3(r, g, b);
    int32_t d = max - min, sum = max + min;
    int32_t l = hslbytes::Lightness(sum);
    c->Hue = (int16_t)hslbytes::Hue(r, g, b, max, d);
    c->Saturation = (int16_t)hslbytes::Saturation(d, sum, l);
    c->Lightness = (int16_t)l;
}

QV_OUT_OF_LINE static void HslToRgbWide(HueColor* c)
{
    int64_t h = c->Hue, s = c->Saturation, l = c->Lightness;
    int64_t m = l <= 50 ? (s + 100) * l / 100 : l + s - l * s / 100;
    int64_t v = m * 255 / 100;
    if (v <= 0) {
        c->Red = c->Green = c->Blue = 0;
        return;
    }
    int64_t w = l * 510 / 100 - v;
    int64_t sextant = h / 60;
    int64_t t = (v - w) * (h - 60 * sextant) / 60;
    int64_t up = w + t, down = v - t;
    int64_t r, g, b;
    switch (sextant) {
    case 0:
    case 6: r = v; g = up; b = w; break;
    case 1: r = down; g = v; b = w; break;
    case 2: r = w; g = v; b = up; break;
    case 3: r = w; g = down; b = v; break;
    case 4: r = up; g = w; b = v; break;
    case 5: r = v; g = w; b = down; break;
    default: return;
    }
    c->Red = (int16_t)r;
    c->Green = (int16_t)g;
    c->Blue = (int16_t)b;
}

void HslToRgb(HueColor* c)
{
    int32_t h = c->Hue, s = c->Saturation, l = c->Lightness;
    if (h < 0 || h > 419 || s < 0 || s > 100 || l < 0 || l > 100) {
        HslToRgbWide(c);
        return;
    }
    int32_t r, g, b;
    hslbytes::Rgb(h, s, l, &r, &g, &b);
    c->Red = (int16_t)r;
    c->Green = (int16_t)g;
    c->Blue = (int16_t)b;
}

QV_OUT_OF_LINE static void RgbToHsbWide(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    int32_t min = MinInt(MinInt(b, g), r);
    int32_t max = MaxInt(MaxInt(b, g), r);
    int32_t v = max * 100 / 255;
    int32_t m = NonZeroDivisor(max);
    int32_t s = (m - min) * 100 / m;
    // Within each third the hue is 120 times the larger components' share of the excess.
    int32_t h;
    if (min == b)
        h = (g - min) * 120 / NonZeroDivisor(r + g - 2 * min);
    else if (min == r)
        h = (b - min) * 120 / NonZeroDivisor(b + g - 2 * min) + 120;
    else
        h = (r - min) * 120 / NonZeroDivisor(r + b - 2 * min) + 240;
    c->Hue = (int16_t)ClampInt(h, 0, 360);
    c->Saturation = (int16_t)ClampInt(s, 0, 100);
    c->Lightness = (int16_t)ClampInt(v, 0, 100);
}

void RgbToHsb(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    if (!AllBytes(r, g, b)) {
        RgbToHsbWide(c);
        return;
    }
    int32_t max = Max3(r, g, b), min = Min3(r, g, b);
    int32_t v = (max * 3213) >> 13;   // max * 100 / 255, exact for max 0..255
    int32_t m = max > 0 ? max : 1;
    int32_t s = DivSmall((m - min) * 100, m);
    // 0, 1 or 2 as blue, red or green is the smallest (the first in that order), without jumps.
    int32_t bottom = (min != b) + ((min != b) & (min != r));
    const int32_t rising[3] = {g - min, b - min, r - min};
    // The plain code divides by the other two components' excess over min, which is the sum of
    // all three's, the smallest adding 0. Already within the clamps: rising <= that sum.
    c->Hue = (int16_t)(120 * bottom + DivSmall(rising[bottom] * 120, r + g + b - 3 * min));
    c->Saturation = (int16_t)s;
    c->Lightness = (int16_t)v;
}

// A percentage carried to a byte, as PercentToByte and ClampByte would.
static int16_t PercentByte(int64_t p)
{
    return (int16_t)ClampByte64(p * 255 / 100);
}

QV_OUT_OF_LINE static void HsbToRgbWide(HueColor* c)
{
    int64_t h = c->Hue, s = c->Saturation, v = c->Lightness;
    int64_t p = (100 - s) * v / 100;
    int64_t d = v - p;
    int64_t r, g, b;
    if (h <= 60) {
        r = v; g = p + h * d / (120 - h); b = p;
    } else if (h <= 120) {
        r = p + (120 - h) * d / h; g = v; b = p;
    } else if (h <= 180) {
        r = p; g = v; b = p + (h - 120) * d / (240 - h);
    } else if (h <= 240) {
        r = p; g = p + (240 - h) * d / (h - 120); b = v;
    } else if (h <= 300) {
        r = p + (h - 240) * d / (360 - h); g = p; b = v;
    } else {
        r = v; g = p; b = p + (360 - h) * d / (h - 240);
    }
    c->Red = PercentByte(r);
    c->Green = PercentByte(g);
    c->Blue = PercentByte(b);
}

// PercentByte for p up to 100: 5223 / 2^11 times p is p * 255 / 100 exactly for p 0..100.
static inline int16_t PercentByteSmall(int32_t p)
{
    p = p > 0 ? p : 0;
    return (int16_t)((p * 5223) >> 11);
}

void HsbToRgb(HueColor* c)
{
    int32_t h = c->Hue, s = c->Saturation, v = c->Lightness;
    if (h < -180 || h > 540 || s < 0 || s > 100 || v < 0 || v > 100) {
        HsbToRgbWide(c);
        return;
    }
    int32_t p = Div100((100 - s) * v);
    int32_t d = v - p;
    // The plain code's six rows (hues up to 60, 120, ... 300, and above) each ramp one channel to
    // p + a * d / (120 - a), with a = h, 120 - h, h - 120, 240 - h, h - 240 or 360 - h: the
    // smaller of x and 120 - x, x being the hue less the start of its third of the circle.
    int32_t row = (h > 60) + (h > 120) + (h > 180) + (h > 240) + (h > 300);
    int32_t x = h - 120 * (row >> 1);
    int32_t a = x < 120 - x ? x : 120 - x;
    // Here a lies within -180..60, so the product within +-18000 and the divisor within 60..300.
    int32_t ramp = p + DivSmallSigned(a * d, 120 - a);
    // Which of v, p and the ramp red, green and blue take in each row.
    static const uint8_t RowChannels[6][3] = {{0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {0, 1, 2}};
    const int32_t values[3] = {v, p, ramp};
    const uint8_t* pick = RowChannels[row];
    int32_t r = values[pick[0]], g = values[pick[1]], b = values[pick[2]];
    c->Red = PercentByteSmall(r);
    c->Green = PercentByteSmall(g);
    c->Blue = PercentByteSmall(b);
}

static int32_t InkPercent(int32_t component)
{
    return ClampInt32(100 - (int64_t)component * 100 / 255);
}

void RgbToCmyk(ColorComponents* c)
{
    int32_t cyan = InkPercent(c->Red), magenta = InkPercent(c->Green), yellow = InkPercent(c->Blue);
    int32_t black = MinInt(MinInt(cyan, magenta), yellow);
    c->Cyan = ClampInt32((int64_t)cyan - black);
    c->Magenta = ClampInt32((int64_t)magenta - black);
    c->Yellow = ClampInt32((int64_t)yellow - black);
    c->Black = black;
}

// 255 - ink * 255 / 100 - black, clamped to a byte.
static int32_t InkToByte(int32_t ink, int64_t black)
{
    return ClampByte64(255 - (int64_t)ink * 255 / 100 - black);
}

void CmykToRgb(ColorComponents* c)
{
    int64_t k = (int64_t)c->Black * 255 / 100;
    c->Red = InkToByte(c->Cyan, k);
    c->Green = InkToByte(c->Magenta, k);
    c->Blue = InkToByte(c->Yellow, k);
}

void RgbToCmy(ColorComponents* c)
{
    c->Cyan = InkPercent(c->Red);
    c->Magenta = InkPercent(c->Green);
    c->Yellow = InkPercent(c->Blue);
}

void CmyToRgb(ColorComponents* c)
{
    c->Red = InkToByte(c->Cyan, 0);
    c->Green = InkToByte(c->Magenta, 0);
    c->Blue = InkToByte(c->Yellow, 0);
}

// Truncation toward zero followed by ClampByte, without converting an out-of-range double.
static int32_t TruncateToByte(double x)
{
    if (!(x > 0)) return 0;
    if (x >= 255) return 255;
    return (int32_t)x;
}

// The scales 2.55, 3.06 and 2.652 are applied as exact integer ratios: the double 2.55 lies
// below 2.55, and 100 x 2.55 would truncate white to 254.
void YiqToRgb(ColorComponents* c)
{
    double y = c->Cyan * 255.0 / 100.0;
    double i = (c->Magenta - 50.0) * 306.0 / 100.0;
    double q = (c->Yellow - 50.0) * 2652.0 / 1000.0;
    c->Red = TruncateToByte(y + 0.948 * i + 0.624 * q);
    c->Green = TruncateToByte(y - 0.276 * i - 0.64 * q);
    c->Blue = TruncateToByte(y - 1.105 * i + 1.73 * q);
}
