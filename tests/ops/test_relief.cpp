// Relief, Enhance, Dither and Elevations: worked values, the alpha mode on alpha alone, the
// seeded noise, and the colour table's rules.
#include "core/hooks.h"
#include "core/transfer.h"
#include "display/palette.h"
#include "services/currentop.h"
#include "services/globaltables.h"
#include "tests/ops/filtertest.h"

class ReliefTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        ReliefDepth = 4;
        EnhanceDepth = 10;
        DitherCellWidth = DitherCellHeight = 8;
        DitherNoiseAmount = 40;
        DitherSeed = 4;
        DitherKeepGray = 0;
        ElevationSeaLevel = 127;
        ElevationShading = 50;
        ElevationUsePalette = 0;
        // The program's entry: an image without alpha takes its stored alpha bytes as opaque.
        CoreHooks.TargetIsOpaque = [] { return ActionImage && !ActionImage->HasAlpha ? 1 : 0; };
    }
    void TearDown() override
    {
        ModAlpha = 0;
        FilterTest::TearDown();
    }
};

static uint32_t Grey(uint8_t v, uint8_t a = 255)
{
    return (uint32_t)a << 24 | v * 0x010101u;
}

TEST_F(ReliefTest, ReliefOfARampAndOfAFlatArea)
{
    // A ramp of 10 per column on 5 x 3: the interior sums two slopes over four neighbours, a
    // corner one over two, a top edge two over three.
    struct Case {
        int32_t Depth;
        int Flat;
        uint8_t Inside, Corner, Edge;
    } cases[] = {{4, 0, 147, 147, 153}, {-4, 0, 107, 107, 101}, {20, 0, 227, 227, 255}, {4, 1, 127, 127, 127},
                 {80, 1, 127, 127, 127}};
    for (const Case& c : cases) {
        int32_t view = MakeView(5, 3, [&c](int32_t x, int32_t) { return Grey(c.Flat ? 90 : (uint8_t)(10 * x)); });
        ReliefDepth = c.Depth;
        ASSERT_EQ(Run(3151, view), 0);
        EXPECT_EQ(At(ImageOf(view), 2, 1), Grey(c.Inside)) << c.Depth;
        EXPECT_EQ(At(ImageOf(view), 0, 0), Grey(c.Corner)) << c.Depth;
        EXPECT_EQ(At(ImageOf(view), 4, 2), Grey(c.Corner)) << c.Depth;
        EXPECT_EQ(At(ImageOf(view), 2, 0), Grey(c.Edge)) << c.Depth;
    }
    ReliefDepth = 0;
    int32_t view = MakeView(3, 3, [](int32_t, int32_t) { return Grey(5); });
    EXPECT_EQ(Run(3151, view), 2);
}

TEST_F(ReliefTest, AlphaModeWorksOnAlphaAlone)
{
    // Colours vary wildly, alpha is a ramp: only the alpha ramp's slope counts.
    int32_t view = MakeView(5, 3, [](int32_t x, int32_t y) { return (uint32_t)(10 * x) << 24 | (uint32_t)(x * 77 + y * 31) * 0x10305u % 0xFFFFFFu; }, 1);
    std::string before = Pixels(ImageOf(view));
    ModAlpha = 1;
    ASSERT_EQ(Run(3151, view), 0);
    std::string after = Pixels(ImageOf(view));
    for (size_t i = 0; i < after.size(); i++)
        if (i % 4 != 3) EXPECT_EQ(after[i], before[i]) << i;
    // Luminance of (147, 147, 147) by the weighted tables: 49 + 60 + 37; of 153: 51 + 63 + 39.
    EXPECT_EQ(At(ImageOf(view), 2, 1) >> 24, 146u);
    EXPECT_EQ(At(ImageOf(view), 2, 0) >> 24, 153u);
    // Enhance in alpha mode leaves colour alone too.
    view = MakeView(5, 3, [](int32_t x, int32_t y) { return (uint32_t)(10 * x) << 24 | (uint32_t)(x * 77 + y * 31) * 0x10305u % 0xFFFFFFu; }, 1);
    before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(3263, view), 0);
    after = Pixels(ImageOf(view));
    for (size_t i = 0; i < after.size(); i++)
        if (i % 4 != 3) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_NE(after, before);
}

TEST_F(ReliefTest, EnhanceOfAUniformImageKeepsItsColoursAndItsAlpha)
{
    // Without alpha in the image the stored alpha byte counts as opaque and is written so;
    // with alpha, every pixel keeps its own: Enhance changes colour only.
    int32_t view = MakeView(6, 4, [](int32_t, int32_t) { return Grey(90, 40); });
    ASSERT_EQ(Run(3263, view), 0);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 6; x++) EXPECT_EQ(At(ImageOf(view), x, y), Grey(90, 255));
    view = MakeView(6, 4, [](int32_t x, int32_t) { return Grey(90, x ? 40 * x : 0); }, 1);
    ASSERT_EQ(Run(3263, view), 0);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 6; x++) EXPECT_EQ(At(ImageOf(view), x, y), Grey(90, x ? 40 * x : 0)) << x;
    // A step: both sides lose the relief's excess over 127, the flat end keeps its value; at
    // full level each pixel is exactly its new value.
    view = MakeView(6, 1, [](int32_t x, int32_t) { return Grey(x < 3 ? 50 : 150); });
    ASSERT_EQ(Run(3263, view), 0);
    const uint8_t step[6] = {50, 50, 0, 22, 150, 150};
    for (int32_t x = 0; x < 6; x++) EXPECT_EQ(At(ImageOf(view), x, 0), Grey(step[x])) << x;
}

