// Pixel transfer modes: every mode through BlendValues and CombineResultPixel on edge
// pixels, the combine's level, alpha and write-enable rules, alpha editing, the random
// modes' link to the shared generator, and the span form against the per-pixel form.
#include "core/transfer.h"

#include <cstring>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"
#include "core/blend.h"
#include "core/colormodel.h"
#include "core/hooks.h"
#include "tests/coreutil.h"
#include "tests/mattemodel.h"

static uint32_t Px(int r, int g, int b, int a)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24;
}

static std::string Bytes(uint32_t p)
{
    char text[40];
    snprintf(text, sizeof text, "(%u, %u, %u, %u)", p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24);
    return text;
}

// The image the combines write into, as the operation framework would report it.
static const ImageRecord* Target;

static int TargetWithoutAlpha(void)
{
    return Target && !Target->HasAlpha;
}

class TransferTest : public CoreTest {
protected:
    ImageRecord* Opaque = nullptr;

    void SetUp() override
    {
        CoreTest::SetUp();
        TransferReset();
        BlendTablesReset();
        ASSERT_EQ(BlendTablesBuild(), 0);
        Target = nullptr;
        CoreHooks.TargetIsOpaque = TargetWithoutAlpha;
    }
    void TearDown() override
    {
        Target = nullptr;
        if (Opaque) ImageDestroy(Opaque);
        BlendTablesFree();
        TransferReset();
        CoreTest::TearDown();
    }
    // The action image is one without alpha: dest counts as opaque.
    void UseImageWithoutAlpha()
    {
        Opaque = ImageCreate(4, 4, "opaque");
        ASSERT_NE(Opaque, nullptr);
        Opaque->HasAlpha = 0;
        Target = Opaque;
    }
    uint32_t Combine(int mode, uint32_t d, uint32_t n, int level)
    {
        PixelTransferMode = mode;
        RandomSeed(1);
        return CombineResultPixel(d, n, level);
    }
};

TEST_F(TransferTest, ModeRowsCoverEveryMenuItemOnce)
{
    bool seen[34] = {};
    for (int mode = 0; mode < TRANSFER_MODE_COUNT; mode++) {
        int id = TransferModeRows[mode].MenuId;
        ASSERT_GE(id, 40211);
        ASSERT_LE(id, 40244);
        EXPECT_FALSE(seen[id - 40211]) << id;
        seen[id - 40211] = true;
    }
    // The menu lists Divide after Multiply although its value is 9.
    EXPECT_EQ(TransferModeRows[TRANSFER_DIVIDE].MenuId, 40216);
    EXPECT_STREQ(TransferModeRows[TRANSFER_DIVIDE].MenuText, "Divide");
    EXPECT_EQ(TransferModeRows[TRANSFER_ADD_GRAY].MenuId, 40243);
    EXPECT_STREQ(TransferModeRows[TRANSFER_ABS_SUBTRACT].MenuText, "Abs. Subtract");
}

TEST_F(TransferTest, BlendValuesOfEveryChannelModeOnEdgeValues)
{
    static const int pairs[8][2] = {{0, 0}, {0, 255}, {255, 0}, {255, 255}, {200, 50}, {50, 200}, {128, 128}, {127, 128}};
    struct Case {
        int Mode;
        int Expected[8];
    } cases[] = {
        {0, {0, 255, 0, 255, 50, 200, 128, 128}},      {1, {0, 255, 255, 255, 250, 250, 255, 255}},
        {2, {0, 0, 255, 0, 150, 0, 0, 0}},             {3, {0, 255, 255, 0, 150, 150, 0, 1}},
        {4, {0, 0, 0, 255, 39, 39, 64, 63}},           {5, {0, 0, 255, 255, 250, 250, 255, 255}},
        {6, {0, 0, 0, 255, 0, 0, 1, 0}},               {7, {0, 0, 255, 255, 239, 89, 192, 190}},
        {8, {0, 255, 255, 0, 171, 171, 126, 127}},     {9, {0, 0, 255, 255, 255, 63, 254, 253}},
        {10, {0, 255, 0, 255, 78, 167, 129, 128}},     {11, {0, 129, 128, 255, 139, 109, 129, 128}},
        {12, {0, 0, 255, 255, 167, 78, 129, 127}},     {13, {0, 255, 255, 255, 200, 200, 128, 128}},
        {14, {0, 0, 0, 255, 50, 50, 128, 127}},        {24, {0, 0, 0, 255, 0, 0, 128, 0}},
        {25, {0, 255, 255, 255, 250, 250, 128, 255}},  {26, {0, 255, 255, 0, 250, 250, 0, 255}},
        {27, {255, 255, 255, 0, 255, 255, 127, 255}},  {28, {255, 0, 0, 0, 5, 5, 127, 0}},
        {29, {255, 0, 0, 255, 5, 5, 255, 0}},          {32, {0, 127, 127, 255, 122, 122, 128, 127}},
        {33, {128, 0, 255, 128, 255, 0, 128, 127}},
    };
    for (const Case& c : cases) {
        PixelTransferMode = c.Mode;
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(BlendValues(pairs[i][0], pairs[i][1]), c.Expected[i])
                << "mode " << c.Mode << " d " << pairs[i][0] << " n " << pairs[i][1];
    }
}

