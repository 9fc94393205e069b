// The Video group's frame effects run through Execute Operation on small images: Scanline,
// Flicker, Jitter, Film Grain, NTSC Filter and Makefields.
#include "tests/ops/filtertest.h"

#include "core/colormodel.h"
#include "display/imagelist.h"
#include "services/generationstate.h"

// Pixels are compared as 32-bit words with red in the low byte, then green, blue and alpha, so
// 0xFF0000FF is opaque red. The operations read their settings from globals, which each test
// assigns before it runs one.
class VideoTest : public FilterTest {
protected:
    // A grey ramp whose pixel (x, y) is x * 16 + y in every colour, opaque.
    int32_t RampView(int32_t w, int32_t h)
    {
        // For x and y below 16 the values neither wrap nor repeat, so a grey level identifies its
        // source pixel: (2, 5) is 37.
        return MakeView(w, h, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)((x * 16 + y) & 255) * 0x010101u; });
    }
    // The image run through an ImageMagick command line "convert in.pam <arguments> out.pam";
    // the result as a raster, empty when the tool failed.
    headless::Raster Magick(ImageRecord* image, const std::string& arguments)
    {
        // The raster is returned still empty when writing the input or running the command fails,
        // so a caller must check its Depth before reading pixels from it.
        headless::Raster r;
        std::string in = Temp(".pam"), out = Temp(".pam");
        if (headless::WritePam(image, in.c_str())) return r;
        if (std::system(("convert " + in + " " + arguments + " " + out + " >/dev/null 2>&1").c_str()) != 0) return r;
        headless::ReadNetpbm(out.c_str(), r);
        return r;
    }
    // Pixel (x, y) of an RGBA raster as a word.
    static uint32_t RasterAt(const headless::Raster& r, int32_t x, int32_t y)
    {
        // The index takes four bytes per pixel for granted, so the raster must have Depth 4.
        const uint8_t* p = &r.Bytes[((size_t)y * r.Width + x) * 4];
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    }
    // The colour of the opaque pixel v with its HSL lightness replaced, through the colour model.
    static uint32_t WithLightness(uint32_t v, int32_t lightness)
    {
        // The colour model does not carry alpha; it is masked out here and put back from v at the
        // end. Hue and saturation stay as RgbToHsl left them, so lightness is the one thing that
        // changes.
        HueColor c = {(int16_t)(v & 255), (int16_t)(v >> 8 & 255), (int16_t)(v >> 16 & 255), 0, 0, 0};
        RgbToHsl(&c);
        c.Lightness = (int16_t)lightness;
        HslToRgb(&c);
        return (v & 0xFF000000u) | (uint32_t)c.Red | (uint32_t)c.Green << 8 | (uint32_t)c.Blue << 16;
    }
    static bool HaveMagick(void) { return std::system("convert -version >/dev/null 2>&1") == 0; }
    // Whether row y of the image is black in colour with its alpha kept, every pixel.
    static bool RowBlack(ImageRecord* image, int32_t y)
    {
        // A row also fails when its alpha is not 255, so this suits opaque images only.
        for (int32_t x = 0; x < image->Width; x++)
            if ((At(image, x, y) & 0x00FFFFFFu) != 0 || At(image, x, y) >> 24 != 255) return false;
        return true;
    }
};

// In state 0, row y is black when (y + 1) / Width, rounded down, is odd. For width 3, rows 0 and 1
// give 0 and stay, rows 2 to 4 give 1 and turn black, rows 5 to 7 give 2 and stay. For width 1 the
// short first band has no rows at all, so row 0 is already black. State 1 swaps black and kept
// rows.
TEST_F(VideoTest, ScanlineBlackensEveryOtherBandTheFirstOneRowShort)
{
    const struct {
        int32_t Width, State;
        const char* Black;   // rows 0..11, '#' black
    } cases[] = {
        {1, 0, "#.#.#.#.#.#."},
        {2, 0, ".##..##..##."},
        {1, 1, ".#.#.#.#.#.#"},
        {2, 1, "#..##..##..#"},
        {3, 0, "..###...###."},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh ramp, since the operation blackens the image in place.
        int32_t view = RampView(5, 12);
        ScanlineWidth = c.Width;
        ScanlineState = c.State;
        ASSERT_EQ(Run(3232, view), 0);
        ImageRecord* image = ImageOf(view);
        for (int32_t y = 0; y < 12; y++) {
            bool black = c.Black[y] == '#';
            EXPECT_EQ(RowBlack(image, y), black) << "width " << c.Width << " state " << c.State << " row " << y;
            if (!black) EXPECT_EQ(At(image, 2, y), 0xFF000000u | (uint32_t)(32 + y) * 0x010101u);
        }
    }
}

