// Tests of the colour-model conversions: the quoted results, the truncating integer steps
// that set them apart from textbook formulas, and values far outside the ranges (which
// colour text files can hold) running without overflow.
#include "core/colormodel.h"

#include "tests/coreutil.h"

class ColorModelTest : public CoreTest {};

TEST_F(ColorModelTest, RgbToHslAndHsb)
{
    // Both models put their third value in the same field, Lightness, so HsbB is the brightness
    // that RgbToHsb leaves there. Each step truncates. For 10,200,100 HSL gets lightness 210 x 100
    // / 510 = 41, saturation 190 x 100 / 210 = 90 and hue 90 x 60 / 190 = 28, plus 120 because
    // green is largest. HSB gets saturation 190 x 100 / 200 = 95 and hue 90 x 120 / 280 = 38, plus
    // 120 because red is smallest.
    struct Case {
        int16_t R, G, B;
        int16_t HslH, HslS, HslL;
        int16_t HsbH, HsbS, HsbB;
    } cases[] = {
        {255, 0, 0, 0, 100, 50, 0, 100, 100},
        {0, 0, 255, 240, 100, 50, 240, 100, 100},
        {128, 128, 128, 0, 0, 50, 0, 0, 50},
        {0, 255, 0, 120, 100, 50, 120, 100, 100},
        {255, 255, 255, 0, 0, 100, 0, 0, 100},
        {0, 0, 0, 0, 0, 0, 0, 100, 0},          // HSB takes the maximum 0 as 1
        {255, 128, 0, 30, 100, 50, 40, 100, 100},  // HSB: 120 x 128 / 383, not the hexagon's 30
        {10, 200, 100, 148, 90, 41, 158, 95, 78},
        {200, 100, 50, 20, 60, 49, 30, 75, 78},
    };
    for (const Case& c : cases) {
        // The model fields start at -1, which no row expects, so a field left unwritten fails its
        // check.
        HueColor hsl = {c.R, c.G, c.B, -1, -1, -1};
        RgbToHsl(&hsl);
        EXPECT_EQ(hsl.Hue, c.HslH) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(hsl.Saturation, c.HslS) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(hsl.Lightness, c.HslL) << c.R << "," << c.G << "," << c.B;
        // The conversions work in place, and the source colour must still be readable from the
        // record afterwards.
        EXPECT_TRUE(hsl.Red == c.R && hsl.Green == c.G && hsl.Blue == c.B);
        HueColor hsb = {c.R, c.G, c.B, -1, -1, -1};
        RgbToHsb(&hsb);
        EXPECT_EQ(hsb.Hue, c.HsbH) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(hsb.Saturation, c.HsbS) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(hsb.Lightness, c.HsbB) << c.R << "," << c.G << "," << c.B;
    }
}

TEST_F(ColorModelTest, HslToRgbIsUnclampedAndIgnoresHuesPastItsSextants)
{
    // For 330, 60, 70 the upper level is 70 + 60 - 42 = 88 percent, which is 224, and the lower
    // one 357 - 224 = 133. Hue 330 lies 30 degrees into sextant 5, where blue falls from the upper
    // level by 91 x 30 / 60 = 45 to 179.
    struct Case {
        int16_t H, S, L;
        int16_t R, G, B;
    } cases[] = {
        {0, 100, 50, 255, 0, 0},
        {120, 100, 25, 0, 127, 0},
        {200, 80, 40, 21, 129, 183},
        {330, 60, 70, 224, 133, 179},
        {90, 50, 75, 191, 224, 158},
        {0, 100, 0, 0, 0, 0},           // lightness 0 is black whatever the hue
        {250, 37, 0, 0, 0, 0},
        {419, 100, 50, 255, 250, 0},    // sextant 6 reads as sextant 0
        {-30, 100, 50, 255, -127, 0},   // truncation keeps -30 in sextant 0; no clamping
        {-60, 100, 50, 7, 8, 9},        // sextant -1: unchanged
        {420, 100, 50, 7, 8, 9},
    };
    for (const Case& c : cases) {
        // Three different starting values show whether anything was written. Hues -60 and 420 give
        // sextants -1 and 7, and there the old colour has to come back, not black.
        HueColor color = {7, 8, 9, c.H, c.S, c.L};
        HslToRgb(&color);
        EXPECT_EQ(color.Red, c.R) << c.H << " " << c.S << " " << c.L;
        EXPECT_EQ(color.Green, c.G) << c.H << " " << c.S << " " << c.L;
        EXPECT_EQ(color.Blue, c.B) << c.H << " " << c.S << " " << c.L;
        EXPECT_TRUE(color.Hue == c.H && color.Saturation == c.S && color.Lightness == c.L);
    }
}

