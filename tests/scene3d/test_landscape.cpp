// Landscape: even shading of flat ground, a lit point shaded by its diffuse alone, a pillar's shadow against similar triangles, the
// stereo halves, the fixed settings of the height-field lighting, and runs through the
// execution driver.
#include <cstring>
#include <string>

#include "display/palette.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "tests/ops/filtertest.h"

namespace {

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

class LandscapeTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // Straight down, parallel, one screen pixel per source pixel, no haze, water or texture.
        LandscapeXRotation = LandscapeYRotation = LandscapeZRotation = 0;
        LandscapeLightXRotation = LandscapeLightYRotation = LandscapeLightZRotation = 0;
        LandscapePerspective = 0;
        LandscapeXScale = LandscapeYScale = 100;
        LandscapeZScale = 200;
        LandscapeHaze = 0;
        LandscapeSeaLevel = -1;
        LandscapeTexturing = LandscapeCliffing = LandscapeWaves = 0;
        LandscapeStereo = LandscapeSolid = LandscapeOverSky = 0;
        LandscapeShadows = LandscapeGouraud = 1;
        LandscapeAmbient = 35;
        LandscapeMixture = 100;
        LandscapeGridScale = 1;
        LandscapeElevation = 100;
        LandscapeCameraDepth = 1000;
        LandscapeZDelta = -3;
        for (int32_t i = 0; i < 256; i++) LandPalette->Red[i] = LandPalette->Green[i] = LandPalette->Blue[i] = 255;
    }
    // Runs Landscape with the source view's image as source onto the target view.
    int Render(int32_t source, int32_t target)
    {
        SourceImage = ImageOf(source);
        return Run(3251, target);
    }
};

TEST_F(LandscapeTest, FlatGroundUnderAnOverheadSunShadesEvenly)
{
    int32_t source = MakeView(32, 32, [](int32_t, int32_t) { return Grey(100); });
    int32_t target = MakeView(64, 64, [](int32_t, int32_t) { return Grey(7); });
    ASSERT_EQ(Render(source, target), 0);
    ImageRecord* image = ImageOf(target);
    int drawn = 0;
    uint32_t first = At(image, 32, 32);
    EXPECT_GE(first & 0xFF, 254u);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            uint32_t v = At(image, x, y);
            if (v == Grey(7)) continue;   // outside the mesh the old picture stays
            EXPECT_EQ(v, first) << x << "," << y;
            drawn++;
        }
    EXPECT_EQ(drawn, 32 * 32);
    EXPECT_EQ(UndoLevelCount(), 1);
}

// A lit point is shaded by its diffuse alone; ambient light reaches only points in shadow.
// Flat grey-200 ground (the source's own colour, Mixture 0) under a sun turned from overhead:
// 200 x cos(angle), so 100 at 60 degrees; ambient 35 plays no part while the ground is lit.
TEST_F(LandscapeTest, LitGroundTakesTheDiffuseAlone)
{
    LandscapeMixture = 0;
    const struct {
        int32_t LightY, Ambient;
        double Want;
    } cases[] = {{0, 35, 200}, {60, 35, 100}, {-60, 35, 100}, {60, 0, 100}, {60, 100, 100}, {45, 35, 141.42}};
    for (const auto& c : cases) {
        LandscapeLightYRotation = c.LightY;
        LandscapeAmbient = c.Ambient;
        int32_t source = MakeView(32, 32, [](int32_t, int32_t) { return Grey(200); });
        int32_t target = MakeView(64, 64, [](int32_t, int32_t) { return Grey(7); });
        ASSERT_EQ(Render(source, target), 0);
        EXPECT_NEAR((double)(At(ImageOf(target), 32, 32) & 0xFF), c.Want, 1.0) << c.LightY << " " << c.Ambient;
    }
}

TEST_F(LandscapeTest, PillarShadowEndsWhereSimilarTrianglesSay)
{
    // The sun 10 degrees from the zenith toward +x: at (1302, 0, 7386) around the centre.
    // Ground at -127, the pillar's top at 127: the shadow reaches 254 * 1302 / (7513 - 254)
    // = 45.6 pixels toward -x.
    LandscapeLightYRotation = -10;
    int32_t source = MakeView(128, 128, [](int32_t x, int32_t y) { return Grey(x == 64 && y == 64 ? 255 : 0); });
    int32_t target = MakeView(128, 128, [](int32_t, int32_t) { return Grey(0); });
    ASSERT_EQ(Render(source, target), 0);
    ImageRecord* image = ImageOf(target);
    int32_t shadowEnd = -1;
    for (int32_t x = 62; x > 0; x--)
        if ((At(image, x, 64) & 0xFF) > 200) {
            shadowEnd = x;
            break;
        }
    double expected = 64 - 254.0 * 1302 / (7513 - 254);
    EXPECT_NEAR(shadowEnd, expected, 1.0);
    EXPECT_LT(At(image, 40, 64) & 0xFF, 100u);   // inside the shadow: ambient alone
    EXPECT_GT(At(image, 40, 60) & 0xFF, 240u);   // beside it: lit
    EXPECT_GT(At(image, 80, 64) & 0xFF, 240u);   // the sun's side
}

