// The curve windows' edits: the button commands on profiles (201 points) and colour map
// curves (256 entries), the mouse mapping of the drawing area and the stroke segments.
#include <gtest/gtest.h>

#include <vector>

#include "opframework/curveedit.h"

namespace {

// Ramp(256) is the identity curve 0..255, the straight line that the raising and sharpening tests
// start from.
std::vector<int16_t> Ramp(int32_t count, int32_t scale = 1)
{
    std::vector<int16_t> c((size_t)count);
    for (int32_t i = 0; i < count; i++) c[(size_t)i] = (int16_t)(i * scale % 256);
    return c;
}

// An uneven but repeatable curve within 0..220. Neighbouring points differ, so a shift by one
// place too many or too few is noticed.
std::vector<int16_t> Wave(int32_t count)
{
    std::vector<int16_t> c((size_t)count);
    for (int32_t i = 0; i < count; i++) c[(size_t)i] = (int16_t)((i * 37) % 101 + (i % 7) * 20);
    return c;
}

// One rotation is four places, and the points pushed off one end come back at the other: the old
// 0..3 land on count - 4..count - 1. Both curve lengths are tried.
TEST(CurveEdit, RotationsWrapAndUndoEachOther)
{
    for (int32_t count : {201, 256}) {
        std::vector<int16_t> c = Wave(count), before = c;
        CurveRotateLeft(c.data(), count);
        EXPECT_EQ(c[0], before[4]);
        EXPECT_EQ(c[(size_t)count - 5], before[(size_t)count - 1]);
        EXPECT_EQ(c[(size_t)count - 4], before[0]);
        EXPECT_EQ(c[(size_t)count - 1], before[3]);
        CurveRotateRight(c.data(), count);
        EXPECT_EQ(c, before) << count;
        CurveRotateRight(c.data(), count);
        EXPECT_EQ(c[4], before[0]);
        EXPECT_EQ(c[0], before[(size_t)count - 4]);
    }
}

// One step is 5, held at the limit passed in. Three raises take 239 to 254 and 240 to 255, and the
// points above stop there. Lowering 100 gives 95, held at 98; lowering 3 gives -2, held at 0.
TEST(CurveEdit, RaiseAndLowerHoldTheRange)
{
    std::vector<int16_t> c = Ramp(256);
    for (int k = 0; k < 3; k++) CurveRaise(c.data(), 256, 255);
    for (int32_t v = 240; v < 256; v++) EXPECT_EQ(c[(size_t)v], 255) << v;
    EXPECT_EQ(c[239], 254);
    EXPECT_EQ(c[0], 15);
    std::vector<int16_t> top(201, 100), same = top;
    CurveRaise(top.data(), 201, 100);   // a profile already at hi stays
    EXPECT_EQ(top, same);
    CurveLower(top.data(), 201, 98);
    EXPECT_EQ(top[0], 98);
    std::vector<int16_t> hue(201, 3);
    CurveLower(hue.data(), 201, 0);
    EXPECT_EQ(hue[200], 0);
}

// On a straight line a point equals the mean of a window centred on it, so neither edit may move
// it. A one-sided window near the ends would show: index 1 over 0..11 has mean 5, and 1 + (1 - 5)
// / 4 = 0.
TEST(CurveEdit, SharpenAndSmoothLeaveStraightLinesAndEnds)
{
    std::vector<int16_t> identity = Ramp(256), c = identity;
    CurveSharpen(c.data(), 256, 0, 255);
    EXPECT_EQ(c, identity);
    CurveSmooth(c.data(), 256);
    EXPECT_EQ(c, identity);
    std::vector<int16_t> flat(201, 77), f = flat;
    CurveSharpen(f.data(), 201, 0, 255);
    CurveSmooth(f.data(), 201);
    EXPECT_EQ(f, flat);
}

TEST(CurveEdit, SharpenAndSmoothOnAStep)
{
    // Points 0..99 at 0, 100..200 at 100.
    std::vector<int16_t> c(201, 0);
    for (int i = 100; i < 201; i++) c[(size_t)i] = 100;
    std::vector<int16_t> s = c;
    CurveSharpen(s.data(), 201, 0, 100);
    // Index 99: 10 hundreds in its window, mean 1000 / 21 = 47, 0 + (0 - 47) / 4 = -11 -> 0.
    // Index 100: 11 hundreds, mean 52, 100 + (100 - 52) / 4 = 112 -> 100. Index 95: mean 28, -7.
    EXPECT_EQ(s[99], 0);
    EXPECT_EQ(s[100], 100);
    std::vector<int16_t> wide = c;
    // Wider limits let through the raw results that 0..100 held back. Index 95 has six hundreds in
    // its window 85..105, hence the mean 600 / 21 = 28.
    CurveSharpen(wide.data(), 201, -50, 150);
    EXPECT_EQ(wide[99], -11);
    EXPECT_EQ(wide[100], 112);
    EXPECT_EQ(wide[95], -7);
    EXPECT_EQ(wide[0], 0);      // the ends stay
    EXPECT_EQ(wide[200], 100);
    std::vector<int16_t> m = c;
    // Both neighbours must be the old values: with the already smoothed 25 before it, index 100
    // would become (25 + 200 + 100) / 4 = 81.
    CurveSmooth(m.data(), 201);
    EXPECT_EQ(m[99], 25);    // (0 + 0 + 100) / 4
    EXPECT_EQ(m[100], 75);   // (0 + 200 + 100) / 4
    EXPECT_EQ(m[101], 100);
}

// Point 200 - i takes the value of point i, so 200 gets the first value and 100, its own mirror,
// stays.
TEST(CurveEdit, SymmetryMirrorsTheLowerHalf)
{
    std::vector<int16_t> c = Wave(201), before = c;
    CurveSymmetry(c.data(), 201);
    for (int i = 0; i <= 100; i++) EXPECT_EQ(c[(size_t)i], before[(size_t)i]) << i;
    for (int i = 0; i <= 200; i++) EXPECT_EQ(c[(size_t)i], c[(size_t)(200 - i)]) << i;
}

// The index is (X - 42) * Last / 400 with the fraction dropped: X 242 and Last 255 give 127.
// Values fall from Hi as Y grows: Y 105 gives 255 - 100 * 255 / 200 = 255 - 127 = 128. Positions
// outside the area count as its nearest edge.
TEST(CurveEdit, MouseMapping)
{
    CurveArea a = {42, 5, 442, 205};   // 400 x 200
    struct Case {
        int32_t X, Last, Index;
    } columns[] = {
        {42, 200, 0}, {41, 200, 0}, {442, 200, 200}, {600, 200, 200}, {242, 200, 100}, {43, 200, 0}, {44, 200, 1},
        {42, 255, 0}, {442, 255, 255}, {242, 255, 127}, {500, 255, 255},
    };
    for (const Case& c : columns) EXPECT_EQ(CurveIndexAt(a, c.X, c.Last), c.Index) << c.X << " " << c.Last;
    struct Row {
        int32_t Y, Lo, Hi, Value;
    } rows[] = {
        {5, 0, 255, 255}, {205, 0, 255, 0}, {105, 0, 255, 128}, {0, 0, 255, 255}, {300, 0, 255, 0},
        {105, 0, 360, 180}, {6, 0, 100, 100}, {7, 0, 100, 99},
    };
    for (const Row& r : rows) EXPECT_EQ(CurveValueAt(a, r.Y, r.Lo, r.Hi), r.Value) << r.Y << " " << r.Hi;
}

// The stroke carries its last point from call to call: CURVE_DOWN sets a single point, and the
// next call draws a line from there. first and last give the changed range, both ends included.
TEST(CurveEdit, StrokeFillsStraightSegments)
{
    std::vector<int16_t> c(201, 50);
    CurveStroke s = {};
    int32_t first, last;
    CurveStrokeTo(c.data(), &s, 10, 0, CURVE_DOWN, &first, &last);
    EXPECT_EQ(c[10], 0);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 10);
    CurveStrokeTo(c.data(), &s, 20, 100, CURVE_MOVE, &first, &last);
    for (int k = 10; k <= 20; k++) EXPECT_EQ(c[(size_t)k], (k - 10) * 10) << k;
    EXPECT_EQ(c[9], 50);
    EXPECT_EQ(c[21], 50);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 20);
}