TEST_F(ColorModelTest, HsbToRgbTakesTheLowerRowAtSextantEdges)
{
    // Bl is blue, since B already names the brightness. For 200, 40, 80 the lower level is 60 x 80
    // / 100 = 48 percent and the span above it 32, so green is 48 + 40 x 32 / 80 = 64 percent, or
    // 163. The hue step is not linear: 30 gives 30 x 100 / 90 = 33 percent, or 84, not half of
    // 255.
    struct Case {
        int16_t H, S, B;
        int16_t R, G, Bl;
    } cases[] = {
        {0, 100, 100, 255, 0, 0},     {60, 100, 100, 255, 255, 0},  {120, 100, 100, 0, 255, 0},
        {180, 100, 100, 0, 255, 255}, {240, 100, 100, 0, 0, 255},   {300, 100, 100, 255, 0, 255},
        {30, 100, 100, 255, 84, 0},   {330, 100, 100, 255, 0, 84},  {0, 50, 50, 127, 63, 63},
        {200, 40, 80, 122, 163, 204}, {0, 100, 0, 0, 0, 0},         {0, 0, 100, 255, 255, 255},
        {360, 0, 150, 255, 255, 255},  // through PercentToByte and ClampByte
    };
    for (const Case& c : cases) {
        HueColor color = {-1, -1, -1, c.H, c.S, c.B};
        HsbToRgb(&color);
        EXPECT_EQ(color.Red, c.R) << c.H << " " << c.S << " " << c.B;
        EXPECT_EQ(color.Green, c.G) << c.H << " " << c.S << " " << c.B;
        EXPECT_EQ(color.Blue, c.Bl) << c.H << " " << c.S << " " << c.B;
    }
}

TEST_F(ColorModelTest, CmykCmyAndYiq)
{
    // The expected inks are 100 minus the component's truncated percentage, and black is the
    // smallest of the three, taken off each for CMYK. For 128,64,0 CMY is 50, 75, 100; black is
    // then 50 and leaves 0, 25, 50.
    struct ToInk {
        int32_t R, G, B;
        int32_t C, M, Y, K;      // RgbToCmyk
        int32_t CmyC, CmyM, CmyY;
    } toInk[] = {
        {255, 255, 255, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 100, 100, 100, 100},
        {255, 0, 0, 0, 100, 100, 0, 0, 100, 100},
        {128, 64, 0, 0, 25, 50, 50, 50, 75, 100},
        {254, 1, 128, 0, 99, 49, 1, 1, 100, 50},
    };
    for (const ToInk& c : toInk) {
        ColorComponents cmyk = {c.R, c.G, c.B, -1, -1, -1, -1};
        RgbToCmyk(&cmyk);
        EXPECT_TRUE(cmyk.Cyan == c.C && cmyk.Magenta == c.M && cmyk.Yellow == c.Y && cmyk.Black == c.K)
            << c.R << "," << c.G << "," << c.B << ": " << cmyk.Cyan << " " << cmyk.Magenta << " " << cmyk.Yellow << " "
            << cmyk.Black;
        // CMY has no black, so the -7 put there must survive the call.
        ColorComponents cmy = {c.R, c.G, c.B, -1, -1, -1, -7};
        RgbToCmy(&cmy);
        EXPECT_TRUE(cmy.Cyan == c.CmyC && cmy.Magenta == c.CmyM && cmy.Yellow == c.CmyY && cmy.Black == -7)
            << c.R << "," << c.G << "," << c.B;
    }

    struct ToRgb {
        void (*Convert)(ColorComponents*);
        int32_t A, B, C, D;
        int32_t R, G, Bl;
    } toRgb[] = {
        {CmykToRgb, 0, 0, 0, 0, 255, 255, 255},
        {CmykToRgb, 0, 0, 0, 100, 0, 0, 0},
        {CmykToRgb, 0, 25, 50, 50, 128, 65, 1},
        {CmykToRgb, 100, 100, 100, 100, 0, 0, 0},
        {CmykToRgb, -50, 0, 0, 0, 255, 255, 255},
        {CmyToRgb, 50, 0, 100, 0, 128, 255, 0},
        {CmyToRgb, 0, 0, 0, 77, 255, 255, 255},       // CMY ignores the fourth value
        {YiqToRgb, 100, 50, 50, 0, 255, 255, 255},
        {YiqToRgb, 0, 100, 50, 0, 145, 0, 0},         // 0.948 x 153 = 145.04
        {YiqToRgb, 50, 50, 50, 0, 127, 127, 127},
        {YiqToRgb, 50, 0, 100, 0, 65, 84, 255},
    };
    for (const ToRgb& c : toRgb) {
        ColorComponents color = {-1, -1, -1, c.A, c.B, c.C, c.D};
        c.Convert(&color);
        EXPECT_TRUE(color.Red == c.R && color.Green == c.G && color.Blue == c.Bl)
            << c.A << " " << c.B << " " << c.C << " " << c.D << ": " << color.Red << "," << color.Green << ","
            << color.Blue;
    }

    // Division truncates toward zero, so -10 gives -25, and results too large for int32_t stop at
    // its ends. Nothing is limited to 0..255 here, so a caller that needs a byte must clamp as
    // well.
    struct Percent {
        int32_t P, Byte;
    } percents[] = {{0, 0}, {50, 127}, {100, 255}, {-10, -25}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}};
    for (const Percent& c : percents) EXPECT_EQ(PercentToByte(c.P), c.Byte) << c.P;
}

