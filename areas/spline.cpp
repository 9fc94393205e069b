// The interpolating spline: slopes from a tridiagonal system with not-a-knot ends (a parabola
// through three knots), evaluated as cubic Hermite pieces; per-frame series for trends and
// positions at a frame.
#include "areas/spline.h"

#include <cmath>
#include <cstdlib>

#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "services/log.h"

// Turns keyed integer values into a value for each frame, either along straight lines or along a
// smooth curve. For a series, SplineTimeSeries drops keys that do not move forward in time,
// SplineSeries pads the ends, and InterpolatingSpline evaluates the curve from the slopes that
// SplineSlopes gets through SolveTridiagonal. SplinePositionAt sends x and y separately through
// the same evaluator for a single frame. Nothing is kept between calls: the work arrays are
// allocated and freed within each one.
int32_t TruncateToInt(double v)
{
    // Only NaN differs from itself. This and the two range tests must precede the cast, which is
    // undefined for a double that does not fit.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

static double* Doubles(int32_t n, const char* name)
{
    // The upper bound keeps n * 8 within 32 bits: 0x0FFFFFFF doubles take 0x7FFFFFF8 bytes.
    if (n <= 0 || n > 0x0FFFFFFF) return nullptr;
    return (double*)MemAlloc((uint32_t)n * (uint32_t)sizeof(double), name);
}

// Null entries are skipped, so a caller whose allocations succeeded only in part can pass them
// all.
static void FreeAll(void* a, void* b = nullptr, void* c = nullptr, void* d = nullptr)
{
    if (a) MemFree(a);
    if (b) MemFree(b);
    if (c) MemFree(c);
    if (d) MemFree(d);
}

// ---- The system ----

// Forward elimination with the factor c(j-1)/beta, then back substitution. A pivot that
// vanishes (against the size of its terms) ends the solve where it stands.
void SolveTridiagonal(const double* a, const double* b, const double* c, double* r, int32_t n)
{
    // Row j reads a[j] * x[j-1] + b[j] * x[j] + c[j] * x[j+1] = r[j], so a[0] and c[n-1] are never
    // read and may stay unset.
    if (n <= 0) return;
    double* g = Doubles(n, "F");
    if (!g) return;
    double beta = b[0];
    if (beta == 0.0) {
        MemFree(g);
        return;
    }
    r[0] /= beta;
    for (int32_t j = 1; j < n; j++) {
        g[j] = c[j - 1] / beta;
        double product = a[j] * g[j];
        beta = b[j] - product;
        // The test is relative, so the scale of the knots does not matter: b = 4 with product = 4
        // stops, and "<=" also catches a row where both are zero.
        if (std::fabs(beta) <= 1e-12 * (std::fabs(b[j]) + std::fabs(product))) {
            MemFree(g);
            return;
        }
        r[j] = (r[j] - a[j] * r[j - 1]) / beta;
    }
    // The last unknown is already final after elimination, so the walk back starts one row above
    // it.
    for (int32_t j = n - 2; j >= 0; j--) r[j] -= g[j + 1] * r[j + 1];
    MemFree(g);
}

// Three knots leave the not-a-knot system singular (both end rows ask the same of the middle
// knot): they take the parabola through them, two knots the line.
static void ShortSplineSlopes(const double* T, const double* Y, double* D, int32_t n)
{
    // Samples of x * x at 0, 1 and 3 give d0 = 1, d1 = 4 and c = 3 / 3 = 1, hence the slopes 0, 2
    // and 6, which are exactly 2x.
    double h0 = T[1] - T[0], d0 = (Y[1] - Y[0]) / h0;
    if (n == 2) {
        D[0] = D[1] = d0;
        return;
    }
    double h1 = T[2] - T[1], d1 = (Y[2] - Y[1]) / h1;
    double c = (d1 - d0) / (h0 + h1);   // half the parabola's second derivative
    D[0] = d0 - c * h0;
    D[1] = d0 + c * h0;
    D[2] = d1 + c * h1;
}

// D first carries the right-hand side and is then solved in place into the slopes. Knots must be
// strictly increasing, since every delta divides by the distance between neighbours.
int SplineSlopes(const double* T, const double* Y, double* D, int32_t n)
{
    if (n < 2) return 0;
    if (n < 4) {
        ShortSplineSlopes(T, Y, D, n);
        return 0;
    }
    double* a = Doubles(n, "A");
    double* b = Doubles(n, "B");
    double* c = Doubles(n, "C");
    if (!a || !b || !c) {
        FreeAll(a, b, c);
        return 0;
    }
    auto h = [&](int32_t i) { return T[i + 1] - T[i]; };
    auto delta = [&](int32_t i) { return (Y[i + 1] - Y[i]) / h(i); };
    double h0 = h(0), h1 = h(1);
    // The end row makes the third derivative continuous across the second knot, multiplied through
    // by h0 + h1 to avoid a division. With unit steps it reads 2 D0 + 4 D1 = 5 delta0 + delta1;
    // for x * x from 0 that is 0 + 8 = 5 + 3.
    b[0] = (h0 + h1) * h1;
    c[0] = (h0 + h1) * (h0 + h1);
    D[0] = delta(1) * h0 * h0 + (2 * h1 * h1 + 3 * h0 * h1) * delta(0);
    for (int32_t i = 1; i <= n - 2; i++) {
        // Interior rows make the second derivative continuous at knot i. Each neighbour's slope is
        // weighted by the interval on the opposite side, so a takes h(i) and c takes h(i - 1).
        a[i] = h(i);
        b[i] = 2 * (h(i - 1) + h(i));
        c[i] = h(i - 1);
        D[i] = 3 * (delta(i) * h(i - 1) + delta(i - 1) * h(i));
    }
    // Mirror image of the first row, with p and q the last two intervals.
    double p = h(n - 3), q = h(n - 2);
    a[n - 1] = (p + q) * (p + q);
    b[n - 1] = (p + q) * p;
    D[n - 1] = (2 * p * p + 3 * p * q) * delta(n - 2) + delta(n - 3) * q * q;
    SolveTridiagonal(a, b, c, D, n);
    FreeAll(a, b, c);
    return 0;
}

int InterpolatingSpline(const double* T, const double* Y, int32_t n, const double* u, double* out, int32_t m)
{
    if (n < 2 || m <= 0) return 0;
    // Testing just the first and last sample is enough only because u is non-decreasing.
    if (u[0] < T[0] || u[m - 1] > T[n - 1]) {
        LogPrintf("ispline_gen:Out of range\n");
        return 0;
    }
    double* D = Doubles(n, "YD");
    if (!D) return 0;
    SplineSlopes(T, Y, D, n);
    int32_t j = 0;
    // Starting below the first sample forces the first pass to look up a piece and compute its
    // coefficients.
    double end = u[0] - 1, c2 = 0, c3 = 0;
    for (int32_t k = 0; k < m; k++) {
        double x = u[k];
        // The last knot has no piece to its right, so its value is returned directly and T[j + 1]
        // below stays in range.
        if (x >= T[n - 1]) {
            out[k] = Y[n - 1];
            continue;
        }
        // Coefficients are reused until a sample passes the piece's right knot, and j only has to
        // move forward from there. A sample exactly on that knot still uses the old piece, which
        // meets the next one there.
        if (x > end) {
            while (j < n - 1 && T[j] < x) j++;
            // The search stops at the first knot not below x; unless x is on it, the piece starts
            // one knot earlier. With knots 0, 1, 2, 3 and x = 1.5, j runs to 2 and steps back to
            // 1.
            if (T[j] > x && j > 0) j--;
            double h = T[j + 1] - T[j];
            double s = (Y[j + 1] - Y[j]) / h;
            // Despite the names, c3 multiplies the square of the offset and c2 its cube, as the
            // nested evaluation below shows.
            c3 = (3 * s - 2 * D[j] - D[j + 1]) / h;
            c2 = (D[j] + D[j + 1] - 2 * s) / (h * h);
            end = T[j + 1];
        }
        double d = x - T[j];
        out[k] = ((c2 * d + c3) * d + D[j]) * d + Y[j];
    }
    MemFree(D);
    return 0;
}

// ---- Per-frame series ----

static int32_t LineValue(int32_t v0, int32_t v1, int32_t f0, int32_t f1, int32_t frame)
{
    int64_t span = (int64_t)f1 - f0;
    // Covers equal frames, including a single key passed as both ends, where the value difference
    // is zero and v0 results.
    if (span == 0) span = 1;
    return TruncateToInt((double)(v0 + ((int64_t)v1 - v0) * ((int64_t)frame - f0) / span));
}

// The keys with strictly increasing frames (a repeated frame keeps its first value).
static int32_t IncreasingKeys(int32_t n, const int32_t* frames, const int32_t* values, int32_t* f, int32_t* v)
{
    int32_t k = 0;
    for (int32_t i = 0; i < n; i++) {
        // The comparison is with the last key kept, not the previous input, so frames 1, 5, 5, 3,
        // 9 leave 1, 5, 9. The spline divides by these gaps and needs them positive.
        if (k > 0 && frames[i] <= f[k - 1]) continue;
        f[k] = frames[i], v[k] = values[i], k++;
    }
    return k;
}

// Expects at least three strictly increasing keys. An extra knot one frame outside each end
// repeats the end value, which pulls the curve level there: keys at 10, 20, 30 become knots 9, 10,
// 20, 30, 31.
static void SplineSeries(int32_t n, const int32_t* f, const int32_t* v, int32_t first, int32_t count, int32_t min,
                         int32_t max, int32_t* out)
{
    int32_t knots = n + 2;
    double* T = Doubles(knots, "ttspline");
    double* Y = Doubles(knots, "xtspline");
    double* u = Doubles(count, "ttline");
    double* r = Doubles(count, "xtline");
    if (!T || !Y || !u || !r) {
        FreeAll(T, Y, u, r);
        return;
    }
    T[0] = (double)f[0] - 1, Y[0] = v[0];
    for (int32_t i = 0; i < n; i++) T[i + 1] = f[i], Y[i + 1] = v[i];
    T[n + 1] = (double)f[n - 1] + 1, Y[n + 1] = v[n - 1];
    // Only frames inside the knots are evaluated; the others hold the end values.
    int32_t lo = -1, hi = -1;
    for (int32_t k = 0; k < count; k++) {
        double frame = (double)first + k;
        if (frame < T[0] || frame > T[knots - 1]) continue;
        // Frames rise by one with k, so those inside the knots form one unbroken run lo..hi that
        // can be passed on as a slice.
        if (lo < 0) lo = k;
        hi = k;
        u[k] = frame;
    }
    if (lo >= 0) InterpolatingSpline(T, Y, knots, u + lo, r + lo, hi - lo + 1);
    for (int32_t k = 0; k < count; k++) {
        double frame = (double)first + k;
        int32_t value = frame < T[0] ? v[0] : frame > T[knots - 1] ? v[n - 1] : TruncateToInt(r[k]);
        // The curve can overshoot between keys, so the limits are applied to the result rather
        // than to the keys.
        out[k] = ClampInt(value, min, max);
    }
    FreeAll(T, Y, u, r);
}

// Entries of out that no pair of keys covers are left untouched, so a single key writes nothing.
int TrendInterpolateLinear(int32_t count, const int32_t* frames, const int32_t* values, int32_t first, int32_t last,
                           int32_t* out)
{
    int64_t n = (int64_t)abs(last - first) + 1;
    for (int32_t i = 0; i + 1 < count; i++) {
        int64_t x0 = (int64_t)frames[i] - first, x1 = (int64_t)frames[i + 1] - first;
        int64_t y0 = values[i], y1 = values[i + 1], span = x1 - x0 != 0 ? x1 - x0 : 1;
        // A segment may begin before the range: with first = 10 and keys 5 -> 0 and 15 -> 100, x0
        // is -5 and out[0] gets 5 * 100 / 10 = 50. Neighbouring segments both write their shared
        // key.
        for (int64_t x = x0 < 0 ? 0 : x0; x <= x1 && x < n; x++) out[x] = (int32_t)(y0 + ((x - x0) * (y1 - y0)) / span);
    }
    return 0;
}

int SplineTimeSeries(int32_t n, const int32_t* frames, const int32_t* values, int32_t first, int32_t last,
                     int32_t min, int32_t max, int32_t* out, int16_t splined)
{
    // Straight-line mode does not apply min and max.
    if (!splined) {
        TrendInterpolateLinear(n, frames, values, first, last, out);
        return 0;
    }
    if (n < 1) return 1;
    int64_t span = (int64_t)last - first;
    int32_t count = (int32_t)((span < 0 ? -span : span) + 1);
    if (n == 1) {
        for (int32_t k = 0; k < count; k++) out[k] = values[0];
        return 0;
    }
    if (n == 2) {
        for (int32_t k = 0; k < count; k++)
            out[k] = ClampInt(LineValue(values[0], values[1], frames[0], frames[1], first + k), min, max);
        return 0;
    }
    // One block holds both arrays, n frames and then n values at 4 bytes each, so freeing f
    // releases v too.
    int32_t* f = (int32_t*)MemAlloc((uint32_t)n * 8, "SPkeys");
    if (!f) return 0;
    int32_t* v = f + n;
    int32_t keys = IncreasingKeys(n, frames, values, f, v);
    // Dropping keys can leave fewer than three, so the short cases are decided again. The first
    // key is always kept, so keys is at least 1.
    if (keys == 1) {
        for (int32_t k = 0; k < count; k++) out[k] = v[0];
    } else if (keys == 2) {
        for (int32_t k = 0; k < count; k++) out[k] = ClampInt(LineValue(v[0], v[1], f[0], f[1], first + k), min, max);
    } else {
        SplineSeries(keys, f, v, first, count, min, max, out);
    }
    MemFree(f);
    return 0;
}

// ---- Positions ----

AreaPoint SplinePositionAt(int32_t n, const int32_t* frames, const int32_t* xs, const int32_t* ys, int32_t frame)
{
    AreaPoint p = {0, 0, 0};
    if (n <= 0) return p;
    if (n < 3) {
        int32_t i = n == 2 ? 1 : 0;
        p.X = LineValue(xs[0], xs[i], frames[0], frames[i], frame);
        p.Y = LineValue(ys[0], ys[i], frames[0], frames[i], frame);
        return p;
    }
    // The keys are used as knots without the padding of SplineSeries, so three keys follow their
    // parabola: x = 0, 1, 9 at frames 0, 1, 3 gives 4 at frame 2.
    double* T = Doubles(n, "ttspline");
    double* X = Doubles(n, "xtspline");
    double* Y = Doubles(n, "ytspline");
    if (!T || !X || !Y) {
        FreeAll(T, X, Y);
        return p;
    }
    for (int32_t i = 0; i < n; i++) T[i] = frames[i], X[i] = xs[i], Y[i] = ys[i];
    // A frame beyond the keys takes the nearest key's position.
    double u = frame < T[0] ? T[0] : frame > T[n - 1] ? T[n - 1] : frame;
    double rx = 0, ry = 0;
    InterpolatingSpline(T, X, n, &u, &rx, 1);
    InterpolatingSpline(T, Y, n, &u, &ry, 1);
    p.X = TruncateToInt(rx);
    p.Y = TruncateToInt(ry);
    FreeAll(T, X, Y);
    return p;
}
