// Resampling: the float steps of the index and fraction maps, bilinear enlargement,
// decimation with its weights and radii, the choice between the two, the masked and float
// variants, and failures that must give null without leaking blocks or locks.
#include "core/resample.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/hooks.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "tests/coreutil.h"

// Small images with computed pixel values go through the resampling functions, and the bytes that
// come back are compared with values worked out by hand or with the result of another path.
// MakeImage builds the unlocked source, a test calls the resampler, and Channel reads one byte
// plane of the result. ResampleImage is called on unlocked sources and must leave the lock count
// at 0. Several tests change global state, such as the failure counters and the setting hook, and
// put it back straight after the call. The block, label and registry counts then show whether
// anything was left behind.
class ResampleTest : public CoreTest {
protected:
    // An unlocked image whose red byte is red(x, y); green = 255 - red, blue = x, alpha = y * 9.
    ImageRecord* MakeImage(int32_t w, int32_t h, int (*red)(int x, int y), int16_t hasAlpha = 0)
    {
        ImageRecord* image = ImageCreate(w, h, "source");
        EXPECT_NE(image, nullptr);
        // A nonzero lock result means failure, and the image then comes back unfilled. Callers
        // that need certain pixels rely on the lock succeeding.
        if (!image || ImageLock(image)) return image;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = (uint8_t)red(x, y);
                p[1] = (uint8_t)(255 - p[0]);
                p[2] = (uint8_t)x;
                // Alpha is written even when hasAlpha is 0, so such a source holds bytes like 0, 9
                // and 18. A result that is 255 throughout therefore cannot have copied them.
                p[3] = (uint8_t)(y * 9);
            }
        image->HasAlpha = hasAlpha;
        ImageUnlock(image);
        return image;
    }
    static std::vector<uint8_t> Channel(ImageRecord* image, int k)
    {
        // Values are gathered row by row, so the value at (x, y) is at y * Width + x, the order in
        // which the expected tables are written.
        std::vector<uint8_t> out;
        ImageLock(image);
        for (int y = 0; y < image->Height; y++)
            for (int x = 0; x < image->Width; x++) out.push_back(ImagePixel(image, x, y)[k]);
        ImageUnlock(image);
        return out;
    }
};

static int Ramp10(int x, int) { return 10 * x; }
static int Pattern(int x, int y) { return (x * 37 + y * 91) % 256; }
static int Grid3(int x, int y)
{
    static const int v[3][3] = {{0, 100, 200}, {50, 150, 250}, {25, 75, 125}};
    return v[y][x];
}