TEST_F(VideoTest, ScanlineKeepsAlphaFollowsTheMaskAndRefusesWidthZero)
{
    int32_t view = MakeView(4, 4, [](int32_t x, int32_t y) { return 0x80000000u | (uint32_t)(10 + x + y) * 0x010101u; }, 1);
    // Columns 0 and 1 are fully masked in, column 2 has the smallest non-zero value and column 3
    // is masked out. Column 2 tells a yes-or-no mask from a proportional one, which would darken
    // it by just 1/255.
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 2 ? 255 : x == 2 ? 1 : 0); });
    ScanlineWidth = 1;
    ScanlineState = 0;
    CurrentOpId = 3232;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(At(image, 0, 0), 0x80000000u);   // alpha kept
    EXPECT_EQ(At(image, 2, 2), 0x80000000u);   // any non-zero mask byte blackens whole
    // Row 0 is a black row, but the mask is 0 here, so the pixel keeps 10 + 3 + 0 = 13. The pixel
    // checked next is masked in but lies in a kept row, so it keeps 10 + 1 + 1 = 12.
    EXPECT_EQ(At(image, 3, 0), 0x80000000u | 13u * 0x010101u);
    EXPECT_EQ(At(image, 1, 1), 0x80000000u | 12u * 0x010101u);

    std::string before = Pixels(image);
    // Width 0 has to be refused with an error box before any pixel is written, hence the
    // comparison with the bytes taken just before.
    ScanlineWidth = 0;
    EXPECT_NE(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(image), before);
    ASSERT_FALSE(Recorded.Captions.empty());
    EXPECT_EQ(Recorded.Captions.back(), "Scanline Error");
    EXPECT_EQ(Recorded.Boxes.back(), "Operation will produce no change.");
}

// ---- Flicker and Jitter: one seeded draw per run ----

TEST_F(VideoTest, TheSeededDrawIsTheThousandAndFirst)
{
    // Seed 1 starts 41, 18467, 6334, 26500, 19169 as the C runtime's rand() does.
    RandomSeed(1);
    // The generator steps state = state * 214013 + 2531011 and returns bits 16 to 30. From seed 1
    // the state becomes 2745024, and 2745024 >> 16 is 41.
    const int32_t first[5] = {41, 18467, 6334, 26500, 19169};
    for (int32_t v : first) EXPECT_EQ(RandomNext(), v);
    // The tests below rest on these draws divided by 32767: seed 2 gives r = 0.951, seed 3 gives
    // 0.0875 and seed 4 gives 0.224. If the generator or the number of skipped draws changes,
    // their expected shifts and lightnesses change too.
    const struct {
        int32_t Seed, Draw;
    } draws[] = {{2, 31151}, {3, 2867}, {4, 7352}, {17, 112}, {45, 27369}};
    for (const auto& d : draws) EXPECT_EQ(FlickerJitterDraw(d.Seed), d.Draw) << d.Seed;
    // A probability setting of N means a chance of 1 in N, and 0 counts as certain instead of
    // dividing by zero.
    EXPECT_EQ(FlickerJitterChance(0), 1.0f);
    EXPECT_EQ(FlickerJitterChance(4), 0.25f);
}

