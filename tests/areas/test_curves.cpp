// The curve modes and the spline: Poly-arc arcs against a uniform cubic B-spline and Spline
// curves against a not-a-knot cubic spline (both from scipy), the cases of the two
// generators, per-frame series and positions, quadratic flattening and the 1-bit rasteriser.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "areas/pointlists.h"
#include "areas/spline.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "tests/areas/areatest.h"

namespace {

class CurveTest : public AreaTest {};

bool HaveScipy(void)
{
    return HaveTool("/usr/bin/python3") && RunCommand("/usr/bin/python3 -c 'import scipy; print(1)' 2>&1") == "1\n";
}

// Runs a python program given the numbers it reads from stdin; the numbers it prints.
std::vector<double> Python(const std::string& program, const std::vector<double>& input)
{
    std::string script = TempPath(".py"), data = TempPath(".txt");
    FILE* f = fopen(script.c_str(), "w");
    fputs(program.c_str(), f);
    fclose(f);
    f = fopen(data.c_str(), "w");
    for (double v : input) fprintf(f, "%.17g\n", v);
    fclose(f);
    std::string out = RunCommand("/usr/bin/python3 '" + script + "' < '" + data + "'");
    remove(script.c_str());
    remove(data.c_str());
    std::vector<double> values;
    std::istringstream in(out);
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

struct Pt {
    int32_t X, Y, Flag;
};

void Controls(const std::vector<Pt>& points)
{
    ImageControlPoints.Count = 0;
    for (const Pt& p : points) AddImageControlPoint(p.X, p.Y, p.Flag);
}

}  // namespace

TEST_F(CurveTest, InterpolatingSplineEqualsScipysNotAKnotSpline)
{
    if (!HaveScipy()) GTEST_SKIP() << "no scipy";
    RandomSeed(3);
    const int32_t rounds = 6, m = 41;
    std::vector<double> input = {(double)rounds}, ours;
    for (int round = 0; round < rounds; round++) {
        int32_t n = 4 + round * 2;
        std::vector<double> T(n), Y(n), u;
        double t = RandomNext() % 10;
        for (int32_t i = 0; i < n; i++) {
            T[i] = t;
            t += 0.5 + RandomNext() % 200 / 20.0;
            Y[i] = RandomNext() % 2000 / 10.0 - 100;
        }
        for (int32_t k = 0; k < m; k++) u.push_back(T[0] + (T[n - 1] - T[0]) * k / (m - 1));
        std::vector<double> out(m);
        ASSERT_EQ(InterpolatingSpline(T.data(), Y.data(), n, u.data(), out.data(), m), 0);
        ours.insert(ours.end(), out.begin(), out.end());
        input.push_back(n), input.push_back(m);
        input.insert(input.end(), T.begin(), T.end());
        input.insert(input.end(), Y.begin(), Y.end());
        input.insert(input.end(), u.begin(), u.end());
    }
    std::vector<double> theirs = Python(
        "import sys\nfrom scipy.interpolate import CubicSpline\n"
        "v=[float(x) for x in sys.stdin.read().split()]\np=1\n"
        "for r in range(int(v[0])):\n"
        "  n=int(v[p]);m=int(v[p+1]);T=v[p+2:p+2+n];Y=v[p+2+n:p+2+2*n];u=v[p+2+2*n:p+2+2*n+m];p+=2+2*n+m\n"
        "  s=CubicSpline(T,Y,bc_type='not-a-knot')\n"
        "  print('\\n'.join('%.17g'%s(x) for x in u))\n",
        input);
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t k = 0; k < ours.size(); k++) EXPECT_NEAR(ours[k], theirs[k], 1e-7 * (1 + std::fabs(theirs[k]))) << k;
}

TEST_F(CurveTest, CubicDataIsReproducedWhateverTheCurvePointsHeld)
{
    // The slopes of exact cubic data come out exact, however many curve points are placed.
    const double T[6] = {0, 1, 2.5, 3, 5, 6};
    double Y[6], D[6];
    auto f = [](double x) { return 2 * x * x * x - 3 * x * x + x - 4; };
    auto df = [](double x) { return 6 * x * x - 6 * x + 1; };
    for (int i = 0; i < 6; i++) Y[i] = f(T[i]);
    for (int32_t placed = 0; placed <= 5; placed++) {
        CurvePoints.Count = 0;
        for (int32_t k = 0; k < placed; k++) AddControlPoint(k, k, 255);
        ASSERT_EQ(SplineSlopes(T, Y, D, 6), 0);
        for (int i = 0; i < 6; i++) EXPECT_NEAR(D[i], df(T[i]), 1e-9) << placed << " " << i;
    }
}

