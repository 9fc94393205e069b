// ForceDyn, ChannelMap, Colorize, Remap, SwapRGBA and Measure: the operations' cases through qvop,
// the palette cases on the registered operations in-process, and the independent checks
// (vips maplut for ChannelMap, Pillow's band merge for SwapRGBA).
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "display/palette.h"
#include "opframework/ophost.h"
#include "tests/ops/filtertest.h"

using namespace qvoptest;

namespace {

// Red sits in the lowest byte, so Px(10, 20, 30) is 0xFF1E140A. Nothing is masked: a channel
// outside 0..255 would spill into the ones above it.
uint32_t Px(int32_t r, int32_t g, int32_t b, int32_t a = 255)
{
    return (uint32_t)a << 24 | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

// Pixel lists are compared as text so that a mismatch prints readable AABBGGRR words. Each word
// takes nine characters and a terminator, which the 12-byte buffer holds.
std::string Hex(const std::vector<uint32_t>& v)
{
    std::string s;
    char b[12];
    for (uint32_t x : v) snprintf(b, sizeof b, "%08X ", x), s += b;
    return s;
}

// Two routes are used: Apply sends files through qvop with settings given as arguments, while the
// palette and Measure cases set the globals themselves and run the operation in-process, where
// those globals outlast a run.
class MappingTest : public FilterTest {
protected:
    // Writes the pixels, and the mask if there is one, to temporary files, runs operation op on
    // them and returns the result as packed words. A failed run is reported with qvop's output but
    // does not stop the test, so the caller's comparison may fail as well.
    std::vector<uint32_t> Apply(int32_t op, int32_t w, int32_t h, const std::vector<uint32_t>& px,
                                const std::string& arguments = "", const std::vector<uint8_t>& mask = {})
    {
        std::string in = Temp(".pam"), out = Temp(".pam"), args = arguments;
        EXPECT_EQ(qvoptest::WritePam(in, w, h, px), 0);
        // An empty mask adds no --mask option, and the operation then works on the whole image.
        if (!mask.empty()) {
            std::string m = Temp(".pgm");
            EXPECT_EQ(WritePgm(m, w, h, mask), 0);
            args += " --mask " + m;
        }
        QvopRun run = Qvop(op, in, out, args);
        EXPECT_EQ(run.Status, 0) << op << " " << arguments << "\n" << run.Output;
        return ReadWords(out);
    }
};

TEST_F(MappingTest, ForceDynStretchesTheSelection)
{
    // The selected pixels span 10 to 200 in each channel, so a value v becomes (v - 10) * 255 /
    // 190: 105 gives 127.5, cut to 127. Counting the fifth pixel's 3 and 250 would widen the range
    // and shift every result.
    const std::vector<uint32_t> in = {Px(10, 10, 10), Px(200, 200, 200), Px(105, 105, 105), Px(105, 30, 60),
                                      Px(7, 250, 3)};
    // The fifth pixel is outside the selection: it neither counts nor changes. 105 at half
    // mask: (127.5 * 128 + 105 * 127) / 255.
    EXPECT_EQ(Hex(Apply(3219, 5, 1, in, "", {255, 255, 255, 128, 0})),
              Hex({Px(0, 0, 0), Px(255, 255, 255), Px(127, 127, 127), Px(116, 28, 63), Px(7, 250, 3)}));
    // A uniform selection changes nothing.
    std::vector<uint32_t> flat(6, Px(40, 40, 40));
    // With all values at 40 the range has width 0, so there is no stretch factor to compute and
    // the pixels must come back as they were.
    EXPECT_EQ(Apply(3219, 3, 2, flat), flat);
}

TEST_F(MappingTest, ChannelMapThroughTheGreyRamp)
{
    const std::vector<uint32_t> in = {Px(77, 1, 2), Px(0, 255, 255), Px(255, 0, 0), Px(9, 200, 40)};
    // By default the red channel picks the palette entry, and the grey ramp returns that index as
    // a grey: red 77 gives 77 whatever green and blue hold.
    EXPECT_EQ(Hex(Apply(3247, 4, 1, in)), Hex({Px(77, 77, 77), Px(0, 0, 0), Px(255, 255, 255), Px(9, 9, 9)}));
    // Mode 3 indexes by luma, cut to a whole number: pure red gives 76, green and blue together
    // 178.
    EXPECT_EQ(Hex(Apply(3247, 4, 1, in, "--set 17258=3")),
              Hex({Px(23, 23, 23), Px(178, 178, 178), Px(76, 76, 76), Px(125, 125, 125)}));
    // Hue: 180 gives 127, 0 gives 0, 120 gives 85, 240 gives 170. Saturation 100 gives 255.
    const std::vector<uint32_t> hues = {Px(0, 255, 255), Px(255, 0, 0), Px(0, 255, 0), Px(0, 0, 255)};
    // Hue is scaled from 360 degrees to 255, so 180 becomes 127.5 and is cut to 127.
    EXPECT_EQ(Hex(Apply(3247, 4, 1, hues, "--set 17258=4")),
              Hex({Px(127, 127, 127), Px(0, 0, 0), Px(85, 85, 85), Px(170, 170, 170)}));
    EXPECT_EQ(Hex(Apply(3247, 2, 1, {Px(255, 0, 0), Px(9, 9, 9)}, "--set 17258=5")),
              Hex({Px(255, 255, 255), Px(0, 0, 0)}));
    // At half mask the grey moves half way: red 255 -> luma 76.
    EXPECT_EQ(Hex(Apply(3247, 1, 1, {Px(255, 0, 0)}, "--set 17258=3", {128})),
              Hex({Px((76 * 128 + 255 * 127) / 255, 76 * 128 / 255, 76 * 128 / 255)}));
}

TEST_F(MappingTest, ChannelMapPaletteCounts)
{
    // The test edits the live palette record in place, so it keeps a full copy to put back for the
    // tests that follow.
    PaletteRecord* pal = ChannelMapPalette;
    ASSERT_NE(pal, nullptr);
    const PaletteRecord saved = *pal;
    // Two entries without smoothing: below 255 entry 0, at 255 entry 1.
    pal->Count = 2;
    pal->Red[0] = 10, pal->Green[0] = 20, pal->Blue[0] = 30;
    pal->Red[1] = 200, pal->Green[1] = 210, pal->Blue[1] = 220;
    ChannelMapSmooth = 0;
    ChannelMapMode = 0;
    // Red is the low byte of these words: the three pixels hold red 254, 255 and 0, the two sides
    // of the step to entry 1 and the bottom of the range.
    int32_t view = MakeView(3, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000FEu : x == 1 ? 0xFF0000FFu : 0xFF000000u; });
    ASSERT_EQ(Run(3247, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), Px(10, 20, 30));
    EXPECT_EQ(At(ImageOf(view), 1, 0), Px(200, 210, 220));
    EXPECT_EQ(At(ImageOf(view), 2, 0), Px(10, 20, 30));
    // A stored count of 0 is the record's 256: red 128 takes entry 128, smoothly or not.
    *pal = saved;
    pal->Count = 0;
    pal->Red[128] = 1, pal->Green[128] = 2, pal->Blue[128] = 3;
    // With 256 entries a red of 128 lands exactly on entry 128, so smoothing has nothing to mix in
    // and both settings must agree.
    for (int32_t smooth : {0, 1}) {
        ChannelMapSmooth = smooth;
        view = MakeView(1, 1, [](int32_t, int32_t) { return 0xFF000080u; });
        ASSERT_EQ(Run(3247, view), 0);
        EXPECT_EQ(At(ImageOf(view), 0, 0), Px(1, 2, 3)) << smooth;
    }
    *pal = saved;
}

TEST_F(MappingTest, ChannelMapEqualsVipsMaplut)
{
    if (!Have({"vips --version", "convert -version"})) GTEST_SKIP() << "vips or ImageMagick missing";
    std::string photo = Temp(".ppm"), lut = Temp(".ppm");
    ASSERT_EQ(MakePhoto(photo, 80, 60, 17), 0);
    PaletteRecord* pal = ChannelMapPalette;
    const PaletteRecord saved = *pal;
    std::string lutFile = "P6\n256 1\n255\n";
    // The same three curves go into the palette and into the lookup image for vips. They differ
    // from one another, so exchanged channels would show; the red one wraps at 256, for example i
    // = 37 gives 262, stored as 6.
    for (int i = 0; i < 256; i++) {
        pal->Red[i] = (uint8_t)(i * 7 + 3), pal->Green[i] = (uint8_t)(255 - i), pal->Blue[i] = (uint8_t)(i * i / 255);
        lutFile += std::string{(char)pal->Red[i], (char)pal->Green[i], (char)pal->Blue[i]};
    }
    pal->Count = 256;
    WriteBytes(lutFile, ".ppm");
    // Files.back() is the path just written, so it has to be taken before another temporary file
    // is added.
    std::string lutPath = Files.back();
    ChannelMapSmooth = 0;
    // Modes 0, 1 and 2 index by red, green and blue, which are also the band numbers that vips
    // extract_band takes.
    for (int32_t mode = 0; mode < 3; mode++) {
        headless::Raster r;
        // The operation overwrites its image, so the photo is read afresh for each mode.
        ASSERT_EQ(headless::ReadNetpbm(photo.c_str(), r), 0);
        int32_t view = headless::AddView(headless::ImageFromRaster(r, "photo"));
        ChannelMapMode = mode;
        ASSERT_EQ(Run(3247, view), 0);
        std::string band = Temp(".v"), theirs = Temp(".ppm");
        ASSERT_EQ(qvoptest::Shell("vips extract_band " + photo + " " + band + " " + std::to_string(mode)), 0);
        // One band through a three-band table gives three bands, as the operation turns one
        // channel into a palette colour.
        ASSERT_EQ(qvoptest::Shell("vips maplut " + band + " " + theirs + "[strip] " + lutPath), 0);
        std::vector<uint32_t> expect = ReadWords(theirs);
        ASSERT_EQ(expect.size(), 80u * 60u);
        int differing = 0;
        for (int32_t i = 0; i < 80 * 60; i++) differing += At(ImageOf(view), i % 80, i / 80) != expect[i];
        EXPECT_EQ(differing, 0) << "mode " << mode;
    }
    *pal = saved;
}

TEST_F(MappingTest, ColorizeKeepsLightness)
{
    // Without "Apply Sat" a grey stays grey (saturation 0; the integer HSL round trip takes
    // 100 to 99); with it, hue 120 at 100 % makes red green.
    EXPECT_EQ(Hex(Apply(3188, 2, 1, {Px(100, 100, 100), Px(255, 0, 0)}, "--set 14010=200 --set 14030=0")),
              Hex({Px(99, 99, 99), Px(0, 170, 255)}));
    EXPECT_EQ(Hex(Apply(3188, 1, 1, {Px(255, 0, 0)}, "--set 14010=120")), Hex({Px(0, 255, 0)}));
    // At mask 128 the red keeps 255 * 127 / 255 = 127 and the green gains 128.
    EXPECT_EQ(Hex(Apply(3188, 1, 1, {Px(255, 0, 0)}, "--set 14010=120", {128})),
              Hex({Px(127, 128, 0)}));
}

TEST_F(MappingTest, RemapWithTheStartUpPalettes)
{
    const std::vector<uint32_t> in = {Px(0, 0, 255), Px(0, 0, 254), Px(255, 0, 0), Px(1, 254, 0)};
    // Without a tolerance only exact matches are replaced: blue 255 becomes magenta, blue 254
    // stays.
    EXPECT_EQ(Hex(Apply(3189, 4, 1, in)), Hex({Px(255, 0, 255), Px(0, 0, 254), Px(255, 0, 0), Px(1, 254, 0)}));
    // The tolerance is not a per-channel limit: (0, 0, 254), one step off in one channel, is now
    // replaced, while (1, 254, 0), one step off pure green in two channels, still stays. It takes
    // a setting of 2 to reach it.
    EXPECT_EQ(Hex(Apply(3189, 4, 1, in, "--set 15640=1")),
              Hex({Px(255, 0, 255), Px(255, 0, 254), Px(255, 0, 0), Px(1, 254, 0)}));
    // Offset 1: red moves toward To entry 1 (green); the mask value does not weaken it.
    EXPECT_EQ(Hex(Apply(3189, 4, 1, in, "--set 17141=1 --set 15640=2", {255, 255, 128, 255})),
              Hex({Px(255, 0, 0), Px(255, 0, 0), Px(0, 255, 0), Px(255, 0, 255)}));
}

TEST_F(MappingTest, SwapRgbaPairs)
{
    const uint32_t p = Px(10, 20, 30, 40);
    // Entry 0 is a filler so that the type, 1 to 6, indexes its result directly. The order is RG,
    // RB, RA, GB, GA, BA.
    const uint32_t swapped[7] = {0, Px(20, 10, 30, 40), Px(30, 20, 10, 40), Px(40, 20, 30, 10),
                                 Px(10, 30, 20, 40), Px(10, 40, 30, 20), Px(10, 20, 40, 30)};
    for (int type = 1; type <= 6; type++) {
        std::vector<uint32_t> out = Apply(3228, 2, 1, {p, p}, "--set 17195=" + std::to_string(type), {255, 128});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], swapped[type]) << type;
        uint32_t half = 0;
        // The second pixel has mask 128, so each byte, alpha included, is expected as a blend of
        // the exchanged and the old value: for type 1, red goes from 10 to 15.
        for (int k = 0; k < 4; k++)
            half |= (uint32_t)Blend((int32_t)((swapped[type] >> (8 * k)) & 0xFF), (int32_t)((p >> (8 * k)) & 0xFF), 128)
                    << (8 * k);
        EXPECT_EQ(out[1], half) << type;
    }
    // Without an alpha channel the exchanges with A change nothing.
    std::string out = Temp(".pam");
    // The first sample, 10, is also the code of a newline. The header ends after exactly one
    // white-space byte, so a reader that skipped more would lose it.
    WriteBytes("P6\n1 1\n255\n\x0a\x14\x1e", ".ppm");
    ASSERT_EQ(Qvop(3228, Files.back(), out, "--set 17195=3").Status, 0);
    EXPECT_EQ(ReadWords(out), std::vector<uint32_t>{Px(10, 20, 30)});
}

