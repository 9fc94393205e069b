// Tests of the clamps, divisor guards, coordinate scaling and the shared random generator,
// including the edges where the obvious formula would overflow or divide by zero.
#include "core/numeric.h"

#include <cmath>
#include <vector>

#include "tests/coreutil.h"

class NumericTest : public CoreTest {};

TEST_F(NumericTest, ClampsLimitToTheirRanges)
{
    // 101 and 256 sit at the edges: Clamp0To100 cuts 101 to 100, while Clamp0To256 still lets 256
    // through, one more than a byte holds.
    struct Case {
        int32_t V;
        int32_t NonNegative;
        int32_t To100;
        int32_t To256;
    } cases[] = {
        {-5, 0, 0, 0}, {0, 0, 0, 0}, {50, 50, 50, 50}, {101, 101, 100, 101}, {255, 255, 100, 255},
        {256, 256, 100, 256}, {300, 300, 100, 256}, {INT32_MIN, 0, 0, 0}, {INT32_MAX, INT32_MAX, 100, 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampNonNegative(c.V), c.NonNegative) << c.V;
        EXPECT_EQ(Clamp0To100(c.V), c.To100) << c.V;
        EXPECT_EQ(Clamp0To256(c.V), c.To256) << c.V;
    }
}

TEST_F(NumericTest, RangeFunctionsTreatOutsideValuesEachTheirOwnWay)
{
    // With lo above hi every value is outside, and the results depend on the low bound being
    // tested first. For 3 in 5..2, 3 is below 5, so the clamp gives 5 and the wrap gives the other
    // end, 2. For 7 only the high test applies, so the clamp gives 2 and the wrap 5.
    struct Case {
        int32_t V, Lo, Hi;
        int32_t Clamp, Low, Wrap;
    } cases[] = {
        {5, 0, 10, 5, 5, 5},
        {-1, 0, 10, 0, 0, 10},
        {11, 0, 10, 10, 0, 0},
        {300, 0, 255, 255, 0, 0},
        {-1, 0, 255, 0, 0, 255},
        {0, 0, 255, 0, 0, 0},
        {255, 0, 255, 255, 255, 255},
        {3, 5, 2, 5, 5, 2},    // lo above hi
        {7, 5, 2, 2, 5, 5},
        {5, 5, 2, 2, 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampInt(c.V, c.Lo, c.Hi), c.Clamp) << c.V << " " << c.Lo << ".." << c.Hi;
        EXPECT_EQ(LowIfOutside(c.V, c.Lo, c.Hi), c.Low) << c.V << " " << c.Lo << ".." << c.Hi;
        EXPECT_EQ(WrapAround(c.V, c.Lo, c.Hi), c.Wrap) << c.V << " " << c.Lo << ".." << c.Hi;
    }
}

TEST_F(NumericTest, SmallIntegerHelpers)
{
    // INT32_MIN has no positive counterpart in 32 bits, so its absolute value is held at
    // INT32_MAX. 46341 squared is 2147488281, which less 2^32 is -2147479015. Zero counts as
    // positive for the sign. NonZeroDivisor replaces only 0 and keeps -7, while AtLeastOne raises
    // everything below 1.
    struct Case {
        int32_t V;
        int32_t Abs, Sign, Square, Divisor, AtLeast1;
    } cases[] = {
        {0, 0, 1, 0, 1, 1},
        {-7, 7, -1, 49, -7, 1},
        {3, 3, 1, 9, 3, 3},
        {65536, 65536, 1, 0, 65536, 65536},                      // square wraps like 32-bit hardware
        {46341, 46341, 1, -2147479015, 46341, 46341},
        {INT32_MIN, INT32_MAX, -1, 0, INT32_MIN, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbsInt(c.V), c.Abs) << c.V;
        EXPECT_EQ(SignOf(c.V), c.Sign) << c.V;
        EXPECT_EQ(SquareInt(c.V), c.Square) << c.V;
        EXPECT_EQ(NonZeroDivisor(c.V), c.Divisor) << c.V;
        EXPECT_EQ(AtLeastOne(c.V), c.AtLeast1) << c.V;
    }
    EXPECT_EQ(MaxInt(-3, 2), 2);
    EXPECT_EQ(MinInt(-3, 2), -3);
}