// The change in percent is Min + r * (Max - Min), applied to the pixel's own lightness. For seed 2
// that is -25 + 0.951 * 75 = 46.3, and 50 * 1.463 = 73.15 gives 73. For seed 3 it is -18.4, and 50
// * 0.816 = 40.8 gives 41, so the result is rounded and not cut.
TEST_F(VideoTest, FlickerChangesLightnessByTheDrawnShareOfTheRange)
{
    FlickerMin = -25;
    FlickerMax = 50;
    const struct {
        int32_t Seed, Probability;
        int32_t Lightness;   // what grey 128 (lightness 50) becomes; 0: unchanged
    } cases[] = {
        {2, 1, 73},    // r = 0.951: +46.3 %
        {3, 1, 41},    // r = 0.0875: -18.4 %
        {2, 2, 0},     // r above 1/2: no flicker
        {3, 2, 41},    // the same draw decides both
        {3, 11, 41},   // 0.0875 <= 1/11
        {3, 12, 0},    // 0.0875 > 1/12
    };
    for (const auto& c : cases) {
        // Column 2 has the same grey at alpha 0x40, so one run checks the colour on an opaque
        // pixel and the kept alpha on a translucent one.
        int32_t view = MakeView(3, 2, [](int32_t x, int32_t) { return (x == 2 ? 0x40000000u : 0xFF000000u) | 0x808080u; }, 1);
        FlickerSeed = c.Seed;
        FlickerProbability = c.Probability;
        ASSERT_EQ(Run(3256, view), 0) << c.Seed << " " << c.Probability;
        // The expected colour goes through the same HSL conversion as the operation, so rounding
        // in the round trip cannot cause a mismatch. An unflickered pixel must equal its original
        // word exactly.
        uint32_t want = c.Lightness ? WithLightness(0xFF808080u, c.Lightness) : 0xFF808080u;
        EXPECT_EQ(At(ImageOf(view), 0, 1), want) << c.Seed << " " << c.Probability;
        EXPECT_EQ(At(ImageOf(view), 2, 0) >> 24, 0x40u) << "alpha kept";
    }
    // Lightness never passes 100: white stays white however large the change.
    FlickerSeed = 2;
    FlickerProbability = 1;
    // FlickerMin is still -25, so the change is -25 + 0.951 * 525, about +474 %. The lightness of
    // 0xC0, about 75, would pass 400 without the limit.
    FlickerMax = 500;
    int32_t view = MakeView(2, 2, [](int32_t, int32_t) { return 0xFFC0C0C0u; });
    ASSERT_EQ(Run(3256, view), 0);
    EXPECT_EQ(At(ImageOf(view), 1, 1), 0xFFFFFFFFu);
}

TEST_F(VideoTest, FlickerRefusesAnEmptyRangeOutsideASequence)
{
    FlickerMin = 30;
    FlickerMax = 30;
    FlickerProbability = 1;
    FlickerSeed = 2;
    int32_t view = MakeView(2, 2, [](int32_t, int32_t) { return 0xFF808080u; });
    EXPECT_NE(Run(3256, view), 0);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFF808080u);
    ASSERT_FALSE(Recorded.Captions.empty());
    EXPECT_EQ(Recorded.Captions.back(), "Flicker Error");
    // While a sequence is generated the range is used as it is: +30 %.
    SequenceGenerating = 1;
    // With Min equal to Max the seed has no influence on the amount. EXPECT is used here because
    // an ASSERT would return on failure and leave SequenceGenerating set.
    EXPECT_EQ(Run(3256, view), 0);
    SequenceGenerating = 0;
    EXPECT_EQ(At(ImageOf(view), 0, 0), WithLightness(0xFF808080u, 65));   // 50 + 15
}

// Rows of the 6 x 20 jitter fixture: red 12 y, green 40 x, blue 7.
static uint32_t JitterPixel(int32_t x, int32_t y)
{
    // On 6 x 20 pixels green reaches 200 and red 228, so no channel overflows and each pixel names
    // its own source column and row.
    return 0xFF070000u | (uint32_t)(x * 40) << 8 | (uint32_t)(y * 12);
}