TEST_F(MappingTest, SwapRgbaEqualsPillowMerge)
{
    if (!HavePillow() || !Have({"convert -version"})) GTEST_SKIP() << "Pillow or ImageMagick missing";
    std::string photo = Temp(".ppm"), rgba = Temp(".png");
    ASSERT_EQ(MakePhoto(photo, 48, 40, 23), 0);
    // An alpha channel from a second plasma, so the exchanges with A are checked too.
    ASSERT_EQ(qvoptest::Shell("convert " + photo + " \\( -size 48x40 -seed 5 plasma:fractal -colorspace Gray \\) "
                              "-alpha off -compose CopyOpacity -composite " + rgba),
              0);
    std::string pam = Temp(".pam");
    ASSERT_EQ(qvoptest::Shell("convert " + rgba + " -depth 8 " + pam), 0);
    // Types count from 1 and the script's list of pairs from 0, hence the - 1. It prints ok only
    // after saving, so the caller's check also proves that the file was written.
    static const char* Swap = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGBA')\n"
                              "b = list(im.split())\np = [(0,1),(0,2),(0,3),(1,2),(1,3),(2,3)][int(sys.argv[2]) - 1]\n"
                              "b[p[0]], b[p[1]] = b[p[1]], b[p[0]]\nImage.merge('RGBA', b).save(sys.argv[3])\nprint('ok')\n";
    for (int type = 1; type <= 6; type++) {
        std::string ours = Temp(".pam"), theirs = Temp(".png"), theirsPam = Temp(".pam");
        ASSERT_EQ(Qvop(3228, pam, ours, "--set 17195=" + std::to_string(type)).Status, 0);
        ASSERT_EQ(Python(Swap, rgba + " " + std::to_string(type) + " " + theirs), "ok\n");
        ASSERT_EQ(qvoptest::Shell("convert " + theirs + " -depth 8 " + theirsPam), 0);
        std::vector<uint32_t> a = ReadWords(ours), b = ReadWords(theirsPam);
        ASSERT_EQ(a.size(), 48u * 40u);
        // Comparing to a bool keeps the pixel lists out of the failure message.
        EXPECT_EQ(a == b, true) << type;
    }
}