TEST_F(NumericTest, WithinTenIncludesTenAndNeverOverflows)
{
    // The last pair lies 2^32 - 1 apart. A 32-bit subtraction would wrap that to 1 or -1 and call
    // the values close.
    struct Case {
        int32_t A, B, Within;
    } cases[] = {{0, 10, 1}, {10, 0, 1}, {0, 11, 0}, {-5, 5, 1}, {-6, 5, 0}, {INT32_MIN, INT32_MAX, 0}};
    for (const Case& c : cases) EXPECT_EQ(WithinTen(c.A, c.B), c.Within) << c.A << " " << c.B;
}

TEST_F(NumericTest, IntSqrtRoundsToNearest)
{
    // The root of 20 is about 4.47 and gives 4, that of 21 about 4.58 and gives 5. Negative input
    // gives 0.
    struct Case {
        int32_t V, Root;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {15, 4}, {16, 4}, {20, 4}, {21, 5}, {INT32_MAX, 46341}, {-4, 0}};
    for (const Case& c : cases) EXPECT_EQ(IntSqrt(c.V), c.Root) << c.V;
}

TEST_F(NumericTest, ScalePercentWorksOnSixteenBitValues)
{
    // The quotient is cut toward zero, so -7 at 50 percent is -3. The result wraps to 16 bits:
    // 30000 at 200 percent is 60000, stored as 60000 - 65536 = -5536. The product itself needs
    // more than 16 bits, as 32767 * 100 shows.
    struct Case {
        int16_t Value, Percent, Result;
    } cases[] = {
        {200, 100, 200}, {200, 50, 100}, {-7, 50, -3}, {100, -50, -50}, {30000, 200, -5536}, {32767, 100, 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(ScalePercent(c.Value, c.Percent), c.Result) << c.Value << " " << c.Percent;
}

TEST_F(NumericTest, CoordinatesMapBetweenScales)
{
    // The expected values follow two rules. With A above B both sizes are reduced by one, so 50
    // scales to 50 * 10 / 100 = 5. With A below B the sizes are used as they are: 6 unscales to 6
    // * 10 / 20 = 3, where 6 * 9 / 19 would give 2. In the row 5, 1, 0 the reduced divisor is 0
    // and taken as 1, giving 5 * -1 / 1 = -5.
    struct Case {
        int32_t V, A, B;
        int32_t Scaled, Unscaled;
    } cases[] = {
        {50, 101, 11, 5, 500},
        {5, 101, 11, 0, 50},
        {3, 10, 20, 6, 1},
        {6, 10, 20, 12, 3},
        {7, 30, 30, 7, 7},
        {60000, 70000, 50000, 42856, 84000},   // products beyond 32 bits
        {40000, 70000, 50000, 28571, 56000},
        {60000, 50000, 70000, 84000, 42857},
        {5, 1, 0, -5, 0},                      // a zero divisor counts as 1
        {5, 0, 1, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleCoordinate(c.V, c.A, c.B), c.Scaled) << c.V << " " << c.A << " " << c.B;
        EXPECT_EQ(UnscaleCoordinate(c.V, c.A, c.B), c.Unscaled) << c.V << " " << c.A << " " << c.B;
    }
}

TEST_F(NumericTest, DoubleHelpersGuardZeroAndTinyValues)
{
    // The first two guards replace only zero, negative zero included, and leave -5 and 1e-8 alone.
    // AtLeastTinyDouble is a lower limit, so it lifts negative values to 1e-7 as well.
    struct Case {
        double D;
        double NonZero, Half, Tiny;
    } cases[] = {
        {0.0, 0.0001, 0.5, 1e-7},
        {-0.0, 0.0001, 0.5, 1e-7},
        {2.0, 2.0, 2.0, 2.0},
        {-5.0, -5.0, -5.0, 1e-7},
        {1e-8, 1e-8, 1e-8, 1e-7},
        {1e-7, 1e-7, 1e-7, 1e-7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NonZeroDouble(c.D), c.NonZero) << c.D;
        EXPECT_EQ(NonZeroDoubleHalf(c.D), c.Half) << c.D;
        EXPECT_EQ(AtLeastTinyDouble(c.D), c.Tiny) << c.D;
    }
    EXPECT_EQ(AbsDouble(-2.5), 2.5);
    EXPECT_EQ(AbsDouble(2.5), 2.5);
    EXPECT_TRUE(std::isnan(AbsDouble(NAN)));
    EXPECT_EQ(SquareDouble(-3.0), 9.0);
    EXPECT_EQ(Atan2Safe(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Atan2Safe(1.0, 0.0), M_PI / 2);
    EXPECT_DOUBLE_EQ(Atan2Safe(0.0, -1.0), M_PI);
}

TEST_F(NumericTest, GeneratorRepeatsTheClassicSequence)
{
    RandomReset();
    EXPECT_EQ(RandomNext(), 41);
    EXPECT_EQ(RandomNext(), 18467);
    EXPECT_EQ(RandomNext(), 6334);
    // Seed 1 starts the same sequence as RandomReset, so the next draw is 41 again.
    RandomSeed(1);
    EXPECT_EQ(RandomUnit(), 41 / 32767.0);
    RandomSeed(12345);
    int32_t first = RandomNext();
    RandomSeed(12345);
    EXPECT_EQ(RandomNext(), first);
    for (int i = 0; i < 100000; i++) {
        int32_t r = RandomNext();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST_F(NumericTest, SmoothedRandomAveragesTheNewestDraws)
{
    RandomReset();
    // Each call makes one new draw and puts it at the front of SmoothedHistory. The average is cut
    // before scaling: 41 / 10 is 4.
    EXPECT_EQ(SmoothedRandom(32767, 10), 4);      // 41 with nine zeros
    EXPECT_EQ(SmoothedRandom(32767, 1), 18467);
    // The average is 24801 / 2 = 12400, and 12400 * 100 / 32767 is cut to 37.
    EXPECT_EQ(SmoothedRandom(100, 2), 37);        // (6334 + 18467) / 2 * 100 / 32767
    EXPECT_EQ(SmoothedHistory[0], 6334);
    EXPECT_EQ(SmoothedHistory[2], 41);
}

TEST_F(NumericTest, SmoothedRandomMatchesAMovingAverageOfTheDraws)
{
    RandomReset();
    std::vector<int32_t> draws;
    for (int i = 0; i < 40; i++) draws.push_back(RandomNext());
    // Rewinds the generator so that SmoothedRandom makes the same 40 draws just collected.
    RandomReset();
    for (int i = 0; i < 40; i++) {
        int32_t n = i % 10 + 1;
        int32_t scale = i % 2 ? 1000000 : 255;  // large scales need 64-bit products
        int64_t sum = 0;
        // Places before the first draw count as zero but still count in n.
        for (int k = 0; k < n; k++) sum += i - k >= 0 ? draws[i - k] : 0;
        // The order of the divisions matters, since each one truncates. At i = 1, n is 2: (41 +
        // 18467) / 2 = 9254, and 9254 * 1000000 / 32767 gives 282418.
        int64_t expected = sum / n * scale / 32767;
        EXPECT_EQ(SmoothedRandom(scale, n), expected) << i;
    }
}

TEST_F(NumericTest, SmoothedRandomClampsItsCount)
{
    RandomReset();
    EXPECT_EQ(SmoothedRandom(32767, 0), 41);      // taken as 1
    // A count of 50 is taken as 10. The call before also stored its draw, so the sum holds two
    // draws and eight zeros: 18508 / 10 = 1850.
    EXPECT_EQ(SmoothedRandom(32767, 50), (41 + 18467) / 10);
}