// Seed 2 gives 0.951 * 3 = 2.85, rounded to 3 spokes, times the interval 4: a shift of 12. Rows 12
// to 19 then show source rows 0 to 7, as a roll by 12 does. Rows 0 to 9 show source rows 10 to 19,
// as a roll by 10 does, because the part above the bar is shifted by the bar width less. Source
// rows 8 and 9 are lost.
TEST_F(VideoTest, JitterDownEqualsTwoRollsAroundTheBar)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick missing";
    JitterProbability = 1;
    JitterMaxSpokes = 3;
    JitterSpokeInterval = 4;
    JitterBarWidth = 2;
    JitterBarColor[0] = 200, JitterBarColor[1] = 100, JitterBarColor[2] = 50, JitterBarColor[3] = 128;
    // Direction 1 is a fixed downward move, while 2 lets the parity of the draw choose. Both must
    // give the same picture for this seed.
    for (int32_t direction : {1, 2}) {   // seed 2 draws 31151, odd: random goes down
        JitterSeed = 2;                  // r = 0.951: 3 spokes, d = 12, rows 10 and 11 the bar
        JitterDirection = direction;
        int32_t view = MakeView(6, 20, JitterPixel);
        ImageRecord* original = ImageClone(ImageOf(view), 0);
        ASSERT_NE(original, nullptr);
        headless::Raster below = Magick(original, "-roll +0+12"), above = Magick(original, "-roll +0+10");
        // The clone is destroyed before the assertions, since a failing ASSERT leaves the function
        // at once and would leak it.
        ImageDestroy(original);
        ASSERT_EQ(below.Depth, 4);
        ASSERT_EQ(above.Depth, 4);
        ASSERT_EQ(Run(3255, view), 0);
        for (int32_t y = 0; y < 20; y++)
            for (int32_t x = 0; x < 6; x++) {
                // The bar word packs alpha 128, blue 50, green 100 and red 200. The bar replaces
                // the pixels under it, alpha included, without blending.
                uint32_t want = y >= 12 ? RasterAt(below, x, y) : y < 10 ? RasterAt(above, x, y) : 0x803264C8u;
                EXPECT_EQ(At(ImageOf(view), x, y), want) << direction << ": " << x << "," << y;
            }
    }
}

// Upward by d, row y shows row y + d as far as the picture reaches. Then comes a bar of
// JitterBarWidth + 1 rows, and below it the wrapped top. With d = 12, rows 0 to 7 show 12 to 19,
// rows 8 to 10 are bar, and row 11 shows row 3, because rows 0 to 2 fall under the bar. Seed 4
// gives 0.224 * 3 = 0.67, one spoke, so d = 4.
TEST_F(VideoTest, JitterUpWrapsTheTopUnderABarOneRowWider)
{
    JitterProbability = 1;
    JitterMaxSpokes = 3;
    JitterSpokeInterval = 4;
    JitterBarWidth = 2;
    JitterBarColor[0] = JitterBarColor[1] = JitterBarColor[2] = 0, JitterBarColor[3] = 255;
    const struct {
        int32_t Seed, Direction;
        const char* Rows;   // the source row of each of rows 0..19, '-' the bar
    } cases[] = {
        {2, 0, "12 13 14 15 16 17 18 19 - - - 3 4 5 6 7 8 9 10 11"},   // d = 12: bar rows 8..10
        {4, 2, "4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 - - - 3"},   // d = 4, 7352 even: up
    };
    for (const auto& c : cases) {
        JitterSeed = c.Seed;
        JitterDirection = c.Direction;
        int32_t view = MakeView(6, 20, JitterPixel);
        ASSERT_EQ(Run(3255, view), 0);
        const char* p = c.Rows;
        for (int32_t y = 0; y < 20; y++) {
            // A source of -1 marks a bar row. The %n stores how many characters the number took,
            // so that p can step past one or two digits alike.
            int32_t source = -1, used = 0;
            if (*p == '-') used = 1;
            else sscanf(p, "%d%n", &source, &used);
            p += used;
            while (*p == ' ') p++;
            for (int32_t x = 0; x < 6; x++)
                EXPECT_EQ(At(ImageOf(view), x, y), source < 0 ? 0xFF000000u : JitterPixel(x, source)) << c.Seed << ": " << x << "," << y;
        }
    }
}