TEST_F(LandscapeTest, StereoHalvesDifferByTheSeparation)
{
    LandscapeXRotation = -30;
    LandscapePerspective = 1;
    auto render = [this](int32_t delta) {
        LandscapeStereo = 1;
        LandscapeZDelta = delta;
        int32_t source = MakeView(48, 48, [](int32_t x, int32_t y) { return Grey((uint8_t)(x * 5 ^ y * 3)); });
        int32_t target = MakeView(128, 64, [](int32_t, int32_t) { return Grey(0); });
        EXPECT_EQ(Render(source, target), 0);
        std::string rgb = Rgb(ImageOf(target)), left, right;
        for (int32_t y = 0; y < 64; y++) {
            left += rgb.substr((size_t)y * 128 * 3, 64 * 3);
            right += rgb.substr((size_t)y * 128 * 3 + 64 * 3, 64 * 3);
        }
        return std::make_pair(left, right);
    };
    auto same = render(0);
    EXPECT_EQ(same.first, same.second);
    auto turned = render(-5);
    EXPECT_NE(turned.first, turned.second);
    EXPECT_EQ(turned.first, same.first);
    EXPECT_NE(turned.first, std::string(turned.first.size(), '\0'));
}

TEST_F(LandscapeTest, WaterCliffsAndWireframe)
{
    // Below the sea level the water colour, cliffs from the Cliffing Palette at threshold 0,
    // wireframe lines over the old picture.
    struct Case {
        int32_t SeaLevel, Threshold, Cliffing, Solid;
        uint32_t Want;   // pixel (21, 19), off the cell's edges and diagonal
    } cases[] = {
        {50, 255, 1, 0, 0},             // water (0, 32, 200), 30 deep: scaled by (100 - 3 * 16) %
        {-1, 0, 1, 0, Grey(17)},        // every vertex a cliff: (e & 0xF0) = 16 -> entry 16 of a grey+1 ramp
        {-1, 255, 0, 1, Grey(9)},       // wireframe: the cell's inside keeps the old picture
    };
    for (int32_t i = 0; i < 256; i++)
        CliffingPalette->Red[i] = CliffingPalette->Green[i] = CliffingPalette->Blue[i] = (uint8_t)(i + 1);
    for (const Case& c : cases) {
        LandscapeSeaLevel = c.SeaLevel;
        LandscapeCliffThreshold = c.Threshold;
        LandscapeCliffing = c.Cliffing;
        LandscapeSolid = c.Solid;
        LandscapeLightXRotation = LandscapeLightYRotation = 0;
        LandscapeAmbient = 100;   // shade = diffuse = 1 on flat ground under the overhead sun
        LandscapeShadows = 0;
        LandscapeGridScale = c.Solid ? 8 : 1;
        int32_t source = MakeView(40, 40, [](int32_t, int32_t) { return Grey(20); });
        int32_t target = MakeView(40, 40, [](int32_t, int32_t) { return Grey(9); });
        ASSERT_EQ(Render(source, target), 0);
        uint32_t want = c.Want;
        if (c.SeaLevel == 50) want = 0xFF000000u | (uint32_t)(200 * 52 / 100) << 16 | (uint32_t)(32 * 52 / 100) << 8;
        EXPECT_EQ(At(ImageOf(target), 21, 19), want) << c.SeaLevel << " " << c.Threshold;
    }
}

TEST_F(LandscapeTest, SourceIsTheActionImageOrTooSmall)
{
    int32_t view = MakeView(32, 32, [](int32_t x, int32_t y) { return Grey((uint8_t)(x * 8)); });
    SourceImage = nullptr;
    ASSERT_EQ(Run(3251, view), 0);
    std::string once = Pixels(ImageOf(view));
    EXPECT_NE(once, std::string());
    // A smaller source than the grid step: no triangles, the sky alone.
    int32_t tiny = MakeView(1, 1, [](int32_t, int32_t) { return Grey(40); });
    int32_t target = MakeView(16, 16, [](int32_t, int32_t) { return Grey(3); });
    EXPECT_EQ(Render(tiny, target), 0);
    EXPECT_EQ(At(ImageOf(target), 8, 8), Grey(3));
}

TEST_F(LandscapeTest, HeightfieldLightingRestoresEverySetting)
{
    int32_t* settings[] = {&LandscapeXRotation, &LandscapeYRotation, &LandscapeZRotation, &LandscapeLightXRotation,
                           &LandscapeLightYRotation, &LandscapeLightZRotation, &LandscapeElevation, &LandscapeMixture,
                           &LandscapeXScale, &LandscapeYScale, &LandscapeZScale, &LandscapeGridScale,
                           &LandscapeSeaLevel, &LandscapeSolid, &LandscapeWaves, &LandscapeCliffing,
                           &LandscapeTexturing, &LandscapeStereo, &LandscapePerspective, &LandscapeCliffThreshold,
                           &LandscapeAmbient, &LandscapeHaze, &LandscapeSkyReflection, &LandscapeZDelta,
                           &LandscapeTextureDepth, &LandscapeCameraDepth, &LandscapeFogLinearity,
                           &LandscapeGouraud, &LandscapeShadows, &LandscapeOverSky};
    int32_t k = 11;
    for (int32_t* s : settings) *s = k++;
    HeightfieldSettingsReset();
    HeightfieldSettings.Show = 0;
    HeightfieldSettings.Illuminated = 1;
    ImageRecord* lit = CreateHeightfield(5);
    ASSERT_NE(lit, nullptr);
    k = 11;
    for (int32_t* s : settings) EXPECT_EQ(*s, k++);
    HeightfieldSettings.Illuminated = 0;
    ImageRecord* plain = CreateHeightfield(5);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(lit->LockCount, 0);
    EXPECT_NE(Pixels(lit), Pixels(plain));
    ImageDestroy(lit);
    ImageDestroy(plain);
}

}  // namespace
