// Blend tables and blend functions: the entries and results whose floating-point steps make
// them differ from the exact integer values, the table edges every blend relies on, the
// shared generator's first draws, and tables that could not be allocated.
#include "core/blend.h"

#include <cstring>

#include "core/labelalloc.h"
#include "core/numeric.h"
#include "tests/coreutil.h"

// Fixture that gives each test freshly built blend tables and frees them afterwards. Tests may
// free and rebuild the tables on the way, so BlendTablesFree also has to cope with pointers that
// are already null.
class BlendTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Comes before the build because the build fills in only the tables that are missing and
        // would pass over one that still seemed to be there.
        BlendTablesReset();
        ASSERT_EQ(BlendTablesBuild(), 0);
    }
    void TearDown() override
    {
        BlendTablesFree();
        CoreTest::TearDown();
    }
};

TEST_F(BlendTest, TableEntriesFollowTheirFloatSteps)
{
    // Union and share entries are addressed as row * 256 + column. Union at 128, 128 is 48896 /
    // 255 = 191.7, stored as 191. Out of range, the tables differ: Div100Table stops at 255 (30000
    // gives 255), while Div255Table keeps the low byte, so 65535 / 255 = 257 becomes 1. Share
    // wraps too when the column exceeds the row: 255 * 255 / 128 = 508 is stored as 252.
    struct Case {
        const char* Table;
        int32_t Index;
        int Expected;
    } cases[] = {
        {"union", 255 * 256 + 128, 254},  {"union", 0 * 256 + 200, 200},   {"union", 200 * 256 + 255, 255},
        {"union", 255 * 256 + 254, 254},  {"union", 128 * 256 + 128, 191}, {"union", 255 * 256 + 255, 255},
        {"union", 0, 0},                  {"share", 1 * 256 + 1, 254},     {"share", 255 * 256 + 255, 255},
        {"share", 254 * 256 + 254, 254},  {"share", 128 * 256 + 255, 252}, {"share", 11 * 256 + 11, 254},
        {"share", 255 * 256 + 0, 0},      {"div100", 25500, 255},          {"div100", 25499, 254},
        {"div100", 30000, 255},           {"div100", 32767, 255},          {"div100", 99, 0},
        {"div255", 65025, 255},           {"div255", 65024, 254},          {"div255", 65535, 1},
        {"div255", 254, 0},               {"div255", 255, 1},              {"alphasum", 255, 255},
        {"alphasum", 256, 255},           {"alphasum", 511, 255},          {"alphasum", 100, 100},
    };
    for (const Case& c : cases) {
        // A name that matches none of the four falls through to AlphaSumTable, which has 512
        // entries, so a further table needs an arm of its own here.
        const uint8_t* table = !strcmp(c.Table, "union")    ? AlphaUnionTable
                               : !strcmp(c.Table, "share")  ? AlphaShareTable
                               : !strcmp(c.Table, "div100") ? Div100Table
                               : !strcmp(c.Table, "div255") ? Div255Table
                                                            : AlphaSumTable;
        EXPECT_EQ(table[c.Index], c.Expected) << c.Table << "[" << c.Index << "]";
    }
}

TEST_F(BlendTest, AlphaUnionEdgesAndNeverBelowTheUpperAlpha)
{
    for (int v = 0; v < 256; v++) {
        EXPECT_EQ(AlphaUnionTable[v * 256 + 0], v) << "row " << v;
        EXPECT_EQ(AlphaUnionTable[0 * 256 + v], v) << "column " << v;
        EXPECT_EQ(AlphaUnionTable[v * 256 + 255], 255) << "row " << v;
        // An opaque lower alpha comes out as 254, not 255, under a partly transparent upper one.
        // Columns 0 and 255 are exact and are covered by the checks above.
        if (v >= 1 && v <= 254) EXPECT_EQ(AlphaUnionTable[255 * 256 + v], 254) << "column " << v;
    }
    // Every entry is the exact union or one below it, and never below the upper alpha.
    for (int d = 0; d < 256; d++)
        for (int a = 0; a < 256; a++) {
            int entry = AlphaUnionTable[d * 256 + a];
            // The union a + d - a * d / 255 in whole numbers. For d = 255 and a = 128 it is 255,
            // and the stored 254 is the permitted one below.
            int exact = (a * 255 + d * 255 - a * d) / 255;
            ASSERT_TRUE(entry == exact || entry == exact - 1) << d << " " << a << ": " << entry;
            // AlphaShareTable holds proper weights only where the column is at most the row. A
            // union smaller than a, used as its row, would lead to a wrapped entry.
            ASSERT_GE(entry, a) << d << " " << a;
        }
}