// With one spoke at most and a probability of 10, a frame takes part when r is at most 0.1 but
// needs r of about 0.5 to round up to a spoke. The two never meet, so the three cases on one line
// keep their frames. The large shifts are dropped whole, not taken modulo the height.
TEST_F(VideoTest, JitterLeavesTheFrameWhenTheShiftIsZeroOrTheWholeHeight)
{
    JitterProbability = 1;
    JitterMaxSpokes = 3;
    JitterBarWidth = 2;
    const struct {
        int32_t Seed, Interval, Direction, MaxSpokes, Probability;
    } cases[] = {
        {2, 10, 1, 3, 1},   // d = 30 >= 20 downward: nothing read above the picture
        {2, 10, 0, 3, 1},   // and upward
        {9, 20, 1, 1, 1},   // d = 20, exactly the height
        {3, 4, 1, 3, 1},    // r = 0.087: no spoke
        {17, 15, 1, 1, 10}, {3, 15, 0, 1, 10}, {39, 15, 2, 1, 10},   // the start values never move a frame
        {2, 4, 1, 3, 2},    // r = 0.951 above 1/2
    };
    for (const auto& c : cases) {
        JitterSeed = c.Seed;
        JitterSpokeInterval = c.Interval;
        JitterDirection = c.Direction;
        JitterMaxSpokes = c.MaxSpokes;
        JitterProbability = c.Probability;
        int32_t view = MakeView(6, 20, JitterPixel);
        std::string before = Pixels(ImageOf(view));
        // A frame left as it is still counts as a successful run, unlike the settings that other
        // operations refuse.
        ASSERT_EQ(Run(3255, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), before) << c.Seed << " " << c.Interval << " " << c.Direction;
    }
}

// ---- Film Grain ----

// The grain written from the lattice rule in numpy: argv image.raw w h gw gh intensity seed poly.
static const char* GrainOracle = R"(
import sys, numpy as np
path, w, h, gw, gh, inten, seed, poly = sys.argv[1], *map(int, sys.argv[2:])
img = np.fromfile(path, np.uint8).reshape(h, w, 4).astype(np.int64)
state = seed
def draw():
    global state
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return (state >> 16) & 0x7FFF
amp = inten * 255 // 100 or 1
half = amp // 2
def grain():
    return draw() * amp // 32767 - half
cols = range(0, w + gw, gw)
up = {c: {} for c in range(3)}; lo = {c: {} for c in range(3)}
for k in cols:
    for row in (up, lo):
        for c in range(3): row[c][k] = grain()
for y in range(h):
    oy = y % gh
    if oy == 0:
        for k in cols:
            for c in range(3):
                up[c][k] = lo[c][k]; lo[c][k] = grain()
    for x in range(w):
        ox = x % gw; k = x - ox
        wts = [(gw - ox) * (gh - oy), ox * (gh - oy), (gw - ox) * oy, ox * oy]
        g = [int((up[c][k] * wts[0] + up[c][k + gw] * wts[1] + lo[c][k] * wts[2] + lo[c][k + gw] * wts[3]) / sum(wts)) for c in range(3)]
        if not poly: g = [g[0]] * 3
        for c in range(3): img[y, x, c] = min(255, max(0, img[y, x, c] + g[c]))
sys.stdout.buffer.write(img.astype(np.uint8).tobytes())
)";

// The oracle draws three grains per lattice node and blends the four nodes around a pixel by
// bilinear weights. The order of draws matters: two node rows are drawn first, and at each row
// that is a multiple of the grain height, row 0 included, the lower one moves up and a new one is
// drawn. The monochrome case still draws all three and uses the first.
TEST_F(VideoTest, FilmGrainFollowsTheLatticeRule)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    // Grains of 1 x 1 test the bare draws without blending, and sizes that do not divide 11 x 9
    // leave cut cells at the edges. Intensity 35 gives amplitude 89 and grains from -44 to 45.
    // Intensity 400 gives amplitude 1020, which drives the clamping at 0 and 255.
    const struct {
        int32_t Gw, Gh, Intensity, Seed, Poly;
    } cases[] = {{1, 1, 35, 12, 1}, {3, 2, 50, 7, 1}, {4, 3, 400, 99, 0}, {2, 5, 1, 3, 1}};
    for (const auto& c : cases) {
        int32_t view = NoiseView(11, 9, 5);
        GrainWidth = c.Gw, GrainHeight = c.Gh, GrainIntensity = c.Intensity, GrainSeed = c.Seed, GrainPolychromatic = c.Poly;
        std::string before = Pixels(ImageOf(view));
        std::string raw = WriteBytes(before);
        char args[160];
        snprintf(args, sizeof args, "%s 11 9 %d %d %d %d %d", raw.c_str(), c.Gw, c.Gh, c.Intensity, c.Seed, c.Poly);
        std::string want = Python(GrainOracle, args);
        // A script that failed shows up as output of the wrong length, which is then printed.
        ASSERT_EQ(want.size(), before.size()) << want;
        ASSERT_EQ(Run(3753, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), want) << c.Gw << "x" << c.Gh << " " << c.Intensity;
    }
}