TEST_F(TransferTest, BlendValuesQuotedCasesAndPixelModes)
{
    struct Case {
        int Mode, D, N, Expected;
    } cases[] = {
        {TRANSFER_ABS_SUBTRACT, 10, 30, 0}, {TRANSFER_SUBTRACT, 10, 30, 20}, {TRANSFER_ABS_SUBTRACT, 200, 50, 150},
        {TRANSFER_SUBTRACT, 200, 50, 150},  {TRANSFER_ABS_SUBTRACT, 50, 200, 0}, {TRANSFER_SUBTRACT, 50, 200, 150},
        {TRANSFER_ADD_GRAY, 100, 100, 72},  {TRANSFER_SUB_GRAY, 100, 100, 128},
        {TRANSFER_HUE, 10, 30, 30},         {TRANSFER_DISSOLVE, 10, 30, 30},   {40, 10, 30, 30},
        {-1, 10, 30, 30},
    };
    for (const Case& c : cases) {
        PixelTransferMode = c.Mode;
        EXPECT_EQ(BlendValues(c.D, c.N), c.Expected) << "mode " << c.Mode;
    }
    TransferGrayLevel = 50;
    PixelTransferMode = TRANSFER_ADD_GRAY;
    EXPECT_EQ(BlendValues(100, 100), 150);
    // A script may set any level without the sums overflowing.
    TransferGrayLevel = INT32_MIN;
    EXPECT_EQ(BlendValues(100, 100), 255);
    PixelTransferMode = TRANSFER_SUB_GRAY;
    EXPECT_EQ(BlendValues(100, 100), 0);
    TransferGrayLevel = INT32_MAX;
    EXPECT_EQ(BlendValues(100, 100), 255);
    // Channel modes leave whole pixels to BlendValues.
    PixelTransferMode = TRANSFER_MULTIPLY;
    EXPECT_EQ(BlendPixels(Px(1, 2, 3, 4), Px(5, 6, 7, 8)), Px(5, 6, 7, 8));
}

TEST_F(TransferTest, EveryModeThroughTheCombineOnOneEdgePair)
{
    const uint32_t d = Px(200, 50, 128, 180), n = Px(50, 200, 127, 230);
    struct Case {
        int Mode, Level;
        uint8_t Expected[4];
    } cases[] = {
        {0, 255, {61, 188, 127, 247}},   {1, 255, {246, 235, 245, 180}},  {2, 255, {153, 3, 10, 180}},
        {3, 255, {153, 142, 10, 180}},   {4, 255, {50, 39, 67, 180}},     {5, 255, {246, 235, 245, 180}},
        {6, 255, {14, 3, 9, 180}},       {7, 255, {236, 86, 186, 180}},   {8, 255, {173, 161, 127, 180}},
        {9, 255, {250, 62, 245, 180}},   {10, 255, {87, 158, 127, 180}},  {11, 255, {143, 104, 127, 180}},
        {12, 255, {169, 75, 128, 180}},  {13, 255, {200, 188, 128, 180}}, {14, 255, {61, 50, 127, 180}},
        {15, 255, {62, 186, 124, 180}},  {16, 255, {198, 50, 127, 180}},  {17, 255, {198, 50, 127, 180}},
        {18, 255, {62, 186, 124, 180}},  {19, 255, {200, 50, 128, 0}},    {20, 255, {158, 90, 127, 247}},
        {21, 255, {73, 124, 98, 180}},   {22, 255, {61, 188, 127, 247}},  {23, 255, {61, 188, 127, 247}},
        {24, 255, {14, 3, 9, 180}},      {25, 255, {246, 235, 245, 180}}, {26, 255, {246, 235, 245, 180}},
        {27, 255, {250, 239, 245, 180}}, {28, 255, {19, 8, 9, 180}},      {29, 255, {19, 8, 9, 180}},
        {30, 255, {61, 188, 127, 247}},  {31, 255, {61, 188, 127, 247}},  {32, 255, {127, 116, 127, 180}},
        {33, 255, {250, 3, 128, 180}},
        {0, 128, {119, 130, 127, 213}},  {4, 128, {113, 44, 93, 180}},    {12, 128, {182, 65, 128, 180}},
        {15, 128, {119, 129, 125, 180}}, {19, 128, {200, 50, 128, 52}},   {20, 128, {175, 73, 127, 213}},
        {21, 128, {126, 92, 110, 180}},  {22, 128, {61, 188, 127, 247}},  {23, 128, {119, 130, 127, 213}},
        {30, 128, {61, 188, 127, 247}},  {31, 128, {119, 130, 127, 213}}, {33, 128, {229, 23, 128, 180}},
    };
    for (const Case& c : cases) {
        uint32_t expected = Px(c.Expected[0], c.Expected[1], c.Expected[2], c.Expected[3]);
        uint32_t got = Combine(c.Mode, d, n, c.Level);
        EXPECT_EQ(got, expected) << "mode " << c.Mode << " level " << c.Level << ": " << Bytes(got);
    }
}