TEST_F(ResampleTest, MapsAccumulateInSinglePrecision)
{
    // The first argument is the distance between the first and last sample, one less than the
    // pixel count: 9 stands for a source 10 wide. The step is 9 / 10, so target 2 lies at 1.8,
    // giving index 1 and fraction just under 0.8. The last target, at 8.1, gives index 8, which
    // leaves sample 9 as its right neighbour.
    int32_t* index = MakeSourceIndexMap(9, 10);
    float* fraction = MakeFractionMap(9, 10);
    ASSERT_NE(index, nullptr);
    ASSERT_NE(fraction, nullptr);
    const int32_t wholes[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 10; i++) EXPECT_EQ(index[i], wholes[i]) << i;
    EXPECT_EQ(fraction[0], 0.0f);
    EXPECT_EQ(fraction[1], 0.9f);
    EXPECT_LT(fraction[2], 0.8f);   // 1.8f - 1 lands below 0.8f
    LabelFree(index);
    LabelFree(fraction);
    // Held at the last pair of samples even when the sum creeps past the extent.
    index = MakeSourceIndexMap(2, 300000);
    fraction = MakeFractionMap(2, 300000);
    ASSERT_NE(index, nullptr);
    for (int i = 0; i < 300000; i++) ASSERT_LE(index[i], 1) << i;
    EXPECT_LE(fraction[299999], 1.0f);
    LabelFree(index);
    LabelFree(fraction);
    EXPECT_EQ(MakeSourceIndexMap(5, 0), nullptr);
    // Both maps are label blocks the caller must free. The refused request for zero targets must
    // not leave one either.
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(ResampleTest, DecimateWeights)
{
    // The fraction goes to the two end weights and the inner ones are 1. A fraction of 0 means the
    // samples fit exactly, so the ends are 1 too rather than 0. With a count of 1 the single
    // weight is the fraction itself.
    struct Case {
        float Fraction;
        int32_t Count;
        float Expected[5];
    } cases[] = {{0.5f, 5, {0.5f, 1, 1, 1, 0.5f}}, {0.0f, 3, {1, 1, 1}}, {0.25f, 1, {0.25f}}};
    for (const Case& c : cases) {
        float row[5];
        FillDecimateWeights(row, c.Fraction, c.Count);
        for (int i = 0; i < c.Count; i++) EXPECT_EQ(row[i], c.Expected[i]) << c.Fraction << " " << i;
    }
}

TEST_F(ResampleTest, BilinearNeedsThreeByThree)
{
    // Only the width is too small here: 2 columns fail although 5 rows would do.
    ImageRecord* small = MakeImage(2, 5, Ramp10);
    ASSERT_EQ(ImageLock(small), 0);
    EXPECT_EQ(ResampleImageBilinear(small, 8, 8, 0), nullptr);
    EXPECT_EQ(ResampleImageQuiet(small, 8, 8, nullptr), nullptr);
    ImageUnlock(small);
    EXPECT_EQ(ResampleImage(small, 8, 8, 0), nullptr);
    std::vector<float> plane(10);
    EXPECT_EQ(ResampleFloatPlane(2, 5, 8, 8, plane.data()), nullptr);
    // ResampleImage took the unlocked source, so its refusal must also give back any lock it took.
    EXPECT_EQ(small->LockCount, 0);
    ImageDestroy(small);
    EXPECT_EQ(ImageRegistryCount, 0);
}

TEST_F(ResampleTest, EnlargingThreeByThree)
{
    ImageRecord* source = MakeImage(3, 3, Grid3);
    ImageRecord* result = ResampleImage(source, 6, 6, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Width, 6);
    EXPECT_EQ(result->Height, 6);
    EXPECT_EQ(result->LockCount, 0);
    // Steps are (3 - 1) / 6, a third of a pixel, and results are cut, not rounded. Column 1 of row
    // 0 is 100 / 3, giving 33. In row 1 the same column mixes 33.33 and 83.33 to 50 in exact
    // arithmetic, but the float result falls just short and is cut to 49.
    const uint8_t expected[36] = {
        0,  33, 66,  100, 133, 166, 16, 49, 83, 116, 150, 183, 33, 66, 100, 133, 166, 200,
        50, 83, 116, 150, 183, 216, 41, 69, 97, 124, 152, 180, 33, 55, 77,  99,  122, 144,
    };
    std::vector<uint8_t> red = Channel(result, 0);
    EXPECT_EQ(red, std::vector<uint8_t>(expected, expected + 36));
    // Without alpha in the source the result stays opaque.
    for (uint8_t a : Channel(result, 3)) ASSERT_EQ(a, 255);
    ImageDestroy(result);
    ImageDestroy(source);
}

TEST_F(ResampleTest, SameSizeIsNotACopy)
{
    // Column i samples i * 9 / 10, and the float steps land just below the exact values.
    ImageRecord* source = MakeImage(10, 3, Ramp10);
    ImageRecord* result = ResampleImage(source, 10, 3, 0);
    ASSERT_NE(result, nullptr);
    std::vector<uint8_t> red = Channel(result, 0);
    // Column 1 samples x = 0.9, which would be 9 but is cut to 8. The last column samples 8.1 and
    // gives 81, so the source's final 90 is not reached.
    const uint8_t row0[10] = {0, 8, 17, 26, 35, 45, 54, 63, 72, 81};
    EXPECT_EQ(std::vector<uint8_t>(red.begin(), red.begin() + 10), std::vector<uint8_t>(row0, row0 + 10));
    ImageDestroy(result);
    ImageDestroy(source);
}

TEST_F(ResampleTest, DecimationAveragesWeightedSamples)
{
    // Target i is centred on source pixel i * From / To, and samples outside the image are left
    // out of both sum and weight. For 9 to 3, target (0, 0) has just 0, 37, 91 and 128, and 256 /
    // 4 = 64. Target (1, 1) is centred on (3, 3) and has all nine samples: 896 / 9 is cut to 99.
    // Alpha does not weight the colours, since row 0 has alpha 0 and still counts in full.
    struct Case {
        int32_t From, To;
        std::vector<uint8_t> Expected;
    } cases[] = {
        // 2.5 pixels per target: radius 2 with weights 0.5, 1, 1, 1, 0.5.
        {10, 4, {92, 120, 129, 104, 112, 117, 122, 118, 119, 123, 112, 117, 130, 133, 123, 106}},
        // Exactly 3: radius 1 with three weights of 1.
        {9, 3, {64, 156, 96, 120, 99, 125, 137, 116, 113}},
    };
    for (const Case& c : cases) {
        ImageRecord* source = MakeImage(c.From, c.From, Pattern, 1);
        ImageRecord* result = ResampleImage(source, c.To, c.To, 0);
        ASSERT_NE(result, nullptr) << c.From;
        EXPECT_EQ(Channel(result, 0), c.Expected) << c.From << " to " << c.To;
        EXPECT_EQ(result->HasAlpha, 1);
        EXPECT_EQ(source->LockCount, 0);
        ImageDestroy(result);
        ImageDestroy(source);
    }
}

TEST_F(ResampleTest, ShrinkingOneSideOnlyUsesBilinear)
{
    ImageRecord* source = MakeImage(100, 50, Pattern);
    ASSERT_EQ(ImageLock(source), 0);
    // These direct calls serve as references for the two paths. 100x50 to 50x80 shrinks only the
    // width, while 40x20 shrinks both sides.
    ImageRecord* bilinear = ResampleImageBilinear(source, 50, 80, 0);
    ImageRecord* decimated = DecimateImage(source, 40, 20, 0);
    ImageUnlock(source);
    ImageRecord* oneSide = ResampleImage(source, 50, 80, 0);
    ImageRecord* bothSides = ResampleImage(source, 40, 20, 0);
    ASSERT_TRUE(bilinear && decimated && oneSide && bothSides);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(Channel(oneSide, k), Channel(bilinear, k)) << k;
        EXPECT_EQ(Channel(bothSides, k), Channel(decimated, k)) << k;
    }
    EXPECT_EQ(source->LockCount, 0);
    for (ImageRecord* image : {source, bilinear, decimated, oneSide, bothSides}) ImageDestroy(image);
}