// Under UBSan any signed overflow or bad float conversion ends the run.
TEST_F(ColorModelTest, ExtremeValuesDoNotOverflow)
{
    const int32_t wide[] = {INT32_MIN, -32768, -361, -1, 0, 50, 255, 419, 32767, INT32_MAX};
    const int16_t narrow[] = {-32768, -361, -60, -1, 0, 60, 255, 419, 32767};
    for (int16_t a : narrow)
        for (int16_t b : narrow)
            for (int16_t c : narrow) {
                HueColor rgb = {a, b, c, 0, 0, 0};
                RgbToHsl(&rgb);
                // Only the hue has a range to check. HSL saturation is not clamped: red 32767 with
                // green and blue 0 gives 3276700 / (510 - 32767) = -101.
                EXPECT_TRUE(rgb.Hue >= 0 && rgb.Hue <= 360);
                RgbToHsb(&rgb);
                EXPECT_TRUE(rgb.Hue >= 0 && rgb.Hue <= 360 && rgb.Saturation >= 0 && rgb.Saturation <= 100);
                HueColor hue = {0, 0, 0, a, b, c};
                // HslToRgb does not clamp its result either, so this call is made only for the
                // sanitizer to watch.
                HslToRgb(&hue);
                HueColor hsb = {0, 0, 0, a, b, c};
                HsbToRgb(&hsb);
                EXPECT_TRUE(hsb.Red >= 0 && hsb.Red <= 255 && hsb.Green >= 0 && hsb.Green <= 255);
            }
    for (int32_t a : wide)
        for (int32_t b : wide) {
            // Two values spread over all the fields keep this to 100 pairs while still mixing both
            // extremes in one sum.
            ColorComponents c = {a, b, a, a, b, a, b};
            RgbToCmyk(&c);
            RgbToCmy(&c);
            ColorComponents k = {0, 0, 0, a, b, a, b};
            CmykToRgb(&k);
            EXPECT_TRUE(k.Red >= 0 && k.Red <= 255 && k.Green >= 0 && k.Green <= 255);
            CmyToRgb(&k);
            ColorComponents y = {0, 0, 0, a, b, a, 0};
            YiqToRgb(&y);
            EXPECT_TRUE(y.Red >= 0 && y.Red <= 255 && y.Blue >= 0 && y.Blue <= 255);
        }
}