TEST_F(MappingTest, MeasureCountsRowsColumnsAndAreas)
{
    MeasureXScale = MeasureYScale = 1.0f;
    // A 10 x 4 rectangle in a 16 x 9 image, with a soft pixel of 51 beside it.
    int32_t view = MakeView(16, 9, [](int32_t, int32_t) { return 0xFF808080u; });
    SetMask(view, [](int32_t x, int32_t y) -> uint8_t {
        if (x >= 3 && x < 13 && y >= 2 && y < 6) return 255;
        return x == 13 && y == 2 ? 51 : 0;
    });
    std::string before = Pixels(ImageOf(view));
    CurrentOpId = 3258;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    // The soft pixel counts as selected for the width, 10 + 1 = 11, but not for the full area,
    // which takes only mask 255. The soft area adds its share: 40 + 51 / 255 = 40.2.
    EXPECT_FLOAT_EQ(MeasureXDistance, 11.0f);
    EXPECT_FLOAT_EQ(MeasureYDistance, 4.0f);
    EXPECT_FLOAT_EQ(MeasureFullArea, 40.0f);
    EXPECT_FLOAT_EQ(MeasureSoftArea, 40.2f);
    char text[64];
    MeasureSetPrecision(2);
    MeasureFormat(MeasureDiagonal, text, sizeof text);
    // Two decimals would read 11.70; the trailing zero is dropped.
    EXPECT_STREQ(text, "11.7");   // sqrt(137) = 11.704...
    // Two blobs on the same rows: the widest row counts selected pixels, not the span.
    SetMask(view, [](int32_t x, int32_t y) -> uint8_t { return y < 3 && (x < 2 || (x > 10 && x < 14)) ? 255 : 0; });
    MeasureXScale = 0.5f;
    MeasureYScale = 2.0f;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    // The widest row has 2 + 3 = 5 selected pixels, times 0.5. The span from x = 0 to 13 would
    // have given 7. The area is 15 pixels times 0.5 * 2.
    EXPECT_FLOAT_EQ(MeasureXDistance, 2.5f);
    EXPECT_FLOAT_EQ(MeasureYDistance, 6.0f);
    EXPECT_FLOAT_EQ(MeasureFullArea, 15.0f);
}