TEST_F(ReliefTest, DitherSeedOneOnCellsOfOnePixel)
{
    // Seed 1's draws 41, 18467, 6334, ... scaled to -51..50 and laid on the lattice.
    int32_t view = MakeView(3, 2, [](int32_t, int32_t) { return Grey(100); });
    DitherCellWidth = DitherCellHeight = 1;
    DitherSeed = 1;
    ASSERT_EQ(Run(3152, view), 0);
    const uint8_t want[6][3] = {{131, 108, 97}, {125, 66, 136}, {50, 58, 86}, {49, 87, 103}, {107, 110, 110}, {65, 116, 94}};
    for (int32_t i = 0; i < 6; i++) {
        uint32_t p = At(ImageOf(view), i % 3, i / 3);
        EXPECT_EQ(p, 0xFF000000u | want[i][0] | want[i][1] << 8 | want[i][2] << 16) << i;
    }
}

TEST_F(ReliefTest, DitherRepeatsForASeedAndKeepsGrey)
{
    std::string first;
    for (int run = 0; run < 2; run++) {
        int32_t view = MakeView(20, 13, [](int32_t x, int32_t y) { return Grey((uint8_t)(x * 9 + y * 5)); });
        DitherCellWidth = 5;
        DitherCellHeight = 3;
        DitherKeepGray = 1;
        ASSERT_EQ(Run(3152, view), 0);
        std::string now = Pixels(ImageOf(view));
        for (size_t i = 0; i < now.size(); i += 4) {
            EXPECT_EQ(now[i], now[i + 1]);
            EXPECT_EQ(now[i], now[i + 2]);
        }
        if (run == 0) first = now;
        else EXPECT_EQ(now, first);
    }
    // Cells held to 1..800: a script's 0 never divides by zero.
    int32_t view = MakeView(4, 4, [](int32_t, int32_t) { return Grey(100); });
    DitherCellWidth = 0;
    DitherCellHeight = -3;
    DitherNoiseAmount = 0;
    ASSERT_EQ(Run(3152, view), 0);
    EXPECT_EQ(DitherCellWidth, 1);
    EXPECT_EQ(DitherCellHeight, 1);
    EXPECT_EQ(DitherNoiseAmount, 1);
}

TEST_F(ReliefTest, ElevationColours)
{
    struct Case {
        int32_t Sea;
        uint8_t Height;
        uint32_t Want;   // R | G << 8 | B << 16
    } cases[] = {
        {0, 0, 60 | 120 << 8 | 0 << 16},     {0, 255, 255 | 255 << 8 | 255 << 16},
        {255, 0, 0 | 0 << 8 | 60 << 16},     {255, 254, 99 | 99 << 8 | 254 << 16},
        {255, 255, 60 | 120 << 8 | 0 << 16}, {127, 126, 99 | 99 << 8 | 253 << 16},
    };
    for (const Case& c : cases) {
        ElevationSeaLevel = c.Sea;
        ElevationsBuildColors();
        EXPECT_EQ((uint32_t)(ElevationColors[0][c.Height] | ElevationColors[1][c.Height] << 8 | ElevationColors[2][c.Height] << 16),
                  c.Want)
            << c.Sea << " " << (int)c.Height;
    }
    // A palette whose count is 0 is a full palette: the same colours as a count of 256.
    ASSERT_NE(ElevationPalette, nullptr);
    for (int32_t i = 0; i < 256; i++) {
        ElevationPalette->Red[i] = (uint8_t)i;
        ElevationPalette->Green[i] = (uint8_t)(255 - i);
        ElevationPalette->Blue[i] = (uint8_t)(i / 2);
    }
    ElevationUsePalette = 1;
    ElevationSeaLevel = 100;
    ElevationPalette->Count = 256;
    ElevationsBuildColors();
    std::vector<int32_t> full(&ElevationColors[0][0], &ElevationColors[0][0] + 3 * 256);
    ElevationPalette->Count = 0;
    ElevationsBuildColors();
    EXPECT_EQ(std::vector<int32_t>(&ElevationColors[0][0], &ElevationColors[0][0] + 3 * 256), full);
    EXPECT_EQ(ElevationColors[0][255], 255);
    // The default palette is the ramps split at 127.
    ASSERT_EQ(ElevationsDefaultPalette(), 0);
    EXPECT_EQ(ElevationPalette->Count, 256u);
    EXPECT_EQ(ElevationPalette->Blue[126], 253);
    EXPECT_EQ(ElevationPalette->Green[127], 120);
}

TEST_F(ReliefTest, ElevationsOfAFlatImageTakeTheTableColour)
{
    int32_t view = MakeView(6, 5, [](int32_t, int32_t) { return Grey(255); });
    ElevationSeaLevel = 0;
    ASSERT_EQ(Run(3153, view), 0);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 6; x++) EXPECT_EQ(At(ImageOf(view), x, y), Grey(255));
    view = MakeView(6, 5, [](int32_t, int32_t) { return Grey(0); });
    ASSERT_EQ(Run(3153, view), 0);
    EXPECT_EQ(At(ImageOf(view), 3, 3), 0xFF000000u | 60 | 120 << 8);
}
