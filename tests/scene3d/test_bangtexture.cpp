// Bang's throw on made height planes (landings, palette ends, the z-buffer, overfill, the
// transparency) and both operations through Execute Operation: the generator's settings and
// flags come back after every run, also when an allocation fails or the generator makes
// nothing, and a failed run leaves the picture as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "tests/ops/filtertest.h"

namespace {

class BangTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        BangMinRadius = 0.0f, BangMaxRadius = 1.0f, BangPeaking = 0, BangTransparency = 0, BangOverfill = 2;
        BangLockPalette = 1, BangResolution = 5, BangClass = 0, BangSeed = 69, BangDepth = 100, BangTurbulence = 12;
        BangThresholdLo = 0, BangThresholdHi = 255, BangMaxDynamic = 1, BangInversion = 0;
        TextureType = 0, TextureIlluminated = 0, TextureResolution = 5, TextureClass = 1, TextureDetail = 0.5f;
        HeightfieldSettings.KeepArray = HeightfieldSettings.Show = 1;
    }
    void TearDown() override
    {
        MemFailAfter = -1;
        FilterTest::TearDown();
    }
    // Throws the locked image of the view over the whole image with the heights f(x, y).
    void Throw(int32_t view, const std::function<float(int32_t, int32_t)>& f)
    {
        ImageRecord* image = ImageOf(view);
        const int32_t w = image->Width, h = image->Height;
        std::vector<float> heights((size_t)w * h), z((size_t)w * h);
        std::vector<uint8_t> flags((size_t)w * h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) heights[(size_t)y * w + x] = f(x, y);
        ASSERT_EQ(ImageLock(image), 0);
        ASSERT_EQ(EnsureSelectionMask(w, h), 0);
        memset(SelectionMask, 255, (size_t)w * h);
        const OpRegionRect region = {0, 0, w - 1, h - 1};
        EXPECT_EQ(BangThrow(image, image->Pixels, SelectionMask, region, heights.data(), z.data(), flags.data()), 0);
        ReleaseSelectionMask();
        ImageUnlock(image);
    }
    int32_t Red(int32_t w, int32_t h) { return MakeView(w, h, [](int32_t, int32_t) { return 0xFF0000FFu; }); }
    static int Grey(ImageRecord* image, int32_t x, int32_t y) { return (int)(At(image, x, y) >> 8 & 255); }
    // A distinctive generator record, as New Heightfield might have left it.
    static void DistinctSettings(void)
    {
        HeightfieldSettingsRecord& s = HeightfieldSettings;
        s.SizeExponent = 9, s.Seed = 1234, s.Depth = 33, s.Turbulence = 7, s.LowThreshold = 3, s.HighThreshold = 250;
        s.Type = 2, s.Class = 2, s.Illuminated = 1, s.MaxDynamic = 0, s.Inversion = 1, s.NoiseMode = 3;
        s.NoiseRadius = 0.25f, s.NoiseOffset = 0.75f, s.KeepArray = 1, s.Show = 1;
        TextureDetail = 0.75f;
    }
    static void ExpectDistinctSettings(const char* what)
    {
        const HeightfieldSettingsRecord& s = HeightfieldSettings;
        EXPECT_TRUE(s.SizeExponent == 9 && s.Seed == 1234 && s.Depth == 33 && s.Turbulence == 7 && s.LowThreshold == 3 &&
                    s.HighThreshold == 250 && s.Type == 2 && s.Class == 2 && s.Illuminated == 1 && s.MaxDynamic == 0 &&
                    s.Inversion == 1 && s.NoiseMode == 3 && s.NoiseRadius == 0.25f && s.NoiseOffset == 0.75f)
            << what;
        EXPECT_EQ(s.KeepArray, 1) << what;
        EXPECT_EQ(s.Show, 1) << what;
        EXPECT_EQ(TextureDetail, 0.75f) << what;
        EXPECT_EQ(HeightfieldArray, nullptr) << what;
    }
    int Apply(int32_t view, int32_t op)
    {
        CurrentOpId = op;
        return RunOperationOnView(nullptr, view);
    }
};

TEST_F(BangTest, RadiusOneLandsEveryPixelOnItselfWithItsHeightsColour)
{
    BangMinRadius = BangMaxRadius = 1.0f, BangOverfill = 0;
    int32_t view = Red(16, 16);
    Throw(view, [](int32_t x, int32_t y) { return (float)((x * 16 + y) % 256); });
    ImageRecord* image = ImageOf(view);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++) {
            const int height = (x * 16 + y) % 256;
            // 256 x h / 255 truncated, and a height of 255 the last entry, not one past it.
            const int want = height == 255 ? 255 : (int)(256.0f * ((float)height / 255.0f));
            EXPECT_EQ(At(image, x, y), 0xFF000000u | (uint32_t)want * 0x010101u) << x << "," << y;
        }

    // Lock off: the colour follows the factor, 1 for every pixel: the last entry everywhere.
    BangLockPalette = 0;
    view = Red(5, 5);
    Throw(view, [](int32_t x, int32_t) { return (float)(x * 10); });
    for (int32_t x = 0; x < 5; x++) EXPECT_EQ(Grey(ImageOf(view), x, 2), 255) << x;
}