// Intensity 1 gives amplitude 255 / 100 = 2 and half 1. Draws below 16384 then give -1, the others
// 0, and the highest draw, 32767, gives +1.
TEST_F(VideoTest, FilmGrainOfIntensityOneMovesByOneAndWritesLumaUnderAlpha)
{
    GrainWidth = GrainHeight = 1;
    GrainIntensity = 1;
    GrainSeed = 12;
    int32_t view = MakeView(16, 16, [](int32_t, int32_t) { return 0xFF808080u; });
    ASSERT_EQ(Run(3753, view), 0);
    std::string after = Pixels(ImageOf(view));
    int moved = 0;
    for (size_t i = 0; i < after.size(); i++) {
        int v = (uint8_t)after[i];
        if (i % 4 == 3) EXPECT_EQ(v, 255);
        else EXPECT_LE(std::abs(v - 128), 1) << i;
        // Counting the colour bytes that moved keeps an operation that does nothing from passing.
        moved += i % 4 != 3 && v != 128;
    }
    EXPECT_GT(moved, 0);
    // Under the alpha mode the colours stay and alpha takes the luminance of the grained pixel.
    ModAlpha = 1;
    GrainIntensity = 0;   // amplitude 1: every grain 0
    view = MakeView(2, 2, [](int32_t, int32_t) { return 0x10FF8040u; }, 1);
    ASSERT_EQ(Run(3753, view), 0);
    // The old alpha 0x10 is replaced by 138, which is 0x8A, while red 64, green 128 and blue 255
    // stay.
    EXPECT_EQ(At(ImageOf(view), 1, 1), 0x8AFF8040u);   // 21 + 52 + 65 for 64, 128, 255
}

// ---- NTSC Filter ----

static const char* BoxOracle = R"(
import sys, numpy as np
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
img = np.fromfile(path, np.uint8).reshape(h, w, 4).astype(np.int64)
out = img.copy()
for c, div in enumerate((146, 288, 53)):
    bw = max(2, w // div); first = -(bw // 2 - 1)
    idx = np.clip(np.arange(w)[:, None] + first + np.arange(bw)[None, :], 0, w - 1)
    out[:, :, c] = img[:, idx, c].sum(axis=2) // bw
sys.stdout.buffer.write(out.astype(np.uint8).tobytes())
)";

// The oracle's box is max(2, w / divisor) pixels wide and starts box / 2 - 1 pixels left of the
// pixel: a box of 2 covers offsets 0 and 1, a box of 4 covers -1 to 2. Indexes past an edge repeat
// the edge pixel, the mean is cut to an integer, and alpha is copied.
TEST_F(VideoTest, NtscFilterIsAnEdgeClampedBoxMeanPerChannel)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    NtscFilter = 1;
    NtscLimit = 0;
    // At 100 all three boxes sit at the minimum of 2. At 300 the blue box grows to 5, and at 700
    // red grows to 4 and blue to 13. The widths checked after the loop are those of this last run.
    for (int32_t w : {100, 300, 700}) {
        int32_t view = NoiseView(w, 3, 9);
        std::string raw = WriteBytes(Pixels(ImageOf(view)));
        std::string want = Python(BoxOracle, raw + " " + std::to_string(w) + " 3");
        ASSERT_EQ(Run(3751, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), want) << w;
    }
    EXPECT_EQ(NtscFilterWidths[0], 4);   // 700 / 146, 700 / 288 -> 2, 700 / 53
    EXPECT_EQ(NtscFilterWidths[1], 2);
    EXPECT_EQ(NtscFilterWidths[2], 13);
}

