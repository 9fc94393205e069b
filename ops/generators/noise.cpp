// Classic gradient lattice noise: a 256-entry permutation, unit gradients at the lattice
// points, cubic s-curve blending of their dot products, and a turbulence sum over octaves.
// The tables are drawn from the shared generator, so a seed fixes the whole field.
#include "ops/generators/noise.h"

#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/numeric.h"

#define QV_OUT_OF_LINE __attribute__((noinline))

enum { NOISE_B = 256, NOISE_MASK = 255, NOISE_N = 4096, NOISE_SIZE = NOISE_B + NOISE_B + 2 };

int32_t NoiseTablesPending = 1;

static int32_t NoisePerm[NOISE_SIZE];
static double NoiseGrad1[NOISE_SIZE];      // drawn only to keep the sequence of draws
static double NoiseGrad2[NOISE_SIZE][2];   // likewise
static double NoiseGrad3[NOISE_SIZE][3];

// What a call shares with the one before it when both lie in the same lattice column and
// have the same y and z, as points along a row do: the eight corners' gradients, and the
// y and z products of their dot products, which are added after the x product in the same
// order as at a single point, so every result is the same to the bit.
struct alignas(16) NoiseCellTerms {
    // The corners' x gradients and their y and z products, in the order the blend takes
    // them in pairs: corners 0, 2, 4, 6 (at the near x) then 1, 3, 5, 7 (corner = x + 2y + 4z).
    double Gx[8], Gy[8], Gz[8];
    double Lo = HUGE_VAL;   // the column's integer part, >= 0; infinite when no terms are kept
    double Sy, Sz;          // the s-curves of y and z
    int32_t Bx;             // the lattice column in x (Lo's low 8 bits)
    uint64_t YZ;            // the last call's y and z, bit for bit
};
// One set per octave of the turbulence (the calls of one point alternate between them).
enum { NOISE_KEPT = 8 };
static NoiseCellTerms NoiseKept[NOISE_KEPT];

int32_t NoiseRandom(void)
{
    return RandomNext();
}

void SeedNoise(int32_t seed)
{
    RandomSeed((uint32_t)seed);
    NoiseTablesPending = 1;
}

static double NoiseDraw(void)
{
    return (double)(NoiseRandom() % (NOISE_B + NOISE_B) - NOISE_B) / NOISE_B;
}

// A gradient drawn as all zeros has no direction: it stays zero rather than becoming NaN.
void NoiseNormalize2(double v[2])
{
    double s = sqrt(v[0] * v[0] + v[1] * v[1]);
    if (s == 0.0) return;
    v[0] /= s;
    v[1] /= s;
}

void NoiseNormalize3(double v[3])
{
    double s = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (s == 0.0) return;
    v[0] /= s;
    v[1] /= s;
    v[2] /= s;
}

void InitNoiseTables(void)
{
    for (int32_t i = 0; i < NOISE_B; i++) {
        NoisePerm[i] = i;
        NoiseGrad1[i] = NoiseDraw();
        for (int32_t j = 0; j < 2; j++) NoiseGrad2[i][j] = NoiseDraw();
        NoiseNormalize2(NoiseGrad2[i]);
        for (int32_t j = 0; j < 3; j++) NoiseGrad3[i][j] = NoiseDraw();
        NoiseNormalize3(NoiseGrad3[i]);
    }
    for (int32_t i = NOISE_B - 1; i > 0; i--) {
        int32_t j = NoiseRandom() % NOISE_B;
        int32_t k = NoisePerm[i];
        NoisePerm[i] = NoisePerm[j];
        NoisePerm[j] = k;
    }
    for (int32_t i = 0; i < NOISE_B + 2; i++) {
        NoisePerm[NOISE_B + i] = NoisePerm[i];
        NoiseGrad1[NOISE_B + i] = NoiseGrad1[i];
        for (int32_t j = 0; j < 2; j++) NoiseGrad2[NOISE_B + i][j] = NoiseGrad2[i][j];
        for (int32_t j = 0; j < 3; j++) NoiseGrad3[NOISE_B + i][j] = NoiseGrad3[i][j];
    }
    NoiseTablesPending = 0;
    for (int32_t i = 0; i < NOISE_KEPT; i++) NoiseKept[i].Lo = HUGE_VAL;   // made from the old tables
}