// Masks drawn by ImageMagick: a hard rectangle gives its sides and area; an antialiased circle
// gives the widest row, the tallest column, the soft sum and the full count that numpy reads
// from the same file.
TEST_F(MappingTest, MeasureAgreesWithMasksDrawnByImageMagick)
{
    if (!HavePillow() || !Have({"convert -version"})) GTEST_SKIP() << "Pillow or ImageMagick missing";
    static const char* Counts = "import sys\nimport numpy as np\nfrom PIL import Image\n"
                                "a = np.array(Image.open(sys.argv[1]), dtype=np.int64)\n"
                                "print((a > 0).sum(1).max(), (a > 0).sum(0).max(), (a == 255).sum(), '%.4f' % (a.sum() / 255))\n";
    const struct {
        const char* Draw;
        float XScale, YScale;
        const char* Expected;   // X, Y, full area, soft area, scaled; empty: what numpy counts
    } cases[] = {
        {"+antialias -draw 'rectangle 5,4 24,15'", 1.0f, 1.0f, "20 12 240 240.0000"},
        {"+antialias -draw 'rectangle 0,0 39,29'", 0.5f, 2.0f, "20 60 1200 1200.0000"},   // the whole image
        {"-draw 'circle 20,15 20,5'", 1.0f, 1.0f, ""},
        {"-draw 'circle 17,14 29,14'", 1.0f, 1.0f, ""},
    };
    for (const auto& c : cases) {
        std::string pgm = Temp(".pgm");
        ASSERT_EQ(qvoptest::Shell("convert -size 40x30 xc:black -fill white " + std::string(c.Draw) + " -depth 8 " + pgm), 0);
        int32_t depth = 0;
        std::vector<uint8_t> mask = Samples(pgm, &depth);
        ASSERT_EQ(mask.size(), 40u * 30u) << c.Draw;
        std::string expected = c.Expected;
        if (expected.empty()) {
            expected = Python(Counts, pgm);
            ASSERT_NE(expected, "!") << c.Draw;
            expected.pop_back();   // the line's end
        }
        // A static can be used in a lambda without a capture. It is set again for each case
        // because the mask lives only for one pass of the loop.
        static const std::vector<uint8_t>* drawn;
        drawn = &mask;
        int32_t view = MakeView(40, 30, [](int32_t, int32_t) { return 0xFF808080u; });
        SetMask(view, [](int32_t x, int32_t y) { return (*drawn)[(size_t)y * 40 + (size_t)x]; });
        MeasureXScale = c.XScale, MeasureYScale = c.YScale;
        CurrentOpId = 3258;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << c.Draw;
        char ours[96];
        // The format matches the script's print, whole numbers without decimals and the soft area
        // with four, so that the two can be compared as text.
        snprintf(ours, sizeof ours, "%g %g %g %.4f", MeasureXDistance, MeasureYDistance, MeasureFullArea, MeasureSoftArea);
        EXPECT_EQ(ours, expected) << c.Draw;
        EXPECT_NEAR(MeasureDiagonal, std::hypot(MeasureXDistance, MeasureYDistance), 1e-4) << c.Draw;
    }
    MeasureXScale = MeasureYScale = 1.0f;
}