// An opaque new pixel at full level is the new pixel, in every mode that passes new through
// (the shift approximation alone would stop one short: black over white 1, white over black 253).
TEST_F(TransferTest, OpaqueNewPixelAtFullLevelLandsExactly)
{
    struct Case {
        int Mode;
        uint32_t Dest, New, Expected;
    } cases[] = {
        {TRANSFER_MATTE, Px(255, 255, 255, 255), Px(0, 0, 0, 255), Px(0, 0, 0, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), Px(255, 255, 255, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 0), Px(255, 255, 0, 255), Px(255, 255, 0, 255)},
        {TRANSFER_MATTE, Px(9, 80, 200, 128), Px(1, 254, 128, 255), Px(1, 254, 128, 255)},
        // Channel modes: the mode's own result, whole; alpha untouched where the mode leaves it.
        {TRANSFER_ADDITIVE, Px(100, 200, 0, 255), Px(100, 100, 255, 255), Px(200, 255, 255, 255)},
        {TRANSFER_MULTIPLY, Px(255, 128, 0, 255), Px(255, 255, 255, 255), Px(255, 128, 0, 255)},
        {TRANSFER_LIGHTEN, Px(10, 250, 30, 200), Px(240, 20, 30, 255), Px(240, 250, 30, 200)},
    };
    for (const Case& c : cases) {
        uint32_t got = Combine(c.Mode, c.Dest, c.New, 255);
        EXPECT_EQ(got, c.Expected) << "mode " << c.Mode << ": " << Bytes(got);
    }
    // One step below full level or full opacity the mix is the shift approximation's.
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 254), Px(252, 252, 252, 255));
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 254), 255), Px(252, 252, 252, 255));
}

