// The fast HSL and HSB conversions against the plain ones they replaced, input by input: every
// 8-bit RGB colour, every hue, saturation and lightness (brightness) triple of the division-free
// paths plus a margin around them, and a coarse grid over the whole 16-bit range that the plain
// code still serves. The first difference ends a sweep with the input and both results.
#include "core/colormodel.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/coreutil.h"

// The reference and the loop skip the sanitizers and the fuzzer's coverage hooks, which would
// otherwise double the time; the conversions under test keep them, so UBSan sees every input.
#define QV_PLAIN __attribute__((no_sanitize("address", "undefined", "coverage")))

namespace {

// ---- the conversions as they were, kept as the reference ----

QV_PLAIN int32_t RefMax(int32_t a, int32_t b) { return a > b ? a : b; }
QV_PLAIN int32_t RefMin(int32_t a, int32_t b) { return a < b ? a : b; }
QV_PLAIN int32_t RefNonZero(int32_t v) { return v == 0 ? 1 : v; }
QV_PLAIN int32_t RefClamp(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo) return lo;
    return v < hi ? v : hi;
}

QV_PLAIN void RefRgbToHsl(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    int32_t max = RefMax(RefMax(r, g), b);
    int32_t min = RefMin(RefMin(r, g), b);
    int32_t d = max - min;
    int32_t l = (max + min) * 100 / 510;
    int32_t s = 0, h = 0;
    if (d != 0) {
        if (l < 50)
            s = d * 100 / RefNonZero(max + min);
        else
            s = d * 100 / RefNonZero(510 - max - min);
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

QV_PLAIN void RefHslToRgb(HueColor* c)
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

QV_PLAIN void RefRgbToHsb(HueColor* c)
{
    int32_t r = c->Red, g = c->Green, b = c->Blue;
    int32_t min = RefMin(RefMin(b, g), r);
    int32_t max = RefMax(RefMax(b, g), r);
    int32_t v = max * 100 / 255;
    int32_t m = RefNonZero(max);
    int32_t s = (m - min) * 100 / m;
    int32_t h;
    if (min == b)
        h = (g - min) * 120 / RefNonZero(r + g - 2 * min);
    else if (min == r)
        h = (b - min) * 120 / RefNonZero(b + g - 2 * min) + 120;
    else
        h = (r - min) * 120 / RefNonZero(r + b - 2 * min) + 240;
    c->Hue = (int16_t)RefClamp(h, 0, 360);
    c->Saturation = (int16_t)RefClamp(s, 0, 100);
    c->Lightness = (int16_t)RefClamp(v, 0, 100);
}

QV_PLAIN int16_t RefPercentByte(int64_t p)
{
    int64_t v = p * 255 / 100;
    return (int16_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

QV_PLAIN void RefHsbToRgb(HueColor* c)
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
    c->Red = RefPercentByte(r);
    c->Green = RefPercentByte(g);
    c->Blue = RefPercentByte(b);
}

// ---- comparison ----

typedef void (*Conversion)(HueColor*);

struct Pair {
    const char* Name;
    Conversion Fast, Reference;
    bool FromRgb;        // the inputs are the RGB fields, else the model's
};

const Pair ToHsl = {"RgbToHsl", RgbToHsl, RefRgbToHsl, true};
const Pair ToHsb = {"RgbToHsb", RgbToHsb, RefRgbToHsb, true};
const Pair FromHsl = {"HslToRgb", HslToRgb, RefHslToRgb, false};
const Pair FromHsb = {"HsbToRgb", HsbToRgb, RefHsbToRgb, false};

// All six fields in two words, so one input costs two compares.
QV_PLAIN inline bool Same(const HueColor& a, const HueColor& b)
{
    uint64_t rgbA = (uint64_t)(uint16_t)a.Red << 32 | (uint32_t)(uint16_t)a.Green << 16 | (uint16_t)a.Blue;
    uint64_t rgbB = (uint64_t)(uint16_t)b.Red << 32 | (uint32_t)(uint16_t)b.Green << 16 | (uint16_t)b.Blue;
    uint64_t modelA = (uint64_t)(uint16_t)a.Hue << 32 | (uint32_t)(uint16_t)a.Saturation << 16 | (uint16_t)a.Lightness;
    uint64_t modelB = (uint64_t)(uint16_t)b.Hue << 32 | (uint32_t)(uint16_t)b.Saturation << 16 | (uint16_t)b.Lightness;
    return rgbA == rgbB && modelA == modelB;
}

std::string Describe(const HueColor& c)
{
    std::ostringstream s;
    s << "RGB " << c.Red << "," << c.Green << "," << c.Blue << " model " << c.Hue << "," << c.Saturation << ","
      << c.Lightness;
    return s.str();
}

// Every triple of the three axes through both conversions, up to the first difference. The
// other three fields start at 7 so that a conversion writing where it should not shows.
QV_PLAIN ::testing::AssertionResult Matches(const Pair& p, const std::vector<int>& axis0,
                                            const std::vector<int>& axis1, const std::vector<int>& axis2)
{
    const int *a = axis0.data(), *b = axis1.data(), *c = axis2.data();
    int na = (int)axis0.size(), nb = (int)axis1.size(), nc = (int)axis2.size();
    for (int i = 0; i < na; i++)
        for (int j = 0; j < nb; j++)
            for (int k = 0; k < nc; k++) {
                int16_t x = (int16_t)a[i], y = (int16_t)b[j], z = (int16_t)c[k];
                HueColor in = p.FromRgb ? HueColor{x, y, z, 7, 7, 7} : HueColor{7, 7, 7, x, y, z};
                HueColor fast = in, ref = in;
                p.Fast(&fast);
                p.Reference(&ref);
                if (!Same(fast, ref))
                    return ::testing::AssertionFailure() << p.Name << " of " << Describe(in) << " gives "
                                                         << Describe(fast) << ", the plain code " << Describe(ref);
            }
    return ::testing::AssertionSuccess();
}

std::vector<int> Range(int lo, int hi)
{
    std::vector<int> v;
    for (int x = lo; x <= hi; x++) v.push_back(x);
    return v;
}

// Edges of the fast paths' ranges, and the extremes of int16_t.
const std::vector<int> Edges = {-32768, -20000, -1000, -481, -420, -400, -361, -360, -359, -300, -240, -181, -180,
                                -179, -129, -128, -61, -60, -59, -1, 0, 1, 2, 49, 50, 51, 59, 60, 61, 99, 100, 101,
                                119, 120, 121, 179, 180, 181, 239, 240, 241, 254, 255, 256, 299, 300, 301, 359, 360,
                                361, 419, 420, 421, 487, 509, 510, 511, 539, 540, 541, 600, 719, 720, 721, 760, 800,
                                1000, 20000, 32767};

// A coarse grid over the whole int16_t range: -32768, every 1489th value after it, 32767.
std::vector<int> Grid(void)
{
    std::vector<int> v;
    for (int x = -32768; x <= 32767; x += 1489) v.push_back(x);
    v.push_back(32767);
    return v;
}

}  // namespace

class ColorModelExhaustiveTest : public CoreTest {};

TEST_F(ColorModelExhaustiveTest, RgbToHslMatchesOnEveryColour)
{
    std::vector<int> bytes = Range(0, 255);
    EXPECT_TRUE(Matches(ToHsl, bytes, bytes, bytes));
}

TEST_F(ColorModelExhaustiveTest, RgbToHsbMatchesOnEveryColour)
{
    std::vector<int> bytes = Range(0, 255);
    EXPECT_TRUE(Matches(ToHsb, bytes, bytes, bytes));
}

// Hues 0..419 with saturation and lightness 0..100 take the fast path; a margin each way.
TEST_F(ColorModelExhaustiveTest, HslToRgbMatchesOnItsWholeFastRange)
{
    std::vector<int> percent = Range(-2, 102);
    EXPECT_TRUE(Matches(FromHsl, Range(-61, 481), percent, percent));
}

// Hues -180..540 with saturation and brightness 0..100 take the fast path.
TEST_F(ColorModelExhaustiveTest, HsbToRgbMatchesOnItsWholeFastRange)
{
    std::vector<int> percent = Range(-2, 102);
    EXPECT_TRUE(Matches(FromHsb, Range(-182, 542), percent, percent));
}

// A component just outside 0..255 sends the colour to the plain path, whichever holds it.
TEST_F(ColorModelExhaustiveTest, RgbJustOutsideBytesMatches)
{
    std::vector<int> wide = Range(-3, 258), outside = {-1, 0, 255, 256};
    for (const Pair* p : {&ToHsl, &ToHsb}) {
        EXPECT_TRUE(Matches(*p, outside, wide, wide));
        EXPECT_TRUE(Matches(*p, wide, outside, wide));
        EXPECT_TRUE(Matches(*p, wide, wide, outside));
    }
}

TEST_F(ColorModelExhaustiveTest, EdgesAndTheWholeInt16RangeMatch)
{
    std::vector<int> grid = Grid();
    for (const Pair* p : {&ToHsl, &ToHsb, &FromHsl, &FromHsb}) {
        EXPECT_TRUE(Matches(*p, Edges, Edges, Edges));
        EXPECT_TRUE(Matches(*p, grid, grid, grid));
    }
}