static int32_t ReduceLensOff(int id)
{
    // Only the one setting is overridden; other ids still get their defaults.
    return id == CORESET_REDUCE_LENS ? 0 : CoreSettingDefault(id);
}

// With the preference "Reduce = Lens" off, shrinking both sides resamples bilinearly too,
// except for sources too small for bilinear sampling.
TEST_F(ResampleTest, ReduceLensOffShrinksBilinearly)
{
    ImageRecord* source = MakeImage(100, 50, Pattern);
    // At 2x2 this is below the three by three that bilinear sampling needs, so it must still be
    // decimated with the setting off.
    ImageRecord* tiny = MakeImage(2, 2, Pattern);
    ASSERT_EQ(ImageLock(source), 0);
    ImageRecord* bilinear = ResampleImageBilinear(source, 40, 20, 0);
    ImageUnlock(source);
    CoreHooks.Setting = ReduceLensOff;
    ImageRecord* bothSides = ResampleImage(source, 40, 20, 0);
    ImageRecord* tinyShrunk = ResampleImage(tiny, 1, 1, 0);
    // The hook is global, so it is restored before the assertions: a failed ASSERT leaves the test
    // at once and would pass the override on to later tests.
    CoreHooks.Setting = CoreSettingDefault;
    ASSERT_TRUE(bilinear && bothSides);
    for (int k = 0; k < 4; k++) EXPECT_EQ(Channel(bothSides, k), Channel(bilinear, k)) << k;
    ASSERT_NE(tinyShrunk, nullptr);
    EXPECT_EQ(tinyShrunk->Width, 1);
    for (ImageRecord* image : {source, tiny, bilinear, bothSides, tinyShrunk}) ImageDestroy(image);
}

TEST_F(ResampleTest, QuietVariantScalesAlphaByTheMask)
{
    ImageRecord* source = MakeImage(4, 4, Pattern, 1);
    ASSERT_EQ(ImageLock(source), 0);
    // The mask has one byte for each source pixel, 4 * 4 = 16, and is interpolated along with the
    // image.
    std::vector<uint8_t> half(16, 128), full(16, 255);
    ImageRecord* plain = ResampleImageQuiet(source, 7, 7, nullptr);
    ImageRecord* masked = ResampleImageQuiet(source, 7, 7, half.data());
    ImageRecord* unmasked = ResampleImageQuiet(source, 7, 7, full.data());
    ASSERT_TRUE(plain && masked && unmasked);
    std::vector<uint8_t> a = Channel(plain, 3), m = Channel(masked, 3), u = Channel(unmasked, 3);
    for (size_t i = 0; i < a.size(); i++) {
        // The mask interpolates to 127 or 128 (the formula may land just below 128).
        EXPECT_TRUE(m[i] == a[i] * 128 / 255 || m[i] == a[i] * 127 / 255) << i;
        EXPECT_TRUE(u[i] == a[i] || u[i] == a[i] * 254 / 255) << i;
    }
    // The mask touches alpha alone; red must be the same with and without it.
    EXPECT_EQ(Channel(plain, 0), Channel(masked, 0));
    // Without alpha in the source the mask has no effect, and the result is opaque even under the
    // half mask.
    source->HasAlpha = 0;
    ImageRecord* opaque = ResampleImageQuiet(source, 7, 7, half.data());
    ASSERT_NE(opaque, nullptr);
    for (uint8_t v : Channel(opaque, 3)) ASSERT_EQ(v, 255);
    ImageUnlock(source);
    for (ImageRecord* image : {source, plain, masked, unmasked, opaque}) ImageDestroy(image);
}