TEST_F(BlendTest, AlphaShareDiagonalAndRowZero)
{
    // Row 0 stands for a union alpha of zero, where the weight would be a division by zero; the
    // table holds 0 there instead.
    for (int a = 0; a < 256; a++) EXPECT_EQ(AlphaShareTable[a], 0) << a;
    for (int u = 1; u < 255; u++) EXPECT_EQ(AlphaShareTable[u * 256 + u], 254) << u;
    // Where it is read (column at most the row) an entry is the exact weight or one below.
    for (int u = 1; u < 256; u++)
        for (int a = 0; a <= u; a++) {
            int entry = AlphaShareTable[u * 256 + a];
            // The loop starts at u = 1 because this divides by u. For u = 128 and a = 64 it gives
            // 127, so 127 or 126 is accepted.
            int exact = 255 * a / u;
            ASSERT_TRUE(entry == exact || entry == exact - 1) << u << " " << a << ": " << entry;
        }
}

TEST_F(BlendTest, TablesAreLabelledBlocks)
{
    struct Case {
        const uint8_t* Table;
        const char* Label;
        uint32_t Size;
    } cases[] = {
        {AlphaUnionTable, "yabeta", 65536}, {AlphaShareTable, "yabeta", 65536}, {AlphaSumTable, "alphasum", 512},
        {Div255Table, "div255", 65536},     {Div100Table, "div100", 32768},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (int32_t i = 0; i < LabelTableCount; i++) {
            // Matched by address, not by label, because two tables share the label "yabeta". The
            // table pointer lies LABEL_HEADER_BYTES behind the start of its block.
            if (LabelTable[i].Block + LABEL_HEADER_BYTES != c.Table) continue;
            found = true;
            EXPECT_STREQ(LabelTable[i].Label, c.Label);
            EXPECT_EQ(LabelTable[i].Size, c.Size) << c.Label;
        }
        EXPECT_TRUE(found) << c.Label;
    }
    BlendTablesFree();
    EXPECT_EQ(LabelTableCount, 0);
    EXPECT_EQ(AlphaUnionTable, nullptr);
    EXPECT_EQ(Div100Table, nullptr);
}

TEST_F(BlendTest, FailedTablesStayNullAndAreReported)
{
    // Let the heap fail after each possible number of successes during the build.
    for (int32_t allowed = 0; allowed <= 12; allowed++) {
        // Each round starts without tables, as a build would otherwise skip those left from the
        // round before.
        BlendTablesFree();
        LabelFailAfter = allowed;
        int rc = BlendTablesBuild();
        LabelFailAfter = -1;
        // The expected result comes from the pointers themselves, so the test need not know how
        // many allocations each table takes.
        bool missing = !AlphaUnionTable || !AlphaShareTable || !AlphaSumTable || !Div255Table || !Div100Table;
        EXPECT_EQ(rc, missing ? 1 : 0) << allowed;
        if (allowed == 0) EXPECT_EQ(AlphaUnionTable, nullptr);
        // A second build fills in only what is missing.
        EXPECT_EQ(BlendTablesBuild(), 0) << allowed;
        EXPECT_EQ(AlphaSumTable[300], 255) << allowed;
        EXPECT_EQ(AlphaUnionTable[128 * 256 + 128], 191) << allowed;
    }
}