// The union of an opaque dest with any coverage is opaque: every level and every new alpha
// leave an opaque dest at 255, in every mode (Clear aside, whose text takes alpha away), by the
// pixel and the span form (the union's float rule alone gives 254 wherever the coverage is
// from 1 to 254). Colours stay the mix's; a dest that is not opaque keeps the union's value.
TEST_F(TransferTest, AnOpaqueDestStaysOpaqueUnderAnyCoverage)
{
    struct Quoted {
        int Mode;
        uint32_t Dest, New;
        int Level;
        uint32_t Expected;
    } quoted[] = {
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 1, Px(0, 0, 0, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 2, Px(0, 0, 0, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 64, Px(62, 62, 62, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 128, Px(126, 126, 126, 255)},
        {TRANSFER_MATTE, Px(40, 200, 90, 255), Px(250, 10, 128, 255), 2, Px(40, 199, 90, 255)},
        {TRANSFER_MATTE, Px(40, 200, 90, 255), Px(250, 10, 128, 255), 200, Px(203, 51, 119, 255)},
        {TRANSFER_MATTE, Px(40, 200, 90, 255), Px(250, 10, 128, 255), 254, Px(248, 11, 127, 255)},
        {TRANSFER_MATTE, Px(40, 200, 90, 255), Px(250, 10, 128, 255), 255, Px(250, 10, 128, 255)},
        // A partly transparent new pixel: Place hands alpha x level / 255 as the level.
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 254), 128, Px(126, 126, 126, 255)},
        {TRANSFER_MATTE, Px(0, 0, 0, 255), Px(255, 255, 255, 128), 200, Px(99, 99, 99, 255)},
        {TRANSFER_MATTE, Px(10, 20, 30, 255), Px(200, 100, 50, 128), 128, Px(57, 40, 35, 255)},
        {TRANSFER_MATTE, Px(10, 20, 30, 255), Px(200, 100, 50, 128), 1, Px(10, 20, 30, 255)},
        // Behind over an opaque dest changes nothing at all.
        {TRANSFER_BEHIND, Px(10, 20, 30, 255), Px(200, 100, 50, 128), 255, Px(10, 20, 30, 255)},
        {TRANSFER_BEHIND, Px(10, 20, 30, 255), Px(200, 100, 50, 1), 77, Px(10, 20, 30, 255)},
        // A dest that is not opaque: the union as before.
        {TRANSFER_MATTE, Px(0, 0, 0, 254), Px(255, 255, 255, 255), 128, Px(126, 126, 126, 254)},
        {TRANSFER_MATTE, Px(0, 0, 0, 254), Px(255, 255, 255, 254), 200, Px(198, 198, 198, 254)},
        {TRANSFER_MATTE, Px(0, 0, 0, 0), Px(255, 255, 255, 255), 128, Px(253, 253, 253, 127)},
    };
    for (const Quoted& c : quoted) {
        uint32_t got = Combine(c.Mode, c.Dest, c.New, c.Level);
        EXPECT_EQ(got, c.Expected) << "mode " << c.Mode << " " << Bytes(c.Dest) << " " << Bytes(c.New) << " level "
                                   << c.Level << ": " << Bytes(got);
    }
    // Every level 1..255 under every new alpha 0..255 (the pairs in a Latin square).
    const int count = 256 * 255;
    std::vector<uint32_t> dest(count), news(count);
    std::vector<uint8_t> levels(count);
    for (int i = 0; i < count; i++) {
        const int level = i % 255 + 1, alpha = (i / 255 + level) & 255;
        dest[i] = Px(i & 255, 255 - (i & 255), (i * 7) & 255, 255);
        news[i] = Px((i * 13) & 255, (i / 2) & 255, 255 - (i & 255), alpha);
        levels[i] = (uint8_t)level;
    }
    for (int mode = 0; mode < TRANSFER_MODE_COUNT; mode++) {
        if (mode == TRANSFER_CLEAR) continue;
        PixelTransferMode = mode;
        std::vector<uint32_t> span = dest;
        RandomSeed(3);
        CombineResultSpan(span.data(), news.data(), levels.data(), count);
        RandomSeed(3);
        for (int i = 0; i < count; i++) {
            uint32_t got = CombineResultPixel(dest[i], news[i], levels[i]);
            ASSERT_EQ(got >> 24, 255u) << "mode " << mode << " " << Bytes(news[i]) << " level " << (int)levels[i]
                                       << ": " << Bytes(got);
            ASSERT_EQ(span[i], got) << "mode " << mode << " level " << (int)levels[i];
            if (mode == TRANSFER_MATTE)
                ASSERT_EQ(got, mattemodel::Matte(dest[i], news[i], levels[i])) << Bytes(news[i]) << " level "
                                                                                << (int)levels[i];
            if (mode == TRANSFER_BEHIND) ASSERT_EQ(got, dest[i]) << Bytes(news[i]) << " level " << (int)levels[i];
        }
    }
}

// Colour-only work (the lookup-table operations, Enhance) keeps each pixel's alpha in every
// mode; alpha editing still writes alpha, and the alpha switch still holds it.
TEST_F(TransferTest, ColourOnlyWorkKeepsDestAlpha)
{
    const uint32_t n = Px(50, 200, 127, 255);
    CombineKeepsAlpha = 1;
    for (int mode = 0; mode < TRANSFER_MODE_COUNT; mode++) {
        if (mode == TRANSFER_CLEAR) continue;   // Clear is the mode that takes alpha away
        for (int a : {0, 1, 128, 254, 255})
            for (int level : {1, 128, 255}) {
                uint32_t got = Combine(mode, Px(200, 50, 128, a), n, level);
                EXPECT_EQ((int)(got >> 24), a) << "mode " << mode << " alpha " << a << " level " << level;
            }
    }
    // The colours are the same as when alpha is written.
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(200, 50, 128, 0), n, 255), Px(50, 200, 127, 0));
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(200, 50, 128, 180), Px(50, 200, 127, 230), 255), Px(61, 188, 127, 180));
    AlphaEditActive = 1;
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(200, 50, 128, 180), Px(50, 200, 127, 230), 255), Px(200, 50, 128, 146));
    ChannelWriteAlpha = 0;
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(200, 50, 128, 180), n, 255), Px(200, 50, 128, 180));
    CombineKeepsAlpha = 0;
    AlphaEditActive = 0;
    // Without the mark the union becomes the alpha, as before.
    ChannelWriteAlpha = 1;
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(200, 50, 128, 0), n, 255), Px(50, 200, 127, 255));
}