TEST_F(ResampleTest, FloatPlaneKeepsTheUntruncatedValue)
{
    std::vector<float> plane(9);
    // The added 0.25 shows up in the result: element 1 is 33.33 + 0.25 = 33.583, where a byte
    // result would stop at 33.
    for (int i = 0; i < 9; i++) plane[i] = Grid3(i % 3, i / 3) + 0.25f;
    float* result = ResampleFloatPlane(3, 3, 6, 6, plane.data());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(MemSizeOf(result), 6u * 6u * 4u);
    EXPECT_FLOAT_EQ(result[0], 0.25f);
    EXPECT_NEAR(result[1], 33.58333f, 1e-3);
    EXPECT_NEAR(result[6], 16.91666f, 1e-3);
    // The returned plane is a memory block of 6 * 6 floats owned by the caller and freed with
    // MemFree, unlike the maps, which are freed with LabelFree.
    MemFree(result);
    EXPECT_EQ(ResampleFloatPlane(3, 3, 0, 6, plane.data()), nullptr);
    EXPECT_EQ(ResampleFloatPlane(3, 3, 6, 6, nullptr), nullptr);
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(ResampleTest, SamplerStaysInsideTheImage)
{
    ImageRecord* source = MakeImage(5, 4, Ramp10);
    ASSERT_EQ(ImageLock(source), 0);
    // Coordinates are held within columns 0 to 4 and rows 0 to 3, so x = 100 reads the last
    // column's 40 and x = -3 reads 0. A NaN x counts as column 0. Inside, 3.25 gives 32.5, cut to
    // 32. Red does not depend on y, so the large y value only has to be harmless.
    struct Case {
        float X, Y;
        int Red;
    } cases[] = {
        {0.0f, 0.0f, 0},      {1.5f, 2.0f, 15},  {3.25f, 1.0f, 32}, {4.5f, 3.5f, 40},
        {-3.0f, 0.0f, 0},     {100.0f, 2.0f, 40}, {2.0f, 1e9f, 20}, {std::nanf(""), 0.0f, 0},
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        SampleImageBilinear(source, c.X, c.Y, out);
        EXPECT_EQ(out[0], c.Red) << c.X << ", " << c.Y;
    }
    ImageUnlock(source);
    ImageDestroy(source);
}

TEST_F(ResampleTest, FailuresGiveNullAndHoldNothing)
{
    ImageRecord* source = MakeImage(20, 20, Pattern);
    // The baselines are taken once the source exists, so its own blocks are not counted as leaks.
    int32_t places = MemPlacesInUse, images = ImageRegistryCount;
    // The result cannot be created: on the bilinear and the decimating path.
    for (int32_t size : {40, 10}) {
        // 0 makes the next allocation fail and -1 switches failing off again. It is reset before
        // the checks so that nothing later is affected.
        MemFailAfter = 0;
        EXPECT_EQ(ResampleImage(source, size, size, 0), nullptr) << size;
        MemFailAfter = -1;
        EXPECT_EQ(MemPlacesInUse, places) << size;
        EXPECT_EQ(ImageRegistryCount, images) << size;
        EXPECT_EQ(source->LockCount, 0) << size;
    }
    // A map or weight row cannot be made.
    for (int32_t allowed = 0; allowed < 4; allowed++)
        for (int32_t size : {40, 10}) {
            LabelFailAfter = allowed;
            ImageRecord* result = ResampleImage(source, size, size, 0);
            LabelFailAfter = -1;
            // With enough label blocks allowed the call may succeed, so either outcome is accepted
            // and only the counts are checked afterwards.
            if (result) ImageDestroy(result);
            EXPECT_EQ(LabelTableCount, 0) << allowed << " " << size;
            EXPECT_EQ(MemPlacesInUse, places) << allowed << " " << size;
        }
    ImageDestroy(source);
}

TEST_F(ResampleTest, SourceThatCannotBeLockedGivesNoUnfilledImage)
{
    // A record whose pixel block is gone: every lock of it fails.
    ImageRecord broken = {};
    broken.Width = 20;
    broken.Height = 20;
    broken.PixelHandle = 0x00FFFFFEu;
    broken.RowTableHandle = 0x00FFFFFDu;
    int32_t places = MemPlacesInUse;
    EXPECT_EQ(ResampleImage(&broken, 10, 10, 0), nullptr);
    EXPECT_EQ(DecimateImage(&broken, 10, 10, 0), nullptr);
    EXPECT_EQ(ResampleImageBilinear(&broken, 40, 40, 0), nullptr);
    // A result image created before the failed lock has to be destroyed again, on the choosing
    // function and on both direct paths.
    EXPECT_EQ(MemPlacesInUse, places);
    EXPECT_EQ(ImageRegistryCount, 0);
    EXPECT_EQ(LabelTableCount, 0);
}