TEST_F(CurveTest, PolyArcArcsEqualScipysUniformBSpline)
{
    if (!HaveScipy()) GTEST_SKIP() << "no scipy";
    const int32_t arcs[3][6] = {{10, 20, 100, 5, 160, 90}, {-40, 300, 7, -2, 900, 33}, {0, 0, 0, 0, 50, 50}};
    std::vector<double> input;
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) input.push_back(t);   // the parameters the arc steps through
    std::vector<Pt> ours;
    for (const auto& a : arcs) {
        ImagePointList.Count = 0;
        PolyArcSegmentImage(a[0], a[1], a[2], a[3], a[4], a[5]);
        ASSERT_EQ(ImagePointList.Count, 40);
        for (int32_t k = 0; k < 40; k++) ours.push_back({ImagePointList.X[k], ImagePointList.Y[k], ImagePointList.Stroke[k]});
        for (int32_t v : a) input.push_back(v);
    }
    std::vector<double> theirs = Python(
        "import sys\nfrom scipy.interpolate import BSpline\n"
        "v=[float(x) for x in sys.stdin.read().split()]\nts=v[:20];a=v[20:]\n"
        "for i in range(0,len(a),6):\n"
        "  q=[(a[i],a[i+1]),(a[i],a[i+1]),(a[i+2],a[i+3]),(a[i+4],a[i+5]),(a[i+4],a[i+5])]\n"
        "  bx=BSpline(list(range(9)),[p[0] for p in q],3);by=BSpline(list(range(9)),[p[1] for p in q],3)\n"
        "  for j in (1,2):\n    for t in ts: print('%.17g %.17g'%(bx(2+j+t),by(2+j+t)))\n",
        input);
    ASSERT_EQ(theirs.size(), 2 * ours.size());
    for (size_t k = 0; k < ours.size(); k++) {
        double x = theirs[2 * k], y = theirs[2 * k + 1];
        // Truncated toward zero, except where scipy's value sits on a whole number.
        if (std::fabs(x - std::round(x)) > 1e-9) EXPECT_EQ(ours[k].X, (int32_t)x) << k;
        if (std::fabs(y - std::round(y)) > 1e-9) EXPECT_EQ(ours[k].Y, (int32_t)y) << k;
        EXPECT_NEAR(ours[k].X, x, 1.0) << k;
        EXPECT_NEAR(ours[k].Y, y, 1.0) << k;
        EXPECT_EQ(ours[k].Flag, 255);
    }
}

TEST_F(CurveTest, PolyArcCurves)
{
    // Fewer than three control points: the first point alone.
    Controls({{5, 5, 0}, {50, 9, 255}});
    PolyArcImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 1);
    EXPECT_EQ(ImagePointList.X[0], 5);
    // Three points: the first, one arc of 40 points, and the last.
    Controls({{0, 0, 0}, {40, 80, 255}, {80, 0, 255}});
    PolyArcImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 42);
    EXPECT_EQ(ImagePointList.Stroke[0], 0);
    EXPECT_EQ(ImagePointList.X[1], (5 * 0 + 40) / 6);
    EXPECT_EQ(ImagePointList.X[41], 80);
    // A closed shape of four flagged points: two arcs, back to the start.
    Controls({{0, 0, 0}, {40, 80, 255}, {80, 0, 255}, {40, -80, 255}});
    PolyArcImagePoints(1);
    ASSERT_EQ(ImagePointList.Count, 1 + 40 + 1 + 40 + 1);
    EXPECT_EQ(ImagePointList.X[41], 80);
    EXPECT_EQ(ImagePointList.X[82], 0);
    EXPECT_EQ(ImagePointList.Y[82], 0);
    // With the fourth point on the first, the general rule: one arc, then straight back.
    Controls({{0, 0, 0}, {40, 80, 255}, {80, 0, 255}, {0, 0, 255}});
    PolyArcImagePoints(1);
    ASSERT_EQ(ImagePointList.Count, 1 + 40 + 1 + 1);
    EXPECT_EQ(ImagePointList.X[42], 0);
    // A middle point with flag 0 makes the arc straight.
    Controls({{0, 0, 0}, {99, 99, 0}, {60, 0, 255}});
    PolyArcImagePoints(0);
    for (int32_t i = 1; i <= 40; i++) EXPECT_EQ(ImagePointList.Y[i], 0) << i;
    // The window variant reads the window control points into the window list.
    CurvePoints.Count = 0;
    AddControlPoint(0, 0, 0), AddControlPoint(10, 10, 255), AddControlPoint(20, 0, 255);
    PolyArcWindowPoints(0);
    EXPECT_EQ(ShapePoints.Count, 42);
}

