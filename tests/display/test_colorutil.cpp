// The drawing utilities' arithmetic as tables: mouse positions and packed pairs, the custom
// colours, the transparency ramp's segments, the histogram's bars, curves and markers, and
// the range markers of two pairs.
#include "display/colorutil.h"

#include <cstring>
#include <vector>

#include "display/displaysettings.h"
#include "display/palette.h"
#include "tests/testutil.h"

namespace {

class ColorUtilTest : public QvTest {};

bool SameSegment(const ProfileSegment& a, const ProfileSegment& b)
{
    // Direction counts: the same line drawn from its other end is a different segment.
    return a.X0 == b.X0 && a.Y0 == b.Y0 && a.X1 == b.X1 && a.Y1 == b.Y1 && a.Green == b.Green;
}

}  // namespace

TEST_F(ColorUtilTest, PositionsAndPackedPairs)
{
    // Param packs two signed 16-bit halves, x low and y high. 0xFFFEFFFF splits into 0xFFFF, which
    // is -1, and 0xFFFE, which is -2, so positions left of or above the origin keep their sign.
    struct Case {
        int64_t Param;
        int32_t X, Y;
    } cases[] = {
        {0xFFFEFFFF, -1, -2},
        {0x00050003, 3, 5},
        {0x7FFF8000, -32768, 32767},
        {0x1234567800020001LL, 1, 2},   // only the low 32 bits count
    };
    for (const Case& c : cases) {
        PointPair p = PointFromLParam(c.Param);
        EXPECT_EQ(p.X, c.X) << std::hex << c.Param;
        EXPECT_EQ(p.Y, c.Y) << std::hex << c.Param;
    }
}

TEST_F(ColorUtilTest, CustomColoursAndTheOperationsColour)
{
    // Entry 15 doubles as the operations' colour: setting it also sets the three OpColor values,
    // while setting entry 14 leaves them at 7.
    OpColorRed = OpColorGreen = OpColorBlue = 7;
    EXPECT_EQ(CustomColorSet(14, 1, 2, 3), 0);
    EXPECT_EQ(OpColorRed, 7);
    EXPECT_EQ(CustomColorSet(15, 10, 20, 30), 0);
    EXPECT_EQ(OpColorRed, 10);
    EXPECT_EQ(OpColorGreen, 20);
    EXPECT_EQ(OpColorBlue, 30);
    EXPECT_EQ(CustomColorSet(3, 0x1FF, 0x100, 0x0AB), 0);   // low bytes kept
    const uint8_t entry[4] = {0xFF, 0x00, 0xAB, 0};
    EXPECT_EQ(memcmp(CustomColorTable[3], entry, 4), 0);
    int32_t r = -1, g = -1, b = -1;
    EXPECT_EQ(CustomColorGet(14, &r, &g, &b), 0);
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({1, 2, 3}));
    // Only 0 to 15 are entries. Outside them both calls return 1, and the failed read leaves its
    // outputs alone, so r is still the 1 read from entry 14.
    EXPECT_EQ(CustomColorSet(16, 1, 1, 1), 1);
    EXPECT_EQ(CustomColorGet(-1, &r, &g, &b), 1);
    EXPECT_EQ(r, 1);
}