// Alpha editing at full level reaches the new value too (a white alpha fill gives 255).
TEST_F(TransferTest, AlphaEditingAtFullLevelReachesTheNewValue)
{
    AlphaEditActive = 1;
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(7, 8, 9, 0), Px(255, 255, 255, 255), 255), Px(7, 8, 9, 255));
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(7, 8, 9, 100), Px(255, 255, 255, 0), 255), Px(7, 8, 9, 255));
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(7, 8, 9, 0), Px(255, 255, 255, 255), 128), Px(7, 8, 9, 127));
}

// The tests' own model of Matte holds the values the description quotes for its tables, and
// gives the program's combine at every level over a sweep of pixels.
TEST_F(TransferTest, MatteModelAgreesWithTheQuotedTablesAndTheCombine)
{
    EXPECT_EQ(mattemodel::Union(255, 254), 254);
    EXPECT_EQ(mattemodel::Union(128, 128), 191);
    EXPECT_EQ(mattemodel::Weight(254, 254), 254);
    EXPECT_EQ(mattemodel::Weight(255, 255), 255);
    for (int s = 1; s <= 11; s++) EXPECT_EQ(mattemodel::Weight(s, s), 254) << s;
    uint32_t seed = 12345;
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 20000; i++) {
        uint32_t d = next(), n = next();
        if (i % 3 == 0) n |= 0xFF000000u;
        int level = i % 5 == 0 ? 255 : (int)(next() >> 24);
        EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, level), mattemodel::Matte(d, n, level)) << Bytes(d) << Bytes(n) << level;
    }
}

TEST_F(TransferTest, LevelZeroAndNewAlphaZeroLeaveDestInEveryMode)
{
    const uint32_t dests[] = {Px(200, 50, 128, 180), Px(0, 255, 7, 0), Px(255, 255, 255, 255)};
    const uint32_t news[] = {Px(50, 200, 127, 230), Px(255, 0, 99, 255), Px(0, 0, 0, 0)};
    for (int mode = -1; mode <= TRANSFER_MODE_COUNT; mode++)
        for (uint32_t d : dests)
            for (uint32_t n : news) {
                EXPECT_EQ(Combine(mode, d, n, 0), d) << "mode " << mode << " " << Bytes(d) << " " << Bytes(n);
                if (mode == TRANSFER_CLEAR) continue;
                for (int level : {1, 128, 255}) {
                    uint32_t got = Combine(mode, d, n & 0x00FFFFFFu, level);
                    EXPECT_EQ(got & 0x00FFFFFFu, d & 0x00FFFFFFu) << "mode " << mode << " level " << level;
                }
            }
}

TEST_F(TransferTest, ImageWithoutAlphaGivesOpaqueDest)
{
    UseImageWithoutAlpha();
    const uint32_t d = Px(200, 50, 128, 180), n = Px(50, 200, 127, 230);
    EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, 0), Px(200, 50, 128, 255));
    EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, 255), Px(65, 184, 127, 255));
    EXPECT_EQ(Combine(TRANSFER_MULTIPLY, d, n, 200), Px(86, 42, 82, 255));
    // Clear takes alpha away from the opaque dest by the level and keeps its colour.
    EXPECT_EQ(Combine(TRANSFER_CLEAR, d, n, 255), Px(200, 50, 128, 0));
    EXPECT_EQ(Combine(TRANSFER_CLEAR, d, n, 100), Px(200, 50, 128, 155));
}

TEST_F(TransferTest, BehindKeepsDestWhereNewIsClearOrDestOpaque)
{
    PixelTransferMode = TRANSFER_BEHIND;
    EXPECT_EQ(BlendPixels(Px(100, 50, 200, 128), Px(0, 250, 10, 100)), Px(50, 149, 105, 228));
    EXPECT_EQ(Combine(TRANSFER_BEHIND, Px(100, 50, 200, 128), Px(0, 250, 10, 0), 255), Px(100, 50, 200, 128));
    EXPECT_EQ(Combine(TRANSFER_BEHIND, Px(100, 50, 200, 128), Px(0, 250, 10, 100), 255), Px(72, 105, 147, 177));
    uint32_t got = Combine(TRANSFER_BEHIND, Px(100, 50, 200, 255), Px(0, 250, 10, 255), 255);
    EXPECT_EQ(got & 0x00FFFFFFu, Px(100, 50, 200, 0)) << Bytes(got);
}