TEST_F(CurveTest, SplineCurves)
{
    Controls({{7, 8, 0}});
    SplineImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 1);
    EXPECT_EQ(ImagePointList.X[0], 7);
    Controls({{0, 0, 0}, {30, 40, 255}});
    SplineImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 2);
    EXPECT_EQ(ImagePointList.X[1], 30);
    EXPECT_EQ(ImagePointList.Stroke[1], 255);
    // Closed, two points make a three-knot loop through both; the sample on the middle knot ends
    // the interval before it and may truncate one short.
    SplineImagePoints(1);
    ASSERT_EQ(ImagePointList.Count, 21);
    EXPECT_EQ(ImagePointList.X[0], 0);
    EXPECT_NEAR(ImagePointList.X[10], 30, 1);
    EXPECT_NEAR(ImagePointList.Y[10], 40, 1);
    EXPECT_EQ(ImagePointList.X[20], 0);
    // An open last piece of three points takes a fourth knot one unit after the third.
    Controls({{0, 0, 0}, {30, 40, 255}, {60, 0, 255}});
    SplineImagePoints(0);
    // A sample on a knot ends the interval before it: the value may truncate one short.
    ASSERT_EQ(ImagePointList.Count, 31);
    EXPECT_NEAR(ImagePointList.X[20], 60, 1);
    EXPECT_EQ(ImagePointList.X[30], 60);
    // A piece before the last is closed: it ends on its first point.
    Controls({{0, 0, 0}, {40, 0, 255}, {40, 40, 255}, {100, 100, 0}});
    SplineImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 31 + 1);
    EXPECT_EQ(ImagePointList.X[30], 0);
    EXPECT_EQ(ImagePointList.Y[30], 0);
    EXPECT_EQ(ImagePointList.Stroke[31], 0);
    // Coincident points advance the parameter by 1, never 0.
    Controls({{5, 5, 0}, {5, 5, 255}, {20, 5, 255}, {30, 9, 255}});
    SplineImagePoints(0);
    for (int32_t i = 0; i < ImagePointList.Count; i++) ASSERT_LE(std::abs(ImagePointList.X[i]), 40) << i;
    // No control points: the single point (0, 0) when the list exists.
    ImageControlPoints.Count = 0;
    SplineImagePoints(0);
    ASSERT_EQ(ImagePointList.Count, 1);
    EXPECT_EQ(ImagePointList.X[0], 0);
}

// Three knots take the parabola through them and two the line (numpy's polyfit of degree 2 and
// 1): every sample between the knots, not only the knots themselves.
TEST_F(CurveTest, ThreeKnotsTakeTheParabolaAndTwoTheLine)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "no python";
    const struct {
        std::vector<double> T, Y;
    } cases[] = {{{0, 10, 20}, {100, 200, 150}}, {{0, 3, 20}, {5, -40, 60}}, {{0, 50, 100}, {0, 30, 0}}, {{2, 6}, {10, 30}}};
    for (const auto& c : cases) {
        const int32_t n = (int32_t)c.T.size();
        std::vector<double> u;
        for (double x = c.T[0]; x <= c.T[n - 1]; x += 0.25) u.push_back(x);
        std::vector<double> out(u.size(), 0.0);
        ASSERT_EQ(InterpolatingSpline(c.T.data(), c.Y.data(), n, u.data(), out.data(), (int32_t)u.size()), 0);
        std::vector<double> input = {(double)n};
        input.insert(input.end(), c.T.begin(), c.T.end());
        input.insert(input.end(), c.Y.begin(), c.Y.end());
        input.insert(input.end(), u.begin(), u.end());
        std::vector<double> want = Python("import sys, numpy as np\n"
                                          "v=[float(x) for x in sys.stdin.read().split()]\n"
                                          "n=int(v[0]);T=v[1:1+n];Y=v[1+n:1+2*n];u=v[1+2*n:]\n"
                                          "p=np.polyfit(T,Y,n-1)\n"
                                          "print(' '.join('%.12g'%np.polyval(p,x) for x in u))\n",
                                          input);
        ASSERT_EQ(want.size(), u.size());
        for (size_t k = 0; k < u.size(); k++) EXPECT_NEAR(out[k], want[k], 1e-6) << "n " << n << " u " << u[k];
    }
}