TEST_F(BlendTest, BlendFunctionsOnQuotedValues)
{
    // Worked values: Divide(50, 200) is 50 * 255 / 200 = 63.75, cut to 63, and Divide(200, 50)
    // would be 1020 and is held at 255. A zero divisor gives 255, except that 0 over 0 is 0.
    // Burn(77, 200) is 77 + 200 - 255 = 22, and Burn(10, 10) stops at 0. Express(50, 200) is 50 +
    // 50 * 200 / 255 = 89.
    struct Case {
        const char* Name;
        int (*Fn)(int, int);
        int X, Y, Expected;
    } cases[] = {
        {"Divide", BlendDivide, 100, 0, 255},   {"Divide", BlendDivide, 0, 0, 0},
        {"Divide", BlendDivide, 200, 200, 254}, {"Divide", BlendDivide, 255, 255, 255},
        {"Divide", BlendDivide, 50, 200, 63},   {"Divide", BlendDivide, 200, 50, 255},
        {"Dodge", BlendDodge, 0, 200, 0},       {"Dodge", BlendDodge, 100, 200, 255},
        {"Dodge", BlendDodge, 77, 0, 77},       {"Dodge", BlendDodge, 1, 100, 101},
        {"Burn", BlendBurn, 77, 255, 77},       {"Burn", BlendBurn, 77, 200, 22},
        {"Burn", BlendBurn, 10, 10, 0},         {"Express", BlendExpress, 200, 255, 255},
        {"Express", BlendExpress, 50, 200, 89}, {"Express", BlendExpress, 0, 255, 0},
        {"Exclude", BlendExclude, 128, 128, 126}, {"Exclude", BlendExclude, 255, 0, 255},
        {"Exclude", BlendExclude, 0, 0, 0},     {"Exclude", BlendExclude, 200, 50, 171},
        {"Exclude", BlendExclude, 127, 128, 127}, {"Exclude", BlendExclude, 255, 255, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Fn(c.X, c.Y), c.Expected) << c.Name << "(" << c.X << ", " << c.Y << ")";
}

TEST_F(BlendTest, DivideOfEqualValuesComesOutOneLow)
{
    // The exact quotient would be 255 throughout, but only 255 over itself reaches it, so that
    // case is checked apart.
    for (int x = 1; x < 255; x++) EXPECT_EQ(BlendDivide(x, x), 254) << x;
    EXPECT_EQ(BlendDivide(255, 255), 255);
    for (int x = 1; x < 256; x++) EXPECT_EQ(BlendDivide(x, 0), 255) << x;
}

TEST_F(BlendTest, DodgeIsSaturatingSumExceptForBlack)
{
    // Samples in steps of 5 and 7. Black stays 0 whatever y is, where a plain sum would give y.
    for (int x = 0; x < 256; x += 5)
        for (int y = 1; y < 256; y += 7) EXPECT_EQ(BlendDodge(x, y), x == 0 ? 0 : (x + y > 255 ? 255 : x + y)) << x << " " << y;
}

TEST_F(BlendTest, MapRangeLinearMatchesIntegerFormula)
{
    EXPECT_EQ(MapRangeLinear(0, 0, 255, 64, 192), 64);
    EXPECT_EQ(MapRangeLinear(255, 0, 255, 64, 192), 192);
    EXPECT_EQ(MapRangeLinear(128, 0, 255, 64, 192), 128);
    for (int v = 0; v < 256; v++) EXPECT_EQ(MapRangeLinear(v, 0, 255, 64, 192), 64 + 128 * v / 255) << v;
    // An empty source range does not divide by zero.
    EXPECT_EQ(MapRangeLinear(3, 5, 5, 0, 10), -20);
}

TEST_F(BlendTest, PixelLumaWeightsTheFirstThreeBytes)
{
    // The three single-byte results add up to 254 while white gives 255, so fractions are dropped
    // after the weighted sum and not per byte. The fourth byte has no effect, whether 255 or 99.
    struct Case {
        uint8_t Bytes[4];
        int Luma;
    } cases[] = {
        {{255, 0, 0, 0}, 76},   {{0, 255, 0, 0}, 150},   {{0, 0, 255, 0}, 28},
        {{255, 255, 255, 0}, 255}, {{0, 0, 0, 255}, 0}, {{10, 20, 30, 99}, 18},
    };
    for (const Case& c : cases) {
        uint32_t word;
        // Copying the bytes keeps their order in memory, so the first byte of the case is the
        // first byte of the pixel.
        memcpy(&word, c.Bytes, 4);
        EXPECT_EQ(PixelLuma(word), c.Luma) << (int)c.Bytes[0] << " " << (int)c.Bytes[1] << " " << (int)c.Bytes[2];
    }
}

TEST_F(BlendTest, GeneratorFirstDrawsAfterSeedingWithOne)
{
    RandomSeed(1);
    const int32_t draws[] = {41, 18467, 6334};
    for (int32_t d : draws) EXPECT_EQ(RandomNext(), d);
    RandomSeed(1);
    // These are the same draws scaled down to a byte: 18467 * 255 / 32767 = 143.7 gives 143, and
    // 6334 gives 49.
    const int bytes[] = {0, 143, 49, 206, 149, 122};
    for (int b : bytes) EXPECT_EQ(RandomByte(), b);
    // The generator is shared: RandomByte advances the same state.
    RandomSeed(1);
    // Uses up the first draw, 41, so RandomNext continues with the second.
    RandomByte();
    EXPECT_EQ(RandomNext(), 18467);
}