TEST_F(TransferTest, WriteEnablesKeepTheirChannelInEveryMode)
{
    const uint32_t d = Px(200, 50, 128, 180), n = Px(50, 200, 127, 230);
    ChannelWriteGreen = 0;
    for (int mode = 0; mode < TRANSFER_MODE_COUNT; mode++)
        EXPECT_EQ((Combine(mode, d, n, 255) >> 8) & 0xFF, 50u) << "mode " << mode;
    ChannelWriteGreen = 1;
    ChannelWriteAlpha = 0;
    EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, 255), Px(61, 188, 127, 180));
    ChannelWriteRed = ChannelWriteBlue = 0;
    EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, 255), Px(200, 188, 128, 180));
}

TEST_F(TransferTest, AlphaEditingMixesNewLumaIntoDestAlpha)
{
    AlphaEditActive = 1;
    const uint32_t d = Px(200, 50, 128, 180), n = Px(50, 200, 127, 230);
    struct Case {
        int Mode, Level;
        uint32_t Expected;
    } cases[] = {
        {TRANSFER_MATTE, 255, Px(200, 50, 128, 146)},    {TRANSFER_MATTE, 100, Px(200, 50, 128, 166)},
        {TRANSFER_MULTIPLY, 255, Px(200, 50, 128, 103)}, {TRANSFER_MULTIPLY, 100, Px(200, 50, 128, 149)},
        {TRANSFER_SUBTRACT, 255, Px(200, 50, 128, 34)},  {TRANSFER_SUBTRACT, 100, Px(200, 50, 128, 122)},
        // Clear keeps dest's own colour, not the alpha copied into its green byte.
        {TRANSFER_CLEAR, 255, Px(200, 50, 128, 0)},      {TRANSFER_CLEAR, 100, Px(200, 50, 128, 80)},
    };
    for (const Case& c : cases) {
        uint32_t got = Combine(c.Mode, d, n, c.Level);
        EXPECT_EQ(got, c.Expected) << "mode " << c.Mode << " level " << c.Level << ": " << Bytes(got);
    }
    ChannelWriteAlpha = 0;
    EXPECT_EQ(Combine(TRANSFER_MATTE, d, n, 255), d);
}