// A closed Spline of two points runs out and back along their segment; a three-point one stays
// near its points. No sample leaves the reach of the parabola through the knots.
TEST_F(CurveTest, ShortSplineCurvesStayNearTheirPoints)
{
    Controls({{0, 0, 0}, {300, 400, 255}});
    SplineImagePoints(1);
    ASSERT_EQ(ImagePointList.Count, 21);
    for (int32_t i = 0; i < ImagePointList.Count; i++) {
        const int32_t x = ImagePointList.X[i], y = ImagePointList.Y[i];
        EXPECT_TRUE(x >= 0 && x <= 300 && y >= 0 && y <= 400) << i << ": " << x << ", " << y;
        EXPECT_NEAR(y * 3, x * 4, 8) << i;   // on the segment, up to the truncation
    }
    // Open, a last piece of three points takes a repeated fourth knot; closed, the three make a
    // four-knot loop. The parabola through three of them keeps within twice their box.
    Controls({{100, 100, 0}, {200, 100, 255}, {150, 180, 255}});
    for (int16_t closed : {0, 1}) {
        SplineImagePoints(closed);
        ASSERT_GT(ImagePointList.Count, 20) << closed;
        for (int32_t i = 0; i < ImagePointList.Count; i++) {
            EXPECT_TRUE(ImagePointList.X[i] >= 50 && ImagePointList.X[i] <= 250) << closed << " " << i;
            EXPECT_TRUE(ImagePointList.Y[i] >= 20 && ImagePointList.Y[i] <= 260) << closed << " " << i;
        }
    }
}

TEST_F(CurveTest, PerFrameSeries)
{
    const int32_t oneFrame[1] = {3}, oneValue[1] = {500};
    int32_t out[10];
    ASSERT_EQ(SplineTimeSeries(1, oneFrame, oneValue, 0, 9, 0, 100, out, 1), 0);
    for (int32_t v : out) EXPECT_EQ(v, 500);   // one key holds, unclamped
    const int32_t twoFrames[2] = {2, 6}, twoValues[2] = {10, 30};
    ASSERT_EQ(SplineTimeSeries(2, twoFrames, twoValues, 0, 9, 0, 35, out, 1), 0);
    const int32_t line[10] = {0, 5, 10, 15, 20, 25, 30, 35, 35, 35};
    for (int k = 0; k < 10; k++) EXPECT_EQ(out[k], line[k]) << k;
    EXPECT_EQ(SplineTimeSeries(0, twoFrames, twoValues, 0, 9, 0, 35, out, 1), 1);
    // Keys from frame 2 on and ending early: evaluated inside, the end values held outside.
    const int32_t frames[4] = {2, 4, 5, 7}, values[4] = {40, 80, 60, 20};
    int32_t series[12];
    ASSERT_EQ(SplineTimeSeries(4, frames, values, 0, 11, 0, 255, series, 1), 0);
    EXPECT_EQ(series[0], 40);
    EXPECT_EQ(series[2], 40);
    EXPECT_EQ(series[4], 80);
    EXPECT_EQ(series[5], 60);
    EXPECT_EQ(series[7], 20);
    EXPECT_EQ(series[11], 20);
    EXPECT_GT(series[3], 40);
    // Keys at the first and last frames evaluate every frame and pass through the keys.
    const int32_t full[4] = {0, 3, 6, 11};
    ASSERT_EQ(SplineTimeSeries(4, full, values, 0, 11, -1000, 1000, series, 1), 0);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(series[full[i]], values[i], 1) << i;
    // Repeated key frames cannot divide by zero.
    const int32_t repeated[4] = {0, 3, 3, 11};
    ASSERT_EQ(SplineTimeSeries(4, repeated, values, 0, 11, 0, 255, series, 1), 0);
}