TEST_F(VideoTest, NtscLimitPullsStrongColoursTowardTheirGrey)
{
    NtscFilter = 0;
    NtscLimit = 1;
    // The deviation is the sum of the three channels' distances from their mean. Above 272 the
    // distances are scaled back to that sum: for red, 170 * 0.8 + 85 = 221, which is 0xDD, and 85
    // - 85 * 0.8 = 17, which is 0x11.
    const struct {
        uint32_t In, Out;
    } cases[] = {
        {0xFF0000FFu, 0xFF1111DDu},   // red: mean 85, deviation 340 -> 85 + 170 x 272 / 340
        {0xFF808080u, 0xFF808080u},   // grey
        {0xFF20A0E0u, 0xFF20A0E0u},   // deviation 256: kept
        {0x7F00FF00u, 0x7F11DD11u},   // alpha kept
    };
    for (const auto& c : cases) {
        int32_t view = MakeView(3, 1, [&](int32_t, int32_t) { return c.In; }, 1);
        ASSERT_EQ(Run(3751, view), 0);
        EXPECT_EQ(At(ImageOf(view), 1, 0), c.Out) << std::hex << c.In;
    }
    // Both switches off: message 65 and nothing changes.
    NtscLimit = 0;
    int32_t view = MakeView(3, 1, [](int32_t, int32_t) { return 0xFF0000FFu; });
    EXPECT_EQ(Run(3751, view), 2);
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFF0000FFu);
    EXPECT_EQ(MessagesShown(), std::vector<int>({65}));
}

// The box mean reads neighbours that an in-place pass may already have overwritten, so it needs an
// unchanged copy of the source. The same noise filtered with undo off and with undo on must match,
// which shows that the copy does not depend on a stored undo level.
TEST_F(VideoTest, NtscFilterReadsItsCaptureWithUndoLevelsZero)
{
    UndoWant = 0;
    NtscFilter = 1;
    NtscLimit = 1;
    int32_t view = NoiseView(300, 2, 4);
    ASSERT_EQ(Run(3751, view), 0);
    EXPECT_EQ(UndoLevelCount(), 0);
    int32_t again = NoiseView(300, 2, 4);
    UndoWant = 20;
    ASSERT_EQ(Run(3751, again), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), Pixels(ImageOf(again)));
}

// ---- Makefields ----

class MakefieldsTest : public VideoTest {
protected:
    // The frame index is a global that outlives the test, so it goes back to 0 before the next
    // one.
    void TearDown() override
    {
        GenerateFrameIndex = 0;
        VideoTest::TearDown();
    }
    // A 6 x 8 frame "frame" whose row y has red 20 y; resolution 200/1.
    int32_t Frame(int32_t h = 8)
    {
        int32_t view = MakeView(6, h, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 30) << 8 | (uint32_t)(y * 20); });
        ImageRecord* image = ImageOf(view);
        snprintf(image->Name, sizeof image->Name, "frame");
        image->XResNum = image->YResNum = 200;
        image->XResDen = image->YResDen = 1;
        return view;
    }
    // The image added last to the image list.
    static ImageRecord* Newest(void) { return ImageCount ? ImageList[ImageCount - 1] : nullptr; }
};