TEST_F(MappingTest, MeasureShowsTruncatedButKeepsTheScales)
{
    const struct {
        double Value;
        int32_t Precision;
        const char* Shown;
    } cases[] = {{10.7703, 2, "10.77"}, {0.5, 0, "0.0"}, {2.0, 6, "2.0"}, {-1.259, 1, "-1.2"}, {1234.56789, 4, "1234.5678"}};
    for (const auto& c : cases) {
        char text[64];
        ASSERT_EQ(MeasureSetPrecision(c.Precision), 0);
        MeasureFormat(c.Value, text, sizeof text);
        EXPECT_STREQ(text, c.Shown) << c.Value;
    }
    // An index of 7 is refused with 1 and the last accepted one, 4, stays.
    EXPECT_EQ(MeasureSetPrecision(7), 1);
    EXPECT_EQ(MeasurePrecisionIndex, 4);
    // A scale of 0.5 shown at precision 0 still measures in halves afterwards.
    MeasureSetPrecision(0);
    MeasureXScale = 0.5f;
    MeasureYScale = 1.0f;
    int shows = 0;
    static int* counter;
    counter = &shows;
    // The hook counts into a local variable through the static pointer, so it must be removed by
    // OpHostReset before the test returns.
    OpHost.PanelRefresh = [] { (*counter)++; };
    int32_t view = MakeView(6, 2, [](int32_t, int32_t) { return 0xFF000000u; });
    CurrentOpId = 3258;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    // The second run would reveal a scale overwritten by its shown, truncated text: 0.5 would have
    // become 0 and the width 0 instead of 6 * 0.5 = 3.
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(shows, 2);
    EXPECT_FLOAT_EQ(MeasureXScale, 0.5f);
    EXPECT_FLOAT_EQ(MeasureXDistance, 3.0f);
    OpHostReset();
}

}   // namespace