TEST_F(BangTest, TheNearestStartCoversTheLandingAndTheRadiiAreOrdered)
{
    // Radius 0: everything lands on the centre, which keeps the colour of the pixel that started
    // there (distance 0).
    BangMinRadius = 0.0f, BangMaxRadius = 0.0f, BangOverfill = 0;
    int32_t view = Red(9, 7);
    Throw(view, [](int32_t x, int32_t y) { return x == 4 && y == 3 ? 200.0f : 50.0f; });
    EXPECT_EQ(Grey(ImageOf(view), 4, 3), (int)(256.0f * (200.0f / 255.0f)));
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFF0000FFu) << "nothing else is painted";

    // A maximum below the minimum is raised to it.
    BangMinRadius = 0.7f, BangMaxRadius = 0.2f;
    view = Red(9, 7);
    Throw(view, [](int32_t, int32_t) { return 10.0f; });
    EXPECT_EQ(BangMaxRadius, 0.7f);

    // A one-pixel region: the centre lands on itself.
    BangMinRadius = 0.0f, BangMaxRadius = 1.0f;
    view = Red(1, 1);
    Throw(view, [](int32_t, int32_t) { return 255.0f; });
    EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFFFFFFFFu);
}

TEST_F(BangTest, OverfillClosesGapsAndFullTransparencyKeepsThePicture)
{
    const auto scattered = [](int32_t x, int32_t y) { return (float)((x * 37 + y * 91) % 256); };
    int gaps[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
        BangOverfill = k ? 3 : 0;
        int32_t view = Red(41, 41);
        Throw(view, scattered);
        for (int32_t y = 10; y <= 30; y++)
            for (int32_t x = 10; x <= 30; x++) gaps[k] += At(ImageOf(view), x, y) == 0xFF0000FFu;
    }
    EXPECT_GT(gaps[0], 0) << "overfill 0 leaves gaps where the factors spread pixels apart";
    EXPECT_LT(gaps[1], gaps[0]);

    BangTransparency = 255;
    int32_t view = NoiseView(21, 21, 4);
    const std::string before = Pixels(ImageOf(view));
    Throw(view, scattered);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(BangTest, EveryRunPutsTheGeneratorsSettingsBack)
{
    // A plain run paints, keeps one undo level and restores the generator.
    DistinctSettings();
    int32_t view = NoiseView(40, 30, 8);
    SelectAll(view);
    std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Apply(view, 3246), 0);
    EXPECT_NE(Pixels(ImageOf(view)), before);
    EXPECT_EQ(UndoLevelCount(), 1);
    ExpectDistinctSettings("Bang");

    // Every allocation failing in turn: the run draws or rolls back, the settings come back.
    int sawMessage22 = 0, k = 0;
    for (; k < 40; k++) {
        DistinctSettings();
        view = NoiseView(40, 30, 9);
        SelectAll(view);
        before = Pixels(ImageOf(view));
        Recorded.Titles.clear();
        MemFailAfter = k;
        const int rc = Apply(view, 3246);
        MemFailAfter = -1;
        ExpectDistinctSettings(("Bang, allocation " + std::to_string(k)).c_str());
        if (rc != 0) {
            EXPECT_EQ(Pixels(ImageOf(view)), before) << k;
            for (const std::string& t : Recorded.Titles) sawMessage22 |= t.find("022") != std::string::npos;
        } else {
            break;
        }
    }
    EXPECT_LT(k, 40) << "some run gets all its blocks";
    EXPECT_TRUE(sawMessage22) << "a failed resample says so instead of passing for a change";

    // A generator that makes nothing (a size only a script can ask for): rolled back.
    BangResolution = 20;
    DistinctSettings();
    view = NoiseView(20, 20, 10);
    SelectAll(view);
    before = Pixels(ImageOf(view));
    EXPECT_EQ(Apply(view, 3246), 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    ExpectDistinctSettings("Bang, no field");
}

TEST_F(BangTest, TextureCombinesIntoTheSelectionOnlyAndRestoresTheGenerator)
{
    for (int lit = 0; lit < 2; lit++) {
        TextureIlluminated = lit;
        DistinctSettings();
        int32_t view = NoiseView(48, 40, 11);
        SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(x >= 8 && x <= 39 && y >= 4 && y <= 35 ? 255 : 0); });
        SelectionBox[0] = 8, SelectionBox[1] = 4, SelectionBox[2] = 39, SelectionBox[3] = 35;
        ImageRecord* image = ImageOf(view);
        const std::string before = Pixels(image);
        const int32_t levels = UndoLevelCount();
        ASSERT_EQ(Apply(view, 3245), 0) << lit;
        EXPECT_EQ(OpRegion.Left, 8);
        EXPECT_EQ(OpRegion.Top, 4);
        EXPECT_EQ(OpRegion.Right, 39);
        EXPECT_EQ(OpRegion.Bottom, 35);
        ExpectDistinctSettings(lit ? "Texture, lit" : "Texture");
        int changed = 0;
        for (int32_t y = 0; y < 40; y++)
            for (int32_t x = 0; x < 48; x++) {
                const bool inside = x >= 8 && x <= 39 && y >= 4 && y <= 35;
                const bool same = memcmp(before.data() + ((size_t)y * 48 + x) * 4, Pixels(image).data() + ((size_t)y * 48 + x) * 4, 4) == 0;
                if (!inside) EXPECT_TRUE(same) << x << "," << y;
                changed += inside && !same;
            }
        EXPECT_GT(changed, 500) << lit;
        EXPECT_EQ(UndoLevelCount(), levels + 1) << "the lit field leaves no level of its own";
    }

    // Resolution 0 makes a 128-pixel field; a size the generator refuses rolls the run back.
    TextureIlluminated = 0, TextureResolution = 0;
    int32_t view = NoiseView(20, 20, 12);
    SelectAll(view);
    EXPECT_EQ(Apply(view, 3245), 0);
    TextureResolution = 20;
    DistinctSettings();
    view = NoiseView(20, 20, 13);
    SelectAll(view);
    const std::string before = Pixels(ImageOf(view));
    EXPECT_EQ(Apply(view, 3245), 1);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    ExpectDistinctSettings("Texture, no field");
}

}  // namespace