TEST_F(ColorUtilTest, TransparencyRampSegments)
{
    // Edge acts as the percentage of the width that is raised: 50 of the 100 columns from 2 to 102
    // gives 27 to 77. Level scales the height of 57, so 128 gives 57 * 128 / 255 = 28 and a top at
    // 58 - 28 = 30. Parts without length still come back, which keeps the count at five.
    struct Case {
        int32_t Right, Level, Edge, Grow;
        std::vector<ProfileSegment> Expected;
    } cases[] = {
        // x0 2, x1 right - 2, base 58; the top follows the level.
        {104, 255, 50, 0, {{2, 58, 27, 58, 0}, {27, 58, 27, 1, 0}, {27, 1, 77, 1, 0}, {77, 1, 77, 58, 0}, {77, 58, 102, 58, 0}}},
        {104, 128, 100, 0, {{2, 58, 2, 58, 0}, {2, 58, 2, 30, 0}, {2, 30, 102, 30, 0}, {102, 30, 102, 58, 0}, {102, 58, 102, 58, 0}}},
        {402, 255, 50, 1, {{2, 58, 101, 58, 0}, {103, 1, 299, 1, 0}, {301, 58, 400, 58, 0}, {101, 58, 103, 1, 1}, {299, 1, 301, 58, 1}}},
        {104, 0, 100, 50, {{2, 58, 2, 58, 0}, {2, 58, 27, 58, 0}, {27, 58, 77, 58, 0}, {77, 58, 102, 58, 0}, {102, 58, 102, 58, 0}}},
    };
    for (const Case& c : cases) {
        ProfileSegment out[PROFILE_SEGMENT_MAX];
        ASSERT_EQ(TransparencyProfileSegments(0, 0, c.Right, 60, c.Level, c.Edge, c.Grow, out), 5);
        for (int k = 0; k < 5; k++)
            EXPECT_TRUE(SameSegment(out[k], c.Expected[k])) << c.Right << " " << c.Level << " " << c.Grow << " " << k;
    }
}

TEST_F(ColorUtilTest, HistogramBarsCurvesAndMarkers)
{
    // The 256 values share the width X1 - 10. At 256 columns each value has its own; at 128 two
    // values share one, so value 0 spans 10 to 10, which is empty, and value 1 spans 10 to 11.
    struct Bar {
        int32_t X1, V, Left, Right;
    } bars[] = {{266, 0, 10, 11}, {266, 255, 265, 266}, {138, 0, 10, 10}, {138, 1, 10, 11}};
    for (const Bar& b : bars) {
        int32_t left = 0, right = 0;
        HistogramBarSpan(10, b.X1, b.V, &left, &right);
        EXPECT_EQ(left, b.Left) << b.X1 << " " << b.V;
        EXPECT_EQ(right, b.Right) << b.X1 << " " << b.V;
    }
    EXPECT_EQ(HistogramBarTop(0, 300, 150), 150);
    EXPECT_EQ(HistogramBarTop(0, 300, 300), 0);
    PointPair p = HistogramCurvePoint(0, 0, 255, 100, 128, 50);
    EXPECT_EQ(p.X, 128);
    EXPECT_EQ(p.Y, 50);
    // A marker at an end of the range, 0 or 255, is left out, as is one outside it, and two equal
    // values give a single marker.
    struct Marker {
        int32_t Low, High;
        std::vector<int32_t> Xs;
    } markers[] = {{0, 255, {}}, {10, 200, {10, 200}}, {50, 50, {50}}, {0, 128, {128}}, {-5, 300, {}}};
    for (const Marker& m : markers) {
        int32_t xs[2];
        int32_t n = HistogramMarkerXs(0, 255, m.Low, m.High, xs);
        EXPECT_EQ(std::vector<int32_t>(xs, xs + n), m.Xs) << m.Low << " " << m.High;
    }
}

TEST_F(ColorUtilTest, RangeMarkersOfTwoPairs)
{
    // Values start two columns in from the left, so 10 lands on 12 and 254 on 256. A low of 0 and
    // a high of 255 are ends and give no marker.
    struct Case {
        int32_t Low1, High1, Low2, High2;
        std::vector<int32_t> Xs;   // left 0, right 259: span 255
    } cases[] = {
        {0, 255, 0, 255, {}},                  // both pairs at their ends: nothing
        {10, 200, 0, 255, {12, 202}},
        {0, 255, 5, 100, {7, 102}},
        {300, 255, 0, 255, {}},                // out of range is not drawn
        {10, 10, 1, 254, {12, 3, 256}},        // a high equal to its low is drawn once
    };
    for (const Case& c : cases) {
        int32_t xs[RANGE_MARKER_MAX];
        int32_t n = RangeMarkerXs(0, 259, c.Low1, c.High1, c.Low2, c.High2, xs);
        EXPECT_EQ(std::vector<int32_t>(xs, xs + n), c.Xs) << c.Low1 << " " << c.High1 << " " << c.Low2 << " " << c.High2;
    }
}