static inline double SCurve(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

static inline double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

// The lattice cell of one coordinate: the integer part of v + N (its low 8 bits are the
// column) and the offsets from both ends.
static inline int32_t NoiseAxis(float v, double* r0, double* r1)
{
    double t = (double)v + NOISE_N;
    if (!(t > -2147483648.0 && t < 2147483647.0)) t = 0.0;   // no lattice cell out there
    int32_t i = (int32_t)t;
    *r0 = t - i;
    *r1 = *r0 - 1.0;
    return i;
}

static inline double GradDot(int32_t k, double x, double y, double z)
{
    const double* g = NoiseGrad3[k];
    return g[0] * x + g[1] * y + g[2] * z;
}

// The noise at one point on its own: the lattice cell's corners looked up and blended.
static double NoiseAtPoint(const float v[3])
{
    int32_t b0[3], b1[3];
    double r0[3], r1[3];
    for (int32_t a = 0; a < 3; a++) {
        b0[a] = NoiseAxis(v[a], &r0[a], &r1[a]) & NOISE_MASK;
        b1[a] = (b0[a] + 1) & NOISE_MASK;
    }
    int32_t p = NoisePerm[b0[0]], q = NoisePerm[b1[0]];
    int32_t c00 = NoisePerm[p + b0[1]], c10 = NoisePerm[q + b0[1]];
    int32_t c01 = NoisePerm[p + b1[1]], c11 = NoisePerm[q + b1[1]];
    double sx = SCurve(r0[0]), sy = SCurve(r0[1]), sz = SCurve(r0[2]);

    double u = GradDot(c00 + b0[2], r0[0], r0[1], r0[2]);
    double w = GradDot(c10 + b0[2], r1[0], r0[1], r0[2]);
    double a = Lerp(sx, u, w);
    u = GradDot(c01 + b0[2], r0[0], r1[1], r0[2]);
    w = GradDot(c11 + b0[2], r1[0], r1[1], r0[2]);
    double b = Lerp(sx, u, w);
    double c = Lerp(sy, a, b);

    u = GradDot(c00 + b1[2], r0[0], r0[1], r1[2]);
    w = GradDot(c10 + b1[2], r1[0], r0[1], r1[2]);
    a = Lerp(sx, u, w);
    u = GradDot(c01 + b1[2], r0[0], r1[1], r1[2]);
    w = GradDot(c11 + b1[2], r1[0], r1[1], r1[2]);
    b = Lerp(sx, u, w);
    double d = Lerp(sy, a, b);
    return Lerp(sz, c, d);
}

static void NoiseFillCell(NoiseCellTerms& kept, int32_t bx, const float v[3])
{
    double ry[2], rz[2];
    const int32_t by = NoiseAxis(v[1], &ry[0], &ry[1]) & NOISE_MASK, bz = NoiseAxis(v[2], &rz[0], &rz[1]) & NOISE_MASK;
    const int32_t b[3][2] = {{bx, (bx + 1) & NOISE_MASK}, {by, (by + 1) & NOISE_MASK}, {bz, (bz + 1) & NOISE_MASK}};
    for (int32_t k = 0; k < 8; k++) {
        const int32_t ex = k & 1, ey = (k >> 1) & 1, ez = k >> 2;
        const double* g = NoiseGrad3[NoisePerm[NoisePerm[b[0][ex]] + b[1][ey]] + b[2][ez]];
        const int32_t slot = ex * 4 + (k >> 1);
        kept.Gx[slot] = g[0];
        kept.Gy[slot] = g[1] * ry[ey];
        kept.Gz[slot] = g[2] * rz[ez];
    }
    kept.Sy = SCurve(ry[0]);
    kept.Sz = SCurve(rz[0]);
    kept.Bx = bx;
}

#ifndef __SSE2__
// The dot product of corner slot k's gradient with the offset x, y, z from it.
static inline double CornerDot(const NoiseCellTerms& kept, int32_t k, double x)
{
    return kept.Gx[k] * x + kept.Gy[k] + kept.Gz[k];
}
#endif

// The noise at offset x0 into the kept column.
static inline double NoiseBlend(const NoiseCellTerms& kept, double x0)
{
    const double x1 = x0 - 1.0;
    const double sx = SCurve(x0), sy = kept.Sy, sz = kept.Sz;
#ifdef __SSE2__
    // Two blends side by side: the same multiplies and adds in the same order in each lane.
    const __m128d vx0 = _mm_set1_pd(x0), vx1 = _mm_set1_pd(x1), vsx = _mm_set1_pd(sx);
    const double *gx = kept.Gx, *gy = kept.Gy, *gz = kept.Gz;
    __m128d near0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(gx), vx0), _mm_loadu_pd(gy)), _mm_loadu_pd(gz));
    __m128d far0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(gx + 4), vx1), _mm_loadu_pd(gy + 4)), _mm_loadu_pd(gz + 4));
    __m128d near1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(gx + 2), vx0), _mm_loadu_pd(gy + 2)), _mm_loadu_pd(gz + 2));
    __m128d far1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(gx + 6), vx1), _mm_loadu_pd(gy + 6)), _mm_loadu_pd(gz + 6));
    const __m128d ab0 = _mm_add_pd(near0, _mm_mul_pd(vsx, _mm_sub_pd(far0, near0)));   // a, b at the near z
    const __m128d ab1 = _mm_add_pd(near1, _mm_mul_pd(vsx, _mm_sub_pd(far1, near1)));   // at the far z
    const __m128d lo = _mm_unpacklo_pd(ab0, ab1), hi = _mm_unpackhi_pd(ab0, ab1);
    const __m128d cd = _mm_add_pd(lo, _mm_mul_pd(_mm_set1_pd(sy), _mm_sub_pd(hi, lo)));
    return Lerp(sz, _mm_cvtsd_f64(cd), _mm_cvtsd_f64(_mm_unpackhi_pd(cd, cd)));