TEST_F(TransferTest, DissolveAndMistFollowTheSharedGenerator)
{
    // After seeding with 1 the random bytes are 0, 143, 49, 206, 149, 122.
    const uint32_t d = Px(0, 0, 0, 255), n = Px(255, 255, 255, 100);
    struct Case {
        int Mode;
        int Level;
        bool TakesNew[6];
    } cases[] = {
        {TRANSFER_DISSOLVE, 40, {true, false, true, false, false, false}},    // against new alpha 100
        {TRANSFER_SOFT_DISSOLVE, 40, {true, false, true, false, false, false}},
        {TRANSFER_MIST, 130, {true, false, true, false, false, true}},       // against the level
        {TRANSFER_SOFT_MIST, 130, {true, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        PixelTransferMode = c.Mode;
        RandomSeed(1);
        for (int i = 0; i < 6; i++) {
            uint32_t got = CombineResultPixel(d, n, c.Level);
            EXPECT_EQ((got & 0xFF) != 0, c.TakesNew[i]) << "mode " << c.Mode << " pixel " << i << ": " << Bytes(got);
        }
    }
    // A taken pixel of Dissolve and Mist is mixed at full level, a kept one not at all.
    PixelTransferMode = TRANSFER_DISSOLVE;
    RandomSeed(1);
    EXPECT_EQ(CombineResultPixel(d, Px(255, 255, 255, 255), 40), Px(255, 255, 255, 255));
    EXPECT_EQ(CombineResultPixel(d, Px(255, 255, 255, 100), 40), d);
}

TEST_F(TransferTest, LevelsOutsideTheByteRangeAreClamped)
{
    const uint32_t d = Px(200, 50, 128, 180), n = Px(50, 200, 127, 230);
    for (int mode : {TRANSFER_MATTE, TRANSFER_MULTIPLY, TRANSFER_CLEAR, TRANSFER_MIST}) {
        EXPECT_EQ(Combine(mode, d, n, 100000), Combine(mode, d, n, 255)) << mode;
        EXPECT_EQ(Combine(mode, d, n, -7), Combine(mode, d, n, 0)) << mode;
    }
}

TEST_F(TransferTest, MissingTablesLeaveDestUnchanged)
{
    BlendTablesFree();
    EXPECT_EQ(Combine(TRANSFER_MATTE, Px(1, 2, 3, 4), Px(5, 6, 7, 8), 255), Px(1, 2, 3, 4));
    PixelTransferMode = TRANSFER_MULTIPLY;
    EXPECT_EQ(BlendValues(200, 50), 39);
    uint32_t row[2] = {Px(1, 2, 3, 4), Px(9, 9, 9, 9)};
    const uint32_t news[2] = {Px(5, 6, 7, 8), Px(0, 0, 0, 255)};
    CombineResultSpan(row, news, nullptr, 2);
    EXPECT_EQ(row[0], Px(1, 2, 3, 4));
    EXPECT_EQ(row[1], Px(9, 9, 9, 9));
}

TEST_F(TransferTest, SpanFormEqualsPerPixelFormInEveryMode)
{
    const int count = 4096;
    std::vector<uint32_t> dest(count), news(count);
    std::vector<uint8_t> levels(count);
    RandomSeed(12345);
    for (int i = 0; i < count; i++) {
        dest[i] = (uint32_t)RandomNext() << 17 ^ (uint32_t)RandomNext() << 2 ^ (uint32_t)RandomNext();
        news[i] = (uint32_t)RandomNext() << 17 ^ (uint32_t)RandomNext() << 2 ^ (uint32_t)RandomNext();
        levels[i] = (uint8_t)RandomNext();
    }
    UseImageWithoutAlpha();
    for (int pass = 0; pass < 3; pass++) {
        Target = pass == 1 ? Opaque : nullptr;
        AlphaEditActive = pass == 2;
        ChannelWriteBlue = pass != 1;
        for (int mode = 0; mode <= TRANSFER_MODE_COUNT; mode++) {
            PixelTransferMode = mode;
            std::vector<uint32_t> single(count), span = dest;
            RandomSeed(7);
            for (int i = 0; i < count; i++) single[i] = CombineResultPixel(dest[i], news[i], levels[i]);
            RandomSeed(7);
            CombineResultSpan(span.data(), news.data(), levels.data(), count);
            ASSERT_EQ(span, single) << "mode " << mode << " pass " << pass;
            span = dest;
            RandomSeed(7);
            CombineResultSpan(span.data(), news.data(), nullptr, count);
            RandomSeed(7);
            for (int i = 0; i < count; i++) ASSERT_EQ(span[i], CombineResultPixel(dest[i], news[i], 255)) << mode;
        }
    }
}

// Hue keeps dest's saturation and lightness under new's hue. Its own form (a table by dest's
// largest and smallest byte) against the two conversions it is defined by: every pair of
// largest and smallest byte in the three orders, under greys, primaries and a spread of hues.
TEST_F(TransferTest, HueIsDestsSaturationAndLightnessUnderNewsHue)
{
    const uint32_t news[] = {Px(0, 0, 0, 255),     Px(255, 255, 255, 255), Px(128, 128, 128, 255), Px(255, 0, 0, 255),
                             Px(0, 255, 0, 255),   Px(0, 0, 255, 255),     Px(255, 255, 0, 255),   Px(0, 255, 255, 255),
                             Px(255, 0, 255, 255), Px(255, 1, 0, 255),     Px(255, 0, 1, 255),     Px(1, 255, 0, 255),
                             Px(200, 50, 128, 255), Px(50, 200, 127, 255), Px(17, 3, 250, 255),    Px(250, 251, 3, 255),
                             Px(90, 91, 92, 255),  Px(3, 2, 1, 255),       Px(128, 0, 255, 255),   Px(255, 128, 0, 255)};
    PixelTransferMode = TRANSFER_HUE;
    for (int max = 0; max < 256; max++)
        for (int min = 0; min <= max; min++) {
            const int mid = min + (max - min) * ((max * 7 + min) % 5) / 4;
            const int order = (max + min) % 3;
            const int r = order == 0 ? max : order == 1 ? mid : min;
            const int g = order == 0 ? min : order == 1 ? max : mid;
            const int b = order == 0 ? mid : order == 1 ? min : max;
            for (uint32_t n : news) {
                HueColor dc = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
                HueColor nc = {(int16_t)(n & 255), (int16_t)(n >> 8 & 255), (int16_t)(n >> 16 & 255), 0, 0, 0};
                RgbToHsl(&dc);
                RgbToHsl(&nc);
                dc.Hue = nc.Hue;
                HslToRgb(&dc);
                const uint32_t want = Px(dc.Red & 255, dc.Green & 255, dc.Blue & 255, 255);
                const uint32_t d = Px(r, g, b, 255);
                ASSERT_EQ(BlendPixels(d, n), want) << Bytes(d) << " under " << Bytes(n);
                ASSERT_EQ(CombineResultPixel(d, n, 255), want) << Bytes(d) << " under " << Bytes(n);
            }
        }
}

// Dissolve and Mist against their text: a random byte above new's alpha (Dissolve) or the level
// (Mist) keeps dest and makes the level 0, else new is taken and a non-zero level becomes 255;
// then the mix as Matte's with alpha written. Dest alphas, new alphas and levels at their ends,
// with and without an action image that has no alpha.
TEST_F(TransferTest, DissolveAndMistFollowTheirText)
{
    const int alphas[] = {0, 1, 127, 254, 255};
    const int levels[] = {0, 1, 100, 254, 255};
    UseImageWithoutAlpha();
    for (int mode : {TRANSFER_DISSOLVE, TRANSFER_MIST})
        for (int opaque = 0; opaque < 2; opaque++) {
            Target = opaque ? Opaque : nullptr;
            PixelTransferMode = mode;
            std::vector<uint32_t> dests, newsList, want;
            std::vector<int> levelList;
            uint32_t seed = 99;
            for (int da : alphas)
                for (int na : alphas)
                    for (int level : levels)
                        for (int k = 0; k < 8; k++) {
                            seed = seed * 1103515245u + 12345u;
                            dests.push_back((seed >> 8 & 0xFFFFFF) | (uint32_t)da << 24);
                            seed = seed * 1103515245u + 12345u;
                            newsList.push_back((seed >> 8 & 0xFFFFFF) | (uint32_t)na << 24);
                            levelList.push_back(level);
                        }
            RandomSeed(5);
            for (size_t i = 0; i < dests.size(); i++) {
                const int threshold = mode == TRANSFER_DISSOLVE ? (int)(newsList[i] >> 24) : levelList[i];
                const bool keep = RandomByte() > threshold;
                const uint32_t taken = keep ? dests[i] : newsList[i];
                const int level = keep || levelList[i] == 0 ? 0 : 255;
                want.push_back(mattemodel::Matte(dests[i], taken, level, opaque != 0));
            }
            RandomSeed(5);
            for (size_t i = 0; i < dests.size(); i++)
                ASSERT_EQ(CombineResultPixel(dests[i], newsList[i], levelList[i]), want[i])
                    << "mode " << mode << (opaque ? " opaque target " : " ") << Bytes(dests[i]) << " "
                    << Bytes(newsList[i]) << " level " << levelList[i];
            std::vector<uint32_t> span = dests;
            std::vector<uint8_t> spanLevels(levelList.begin(), levelList.end());
            RandomSeed(5);
            CombineResultSpan(span.data(), newsList.data(), spanLevels.data(), (int32_t)span.size());
            EXPECT_EQ(span, want) << "mode " << mode;
        }
}

// The per-pixel combine asks whether the target has alpha only for a dest pixel that is not
// opaque already; with dest alphas at both ends it gives the span's pixels (which always ask)
// in every mode, for targets with and without alpha.
TEST_F(TransferTest, PixelAndSpanAgreeOverOpaqueAndClearDests)
{
    const int count = 1024;
    std::vector<uint32_t> dest(count), news(count);
    std::vector<uint8_t> levels(count);
    uint32_t seed = 4321;
    const uint32_t destAlphas[] = {0, 1, 254, 255};
    for (int i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        dest[i] = (seed >> 8 & 0xFFFFFF) | destAlphas[i % 4] << 24;
        seed = seed * 1103515245u + 12345u;
        news[i] = (seed >> 8 & 0xFFFFFF) | (uint32_t)(i / 4 % 3 == 0 ? 255 : seed & 255) << 24;
        levels[i] = (uint8_t)(i / 12 % 3 == 0 ? 255 : seed >> 24);
    }
    UseImageWithoutAlpha();
    for (int opaque = 0; opaque < 2; opaque++) {
        Target = opaque ? Opaque : nullptr;
        for (int mode = 0; mode <= TRANSFER_MODE_COUNT; mode++) {
            PixelTransferMode = mode;
            std::vector<uint32_t> span = dest;
            RandomSeed(11);
            CombineResultSpan(span.data(), news.data(), levels.data(), count);
            RandomSeed(11);
            for (int i = 0; i < count; i++)
                ASSERT_EQ(CombineResultPixel(dest[i], news[i], levels[i]), span[i])
                    << "mode " << mode << (opaque ? " opaque target " : " ") << Bytes(dest[i]) << " " << Bytes(news[i])
                    << " level " << (int)levels[i];
        }
    }
}