// A rise of 190 over 60 indices leaves fractions, so both directions must be worked out from the
// same end. Index 31 is 10 + 190 / 60 = 13 from the left, but 200 - 59 * 190 / 60 = 14 from the
// right.
TEST(CurveEdit, StrokeRightToLeftEqualsLeftToRight)
{
    std::vector<int16_t> a(256, 7), b(256, 7);
    CurveStroke s = {};
    int32_t first, last;
    CurveStrokeTo(a.data(), &s, 30, 10, CURVE_DOWN, &first, &last);
    CurveStrokeTo(a.data(), &s, 90, 200, CURVE_UP, &first, &last);
    CurveStrokeTo(b.data(), &s, 90, 200, CURVE_DOWN, &first, &last);
    CurveStrokeTo(b.data(), &s, 30, 10, CURVE_UP, &first, &last);
    EXPECT_EQ(a, b);
    // This stroke ran from 90 down to 30, yet the range comes back in rising order.
    EXPECT_EQ(first, 30);
    EXPECT_EQ(last, 90);
}

// A segment without width has no slope to divide by. The value held in the stroke is written and
// the new one held instead, so values arrive one call late: 60 is stored when 90 comes in, and the
// closing 120 does not reach the curve.
TEST(CurveEdit, StrokeWithinOneIndexTakesThePreviousValue)
{
    std::vector<int16_t> c(256, 0);
    CurveStroke s = {};
    int32_t first, last;
    CurveStrokeTo(c.data(), &s, 40, 10, CURVE_DOWN, &first, &last);
    EXPECT_EQ(c[40], 10);
    CurveStrokeTo(c.data(), &s, 40, 60, CURVE_MOVE, &first, &last);
    EXPECT_EQ(c[40], 10);
    CurveStrokeTo(c.data(), &s, 40, 90, CURVE_MOVE, &first, &last);
    EXPECT_EQ(c[40], 60);
    CurveStrokeTo(c.data(), &s, 40, 120, CURVE_UP, &first, &last);
    EXPECT_EQ(c[40], 90);
}

}  // namespace