TEST_F(CurveTest, PositionsOnTheSpline)
{
    const int32_t frames[4] = {0, 10, 20, 30}, xs[4] = {0, 100, 200, 300}, ys[4] = {50, 50, 50, 50};
    AreaPoint p = SplinePositionAt(4, frames, xs, ys, 15);
    EXPECT_EQ(p.X, 150);
    EXPECT_EQ(p.Y, 50);
    EXPECT_EQ(p.Flag, 0);
    p = SplinePositionAt(0, frames, xs, ys, 15);
    EXPECT_EQ(p.X, 0);
    p = SplinePositionAt(4, frames, xs, ys, 99);   // beyond the keys: the last key
    EXPECT_EQ(p.X, 300);
}

TEST_F(CurveTest, QuadraticFlattening)
{
    auto fx = [](int32_t v) { return (FixedPoint)(v * 65536); };
    int32_t out[2 * 257];
    QuadSegment small = {fx(0), fx(0), fx(1), fx(0), fx(2), fx(0)};
    EXPECT_EQ(FlattenQuadratic(out, &small, -1, 0), 2);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(out[3], 0);
    QuadSegment bent = {fx(0), fx(0), fx(500), fx(900), fx(1000), fx(0)};
    EXPECT_EQ(FlattenQuadratic(out, &bent, -1, 0), 128);
    QuadSegment large = {fx(0), fx(0), fx(500), fx(9000), fx(1000), fx(0)};
    int32_t n = FlattenQuadratic(out, &large, -1, 0);
    EXPECT_EQ(n, 256);
    EXPECT_EQ(out[2 * (n - 1)], 1000);
    EXPECT_EQ(out[2 * (n - 1) + 1], 0);
    EXPECT_EQ(out[2 * (n / 2 - 1) + 1], 4500);   // the middle of the curve
    for (int32_t k = 1; k < n; k++) EXPECT_GE(out[2 * k], out[2 * (k - 1)]) << k;
    EXPECT_EQ(FixedToLong(LongToFixed(-123456)), -123456);
}

TEST_F(CurveTest, RasterisedPolygons)
{
    // A triangle on a horizontal base; 16 x 10 bits, 2 bytes a row.
    const PolyPoint tri[4] = {{2, 8}, {13, 8}, {7, 1}, {2, 8}};
    const int32_t counts[1] = {4};
    uint8_t bits[20];
    ShapePoints.Count = 0;
    ASSERT_EQ(RasterisePolygons(bits, tri, counts, 1, 16, 10, 2, 100, 200), 0);
    auto bit = [&](int32_t x, int32_t y) { return (bits[y * 2 + x / 8] >> (7 - x % 8)) & 1; };
    for (int32_t x = 2; x <= 13; x++) EXPECT_EQ(bit(x, 8), 1) << x;   // the base row once
    EXPECT_EQ(bit(7, 1), 1);
    EXPECT_EQ(bit(7, 5), 1);
    EXPECT_EQ(bit(1, 5), 0);
    EXPECT_EQ(bit(7, 9), 0);
    ASSERT_EQ(ShapePoints.Count, 4);
    EXPECT_EQ(ShapePoints.X[0], 102);
    EXPECT_EQ(ShapePoints.Y[0], 208);
    EXPECT_EQ(ShapePoints.Stroke[0], 0);
    // An edge left of the bitmap toggles column 0: its rows fill to the right.
    const PolyPoint left[2] = {{-5, 0}, {-5, 6}};
    const int32_t two[1] = {2};
    ASSERT_EQ(RasterisePolygons(bits, left, two, 1, 16, 10, 2, 0, 0), 0);
    EXPECT_EQ(bit(0, 3), 1);
    EXPECT_EQ(bit(15, 3), 1);
    EXPECT_EQ(bit(0, 7), 0);
    // No row table: the bitmap is cleared and the window list left as it was.
    MemFailAfter = 0;
    int32_t before = ShapePoints.Count;
    EXPECT_EQ(RasterisePolygons(bits, tri, counts, 1, 16, 10, 2, 0, 0), 1);
    MemFailAfter = -1;
    EXPECT_EQ(ShapePoints.Count, before);
    for (uint8_t b : bits) EXPECT_EQ(b, 0);
}