#else
    double a = Lerp(sx, CornerDot(kept, 0, x0), CornerDot(kept, 4, x1));
    double b = Lerp(sx, CornerDot(kept, 1, x0), CornerDot(kept, 5, x1));
    const double c = Lerp(sy, a, b);
    a = Lerp(sx, CornerDot(kept, 2, x0), CornerDot(kept, 6, x1));
    b = Lerp(sx, CornerDot(kept, 3, x0), CornerDot(kept, 7, x1));
    const double d = Lerp(sy, a, b);
    return Lerp(sz, c, d);
#endif
}

// y and z as one value: the same bits are the same cell and offsets (-0 and 0 or NaNs of
// other bits are merely looked up afresh).
static inline uint64_t NoiseYZ(float y, float z)
{
    uint32_t a, b;
    memcpy(&a, &y, sizeof a);
    memcpy(&b, &z, sizeof b);
    return (uint64_t)b << 32 | a;
}

// Everything but a point in the kept column: new tables, another row, another column.
QV_OUT_OF_LINE static double NoiseWithNewTerms(NoiseCellTerms& kept, float x, float y, float z)
{
    if (NoiseTablesPending) InitNoiseTables();
    const float v[3] = {x, y, z};
    const uint64_t yz = NoiseYZ(y, z);
    if (kept.YZ != yz) {
        // Another row, or points that do not walk one: worth no terms until a second call
        // comes with the same y and z.
        kept.YZ = yz, kept.Lo = HUGE_VAL;
        return NoiseAtPoint(v);
    }
    double x0, x1;
    const int32_t i = NoiseAxis(x, &x0, &x1), bx = i & NOISE_MASK;
    if (kept.Lo == HUGE_VAL || kept.Bx != bx) NoiseFillCell(kept, bx, v);
    // Below 0 the integer part is rounded toward zero, not down: such a column is looked up
    // afresh at every point.
    kept.Lo = i >= 0 ? (double)i : -HUGE_VAL;
    return NoiseBlend(kept, x0);
}

// The noise at (x, y, z) through the terms kept in `kept`. A point in the kept column takes
// its offset as t - Lo, which is NoiseAxis's t - i when Lo <= t < Lo + 1 and Lo >= 0.
static inline double NoiseWith(NoiseCellTerms& kept, float x, float y, float z)
{
    const double x0 = ((double)x + NOISE_N) - kept.Lo;
    if (!NoiseTablesPending && kept.YZ == NoiseYZ(y, z) && x0 >= 0.0 && x0 < 1.0) return NoiseBlend(kept, x0);
    return NoiseWithNewTerms(kept, x, y, z);
}

double Noise3(const float v[3])
{
    return NoiseWith(NoiseKept[0], v[0], v[1], v[2]);
}

double NoiseTurbulence(const float v[3], float frequency)
{
    double total = 0.0;
    NoiseCellTerms* kept = NoiseKept;
    for (float f = frequency; f >= 1.0f; f /= 2.0f) {
        total += fabs(NoiseWith(*kept, f * v[0], f * v[1], f * v[2])) / f;
        if (kept < NoiseKept + NOISE_KEPT - 1) kept++;
    }
    return total;
}