// The sum of index and switch decides the field. An even sum takes rows 0, 2, 4, 6 and the suffix
// _O, an odd one rows 1, 3, 5, 7 and _E; index 3 with the switch on gives 4, hence _O.
TEST_F(MakefieldsTest, TheFieldFollowsTheFrameIndexAsANewImage)
{
    const struct {
        int32_t Index, Switch;
        int32_t FirstRow;
        const char* Name;
    } cases[] = {{0, 0, 0, "frame_O"}, {1, 0, 1, "frame_E"}, {0, 1, 1, "frame_E"}, {3, 1, 0, "frame_O"}, {6, 0, 0, "frame_O"}};
    for (const auto& c : cases) {
        int32_t view = Frame();
        std::string before = Pixels(ImageOf(view));
        GenerateFrameIndex = c.Index;
        FieldDominanceSwitch = c.Switch;
        FieldReplaceFrame = 0;
        int32_t images = ImageCount;
        ASSERT_EQ(Run(3222, view), 0);
        ASSERT_EQ(ImageCount, images + 1);
        ImageRecord* field = Newest();
        EXPECT_STREQ(field->Name, c.Name);
        EXPECT_EQ(field->Width, 6);
        ASSERT_EQ(field->Height, 4);
        // Halving the vertical resolution along with the height keeps the physical size: 4 rows at
        // 100 are as tall as 8 rows at 200.
        EXPECT_EQ(field->YResNum, 100);
        EXPECT_EQ(field->XResNum, 200);
        EXPECT_EQ(field->Origin, ImageOf(view));
        for (int32_t y = 0; y < 4; y++) EXPECT_EQ(At(field, 3, y), At(ImageOf(view), 3, 2 * y + c.FirstRow)) << c.Name;
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        EXPECT_EQ(OpResultImage, field);
    }
    EXPECT_EQ(UndoLevelCount(), 0);   // the frames are unchanged: no level stays
}

// An odd height would give two fields of unequal height, so the run fails with a message, adds no
// image and leaves the change count at 0.
TEST_F(MakefieldsTest, AnOddFrameIsNotAppliedAndReplaceUndoesToTheOldSize)
{
    int32_t view = Frame(7);
    int32_t images = ImageCount;
    EXPECT_NE(Run(3222, view), 0);
    EXPECT_EQ(ImageCount, images);
    ASSERT_FALSE(Recorded.Boxes.empty());
    EXPECT_NE(Recorded.Boxes.back().find("Requires EVEN number of image lines"), std::string::npos);
    EXPECT_EQ(ImageOf(view)->ChangeCount, 0);

    view = Frame();
    ImageRecord* frame = ImageOf(view);
    std::string before = Pixels(frame);
    GenerateFrameIndex = 1;
    // Replacing shrinks the frame's own record, so the name gets no suffix and undo has to restore
    // the size as well as the pixels.
    FieldReplaceFrame = 1;
    ASSERT_EQ(Run(3222, view), 0);
    EXPECT_EQ(frame->Width, 6);
    ASSERT_EQ(frame->Height, 4);
    EXPECT_EQ(frame->YResNum, 100);
    EXPECT_STREQ(frame->Name, "frame");
    EXPECT_EQ(frame->LockCount, 0);
    for (int32_t y = 0; y < 4; y++) EXPECT_EQ(At(frame, 0, y) & 0xFF, (uint32_t)(20 * (2 * y + 1)));
    ASSERT_EQ(UndoImage(frame), 0);
    EXPECT_EQ(frame->Height, 8);
    EXPECT_EQ(Pixels(frame), before);
}

TEST_F(MakefieldsTest, FieldsMatchFfmpegTopAndBottom)
{
    if (std::system("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "ffmpeg missing";
    FieldReplaceFrame = 1;
    for (int32_t index : {0, 1}) {
        int32_t view = NoiseView(10, 12, 8);
        std::string in = Temp(".pam"), out = Temp(".pam");
        ASSERT_EQ(headless::WritePam(ImageOf(view), in.c_str()), 0);
        std::string filter = index == 0 ? "field=top" : "field=bottom";
        // Forcing rgba output gives four bytes per pixel in the order of our own pixels, so the
        // two byte strings can be compared whole.
        ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i " + in + " -vf " + filter + " -pix_fmt rgba " + out).c_str()), 0);
        headless::Raster r;
        ASSERT_EQ(headless::ReadNetpbm(out.c_str(), r), 0);
        GenerateFrameIndex = index;
        ASSERT_EQ(Run(3222, view), 0);
        ASSERT_EQ(ImageOf(view)->Height, r.Height);
        EXPECT_EQ(Pixels(ImageOf(view)), std::string(r.Bytes.begin(), r.Bytes.end())) << filter;
    }
}
