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
#include "core/threadslot.h"

#define QV_OUT_OF_LINE __attribute__((noinline))

enum { NOISE_B = 256, NOISE_MASK = 255, NOISE_N = 4096, NOISE_SIZE = NOISE_B + NOISE_B + 2 };

int32_t NoiseTablesPending = 1;

static void NoiseRowForgetLines(void);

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
// Noise3's set, and those of the turbulence's octaves that are not taken two at a time: the
// first such octave after p pairs uses set 1 + p, each later one the next, the last set all
// that are left.
enum { NOISE_KEPT = 6 };
// One of each per thread slot: bands of rows on several threads keep terms of their own.
static NoiseCellTerms NoiseKept[THREAD_SLOTS][NOISE_KEPT];

#ifdef __SSE2__
// The kept terms of two octaves of the turbulence side by side, octave 2p + j in lane j of
// pair p, so that one blend serves both with the same multiplies and adds in the same order in
// each lane as NoiseBlend: NoiseCellTerms' fields, each in two lanes.
struct alignas(16) NoisePairTerms {
    double Gx[8][2], Gy[8][2], Gz[8][2];   // [corner slot][lane]
    double Lo[2] = {HUGE_VAL, HUGE_VAL};
    double Sy[2], Sz[2];
    int32_t YZ[4];                         // the lanes' y bits, then their z bits
    int32_t Bx[2];
};
enum { NOISE_PAIRS = 4 };   // the first eight octaves
static NoisePairTerms NoisePairs[THREAD_SLOTS][NOISE_PAIRS];
#endif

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
    for (NoiseCellTerms(&kept)[NOISE_KEPT] : NoiseKept)
        for (NoiseCellTerms& k : kept) k.Lo = HUGE_VAL;   // made from the old tables
    NoiseRowForgetLines();
#ifdef __SSE2__
    for (NoisePairTerms(&pairs)[NOISE_PAIRS] : NoisePairs)
        for (NoisePairTerms& k : pairs) k.Lo[0] = k.Lo[1] = HUGE_VAL;
#endif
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

// Where a column's terms are kept: slot k's x gradient at Gx[k * Stride], and so on; a set of
// its own (stride 1) or one lane of a pair (stride 2).
struct NoiseColumnAt {
    double *Gx, *Gy, *Gz, *Sy, *Sz;
    int32_t* Bx;
    int32_t Stride;
};

// Fills the terms of lattice column bx at y and z. When the terms held (`held`) are those of
// the column before it at the same y and z, as a walk along a row comes to it, its near
// corners are their far ones, bit for bit, and only the far ones are looked up.
static void NoiseFillColumn(const NoiseColumnAt& at, int32_t bx, float y, float z, bool held)
{
    double ry[2], rz[2];
    const int32_t by = NoiseAxis(y, &ry[0], &ry[1]) & NOISE_MASK, bz = NoiseAxis(z, &rz[0], &rz[1]) & NOISE_MASK;
    const int32_t b[3][2] = {{bx, (bx + 1) & NOISE_MASK}, {by, (by + 1) & NOISE_MASK}, {bz, (bz + 1) & NOISE_MASK}};
    const int32_t s = at.Stride;
    int32_t first = 0;
    if (held && *at.Bx == ((bx - 1) & NOISE_MASK)) {
        for (int32_t k = 0; k < 4; k++)
            at.Gx[k * s] = at.Gx[(k + 4) * s], at.Gy[k * s] = at.Gy[(k + 4) * s], at.Gz[k * s] = at.Gz[(k + 4) * s];
        first = 4;
    }
    // Slot k holds the corner (k >> 2, k & 1, (k >> 1) & 1): the near corners first, in the
    // order the blend takes them.
    for (int32_t k = first; k < 8; k++) {
        const int32_t ex = k >> 2, ey = k & 1, ez = (k >> 1) & 1;
        const double* g = NoiseGrad3[NoisePerm[NoisePerm[b[0][ex]] + b[1][ey]] + b[2][ez]];
        at.Gx[k * s] = g[0];
        at.Gy[k * s] = g[1] * ry[ey];
        at.Gz[k * s] = g[2] * rz[ez];
    }
    *at.Sy = SCurve(ry[0]);
    *at.Sz = SCurve(rz[0]);
    *at.Bx = bx;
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
    const uint64_t yz = NoiseYZ(y, z);
    if (kept.YZ != yz) {
        // Another row, or points that do not walk one: worth no terms until a second call
        // comes with the same y and z.
        kept.YZ = yz, kept.Lo = HUGE_VAL;
        const float v[3] = {x, y, z};
        return NoiseAtPoint(v);
    }
    double x0, x1;
    const int32_t i = NoiseAxis(x, &x0, &x1), bx = i & NOISE_MASK;
    if (kept.Lo == HUGE_VAL || kept.Bx != bx) {
        const NoiseColumnAt at = {kept.Gx, kept.Gy, kept.Gz, &kept.Sy, &kept.Sz, &kept.Bx, 1};
        NoiseFillColumn(at, bx, y, z, kept.Lo != HUGE_VAL);
    }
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
    return NoiseWith(NoiseKept[ThreadSlot][0], v[0], v[1], v[2]);
}

#ifdef __SSE2__
// Lane j of the pair at (x, y, z), as NoiseWithNewTerms takes a point: true with the noise in
// *alone when the point is found on its own, else false with its offset into the lane's cell
// in *x0.
static bool NoisePairNewTerms(NoisePairTerms& kept, int32_t j, float x, float y, float z, double* x0, double* alone)
{
    int32_t yb, zb;
    memcpy(&yb, &y, sizeof yb);
    memcpy(&zb, &z, sizeof zb);
    if (kept.YZ[j] != yb || kept.YZ[2 + j] != zb) {
        kept.YZ[j] = yb, kept.YZ[2 + j] = zb, kept.Lo[j] = HUGE_VAL;
        const float v[3] = {x, y, z};
        *alone = NoiseAtPoint(v);
        return true;
    }
    double x1;
    const int32_t i = NoiseAxis(x, x0, &x1), bx = i & NOISE_MASK;
    if (kept.Lo[j] == HUGE_VAL || kept.Bx[j] != bx) {
        const NoiseColumnAt at = {&kept.Gx[0][j], &kept.Gy[0][j], &kept.Gz[0][j], &kept.Sy[j], &kept.Sz[j], &kept.Bx[j], 2};
        NoiseFillColumn(at, bx, y, z, kept.Lo[j] != HUGE_VAL);
    }
    kept.Lo[j] = i >= 0 ? (double)i : -HUGE_VAL;
    return false;
}

// The lanes of the pair not in `ready` take new terms; a bit for each lane found alone, its
// noise in alone[j].
QV_OUT_OF_LINE static int NoisePairCatchUp(NoisePairTerms& kept, __m128 px, __m128 pyz, int ready, __m128d* x0,
                                           double alone[2])
{
    alignas(16) float x[4], yz[4];
    alignas(16) double o[2];
    _mm_store_ps(x, px);
    _mm_store_ps(yz, pyz);
    _mm_store_pd(o, *x0);
    int found = 0;
    for (int32_t j = 0; j < 2; j++)
        if (!((ready >> j) & 1) && NoisePairNewTerms(kept, j, x[j], yz[j], yz[2 + j], &o[j], &alone[j])) found |= 1 << j;
    *x0 = _mm_load_pd(o);
    return found;
}

// The pair's offsets into its cells for the octaves in fg = (f, f / 2, f, f / 2), with vx
// all x and vyz = (y, y, z, z): lanes that left their cells catch up; a bit for each lane
// found alone, its noise in alone[j].
static inline int NoisePairReady(NoisePairTerms& kept, __m128 fg, __m128 vx, __m128 vyz, __m128d* x0, double alone[2])
{
    const __m128 px = _mm_mul_ps(fg, vx), pyz = _mm_mul_ps(fg, vyz);
    *x0 = _mm_sub_pd(_mm_add_pd(_mm_cvtps_pd(px), _mm_set1_pd(NOISE_N)), _mm_load_pd(kept.Lo));
    const __m128i held = _mm_cmpeq_epi32(_mm_castps_si128(pyz), _mm_loadu_si128((const __m128i*)kept.YZ));
    const int same = _mm_movemask_ps(_mm_castsi128_ps(held));
    const int inside = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(*x0, _mm_setzero_pd()), _mm_cmplt_pd(*x0, _mm_set1_pd(1.0))));
    const int ready = same & (same >> 2) & inside;
    if ((ready & 3) == 3) return 0;
    return NoisePairCatchUp(kept, px, pyz, ready, x0, alone);
}

static inline __m128d Lerp2(__m128d t, __m128d a, __m128d b)
{
    return _mm_add_pd(a, _mm_mul_pd(t, _mm_sub_pd(b, a)));
}

// The corner slot's dot product in both lanes: x times the x gradient, plus the y product,
// plus the z product.
static inline __m128d CornerDot2(const NoisePairTerms& kept, int32_t k, __m128d x)
{
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_load_pd(kept.Gx[k]), x), _mm_load_pd(kept.Gy[k])), _mm_load_pd(kept.Gz[k]));
}

// The blends of N pairs at their offsets x0, each step taken for every pair before the next,
// so that the pairs' long chains of dependent adds and multiplies overlap.
template <int N>
static inline void NoiseBlendPairs(NoisePairTerms* const kept[N], const __m128d x0[N], __m128d n[N])
{
    __m128d x1[N], sx[N], a0[N], b0[N], a1[N], b1[N];
    for (int q = 0; q < N; q++) {
        x1[q] = _mm_sub_pd(x0[q], _mm_set1_pd(1.0));
        sx[q] = _mm_mul_pd(_mm_mul_pd(x0[q], x0[q]), _mm_sub_pd(_mm_set1_pd(3.0), _mm_mul_pd(_mm_set1_pd(2.0), x0[q])));
    }
    for (int q = 0; q < N; q++) a0[q] = Lerp2(sx[q], CornerDot2(*kept[q], 0, x0[q]), CornerDot2(*kept[q], 4, x1[q]));
    for (int q = 0; q < N; q++) b0[q] = Lerp2(sx[q], CornerDot2(*kept[q], 1, x0[q]), CornerDot2(*kept[q], 5, x1[q]));
    for (int q = 0; q < N; q++) a1[q] = Lerp2(sx[q], CornerDot2(*kept[q], 2, x0[q]), CornerDot2(*kept[q], 6, x1[q]));
    for (int q = 0; q < N; q++) b1[q] = Lerp2(sx[q], CornerDot2(*kept[q], 3, x0[q]), CornerDot2(*kept[q], 7, x1[q]));
    for (int q = 0; q < N; q++) {
        const __m128d sy = _mm_load_pd(kept[q]->Sy), sz = _mm_load_pd(kept[q]->Sz);
        n[q] = Lerp2(sz, Lerp2(sy, a0[q], b0[q]), Lerp2(sy, a1[q], b1[q]));
    }
}

// The lanes found alone in place of the blend's.
QV_OUT_OF_LINE static __m128d NoiseAloneLanes(__m128d n, int found, const double alone[2])
{
    alignas(16) double lanes[2];
    _mm_store_pd(lanes, n);
    for (int32_t j = 0; j < 2; j++)
        if ((found >> j) & 1) lanes[j] = alone[j];
    return _mm_load_pd(lanes);
}

// total + |n[0]| / f + |n[1]| / g for fg = (f, g, ...), in that order; for powers of two by
// the exact reciprocals in `shrink`.
static inline double NoisePairSum(double total, __m128d n, __m128 fg, bool power, __m128d shrink)
{
    n = _mm_and_pd(n, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll)));
    n = power ? _mm_mul_pd(n, shrink) : _mm_div_pd(n, _mm_cvtps_pd(fg));
    total += _mm_cvtsd_f64(n);
    return total + _mm_cvtsd_f64(_mm_unpackhi_pd(n, n));
}

// The octaves of the turbulence from f on, two to a pair, two pairs at once while four are
// left; *f becomes the first octave left.
static double NoiseTurbulencePairs(const float v[3], float* f, int32_t* pairs)
{
    uint32_t bits;
    memcpy(&bits, f, sizeof bits);
    const bool power = (bits & 0x7FFFFFu) == 0;   // so is every octave: 1 / f is exact
    __m128d shrink = _mm_setr_pd(1.0 / *f, 2.0 / *f);
    const __m128d quarter = _mm_set1_pd(4.0);
    const __m128 vx = _mm_set1_ps(v[0]), vyz = _mm_setr_ps(v[1], v[1], v[2], v[2]);
    __m128 fg = _mm_setr_ps(*f, *f / 2.0f, *f, *f / 2.0f);
    double total = 0.0, alone[2][2];
    int32_t p = 0;
    for (; p + 1 < NOISE_PAIRS && *f >= 8.0f; p += 2) {
        NoisePairTerms* const kept[2] = {&NoisePairs[ThreadSlot][p], &NoisePairs[ThreadSlot][p + 1]};
        const __m128 next = _mm_mul_ps(fg, _mm_set1_ps(0.25f));   // halved twice, exactly
        __m128d x0[2], n[2];
        const int found0 = NoisePairReady(*kept[0], fg, vx, vyz, &x0[0], alone[0]);
        const int found1 = NoisePairReady(*kept[1], next, vx, vyz, &x0[1], alone[1]);
        NoiseBlendPairs<2>(kept, x0, n);
        if (found0) n[0] = NoiseAloneLanes(n[0], found0, alone[0]);
        if (found1) n[1] = NoiseAloneLanes(n[1], found1, alone[1]);
        total = NoisePairSum(total, n[0], fg, power, shrink);
        shrink = _mm_mul_pd(shrink, quarter);
        total = NoisePairSum(total, n[1], next, power, shrink);
        shrink = _mm_mul_pd(shrink, quarter);
        fg = _mm_mul_ps(next, _mm_set1_ps(0.25f));
        *f = *f / 16.0f;
    }
    if (p < NOISE_PAIRS && *f >= 2.0f) {
        NoisePairTerms* const kept[1] = {&NoisePairs[ThreadSlot][p]};
        __m128d x0[1], n[1];
        const int found = NoisePairReady(*kept[0], fg, vx, vyz, &x0[0], alone[0]);
        NoiseBlendPairs<1>(kept, x0, n);
        if (found) n[0] = NoiseAloneLanes(n[0], found, alone[0]);
        total = NoisePairSum(total, n[0], fg, power, shrink);
        p++;
        *f = *f / 4.0f;
    }
    *pairs = p;
    return total;
}
#endif

double NoiseTurbulence(const float v[3], float frequency)
{
    // An infinite frequency halves for ever, and every term is |noise| / infinity = 0.
    if (std::isinf(frequency)) return 0.0;
    if (frequency < 2.0f) {
        if (!(frequency >= 1.0f)) return 0.0;
        return fabs(NoiseWith(NoiseKept[ThreadSlot][1], frequency * v[0], frequency * v[1], frequency * v[2])) / frequency;
    }
    double total = 0.0;
    float f = frequency;
    int32_t pairs = 0;
#ifdef __SSE2__
    if (f >= 2.0f) {
        if (NoiseTablesPending) InitNoiseTables();
        total = NoiseTurbulencePairs(v, &f, &pairs);
    }
#endif
    for (int32_t set = 1 + pairs; f >= 1.0f; f /= 2.0f, set += set < NOISE_KEPT - 1)
        total += fabs(NoiseWith(NoiseKept[ThreadSlot][set], f * v[0], f * v[1], f * v[2])) / f;
    return total;
}

// ---- Rows ----
// A row's points share their y and z, so each octave's y and z terms are found once for the
// row, and each lattice column's corner terms once for the points inside it. The octaves go
// one after another over a stretch of the row, each point keeping its own sum in the order of
// the single-point turbulence; several neighbouring points go through one blend at a time.

enum { NOISE_ROW_STRETCH = 512 };

int32_t NoiseWideVectors = NOISE_FORM_BEST;

// One octave's y and z terms for a row: the lattice rows and offsets and their s-curves.
struct NoiseRowOctave {
    int32_t By[2], Bz[2];
    double Ry[2], Rz[2];
    double Sy, Sz;
};

static void NoiseRowOctaveAt(NoiseRowOctave* o, float y, float z)
{
    const int32_t by = NoiseAxis(y, &o->Ry[0], &o->Ry[1]) & NOISE_MASK;
    const int32_t bz = NoiseAxis(z, &o->Rz[0], &o->Rz[1]) & NOISE_MASK;
    o->By[0] = by, o->By[1] = (by + 1) & NOISE_MASK;
    o->Bz[0] = bz, o->Bz[1] = (bz + 1) & NOISE_MASK;
    o->Sy = SCurve(o->Ry[0]);
    o->Sz = SCurve(o->Rz[0]);
}

// A row's corner terms at one octave, by lattice line in x: the four corners of line bx (corner
// y + 2z, the order the blend takes them), each term in `Lanes` lanes side by side (in two
// lanes a load is cheaper than a copy across them; in four, one value is read into every
// lane): the x gradient at [c * lanes], the y product at [(4 + c) * lanes], the z product at
// [(8 + c) * lanes]. A column's near corners are those of its line, its far ones those of the
// next. A line's gradients hang on its lattice row and layer alone, so the next row in the
// same cell only scales them by its own offsets.
enum { NOISE_LINE_TERMS = 12 };
struct NoiseRowLine {
    double Terms[NOISE_LINE_TERMS * 2];
    double Gy[4], Gz[4];    // the corners' y and z gradients
    uint64_t Ry, Rz;        // the offsets the products were made with, bit for bit
    int32_t By, Bz;         // the lattice row and layer looked up
    int32_t Lanes;
    uint32_t Tables;        // NoiseTablesMade when it was made; another: none
};
// One set of lines per thread slot.
alignas(32) static NoiseRowLine NoiseRowLines[THREAD_SLOTS][NOISE_B];
static uint32_t NoiseTablesMade = 1;   // counts the tables drawn; lines never made hold 0

// Every line forgotten (the tables they came from are gone).
static void NoiseRowForgetLines(void)
{
    NoiseTablesMade++;
}

static inline uint64_t NoiseBits(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

// Makes line bx's terms for the row octave o, looking its gradients up afresh or, in the cell
// they were looked up for, scaling them anew.
QV_OUT_OF_LINE static void NoiseRowMakeLine(NoiseRowLine* lines, int32_t bx, int32_t lanes, const NoiseRowOctave& o)
{
    NoiseRowLine& line = lines[bx];
    double* t = line.Terms;
    const bool cell = line.Tables == NoiseTablesMade && line.By == o.By[0] && line.Bz == o.Bz[0] && line.Lanes == lanes;
    const int32_t p = NoisePerm[bx];
    for (int32_t c = 0; c < 4; c++) {
        const int32_t ey = c & 1, ez = c >> 1;
        if (!cell) {
            const double* g = NoiseGrad3[NoisePerm[p + o.By[ey]] + o.Bz[ez]];
            for (int32_t j = 0; j < lanes; j++) t[c * lanes + j] = g[0];
            line.Gy[c] = g[1], line.Gz[c] = g[2];
        }
        const double gy = line.Gy[c] * o.Ry[ey], gz = line.Gz[c] * o.Rz[ez];
        for (int32_t j = 0; j < lanes; j++) {
            t[(4 + c) * lanes + j] = gy;
            t[(8 + c) * lanes + j] = gz;
        }
    }
    line.Ry = NoiseBits(o.Ry[0]), line.Rz = NoiseBits(o.Rz[0]);
    line.By = o.By[0], line.Bz = o.Bz[0], line.Lanes = lanes, line.Tables = NoiseTablesMade;
}

// Line bx's terms for the row octave o, made when they are not.
static inline const double* NoiseRowLineFor(NoiseRowLine* lines, int32_t bx, int32_t lanes, const NoiseRowOctave& o)
{
    const NoiseRowLine& line = lines[bx];
    if (line.Tables != NoiseTablesMade || line.By != o.By[0] || line.Bz != o.Bz[0] || line.Ry != NoiseBits(o.Ry[0]) ||
        line.Rz != NoiseBits(o.Rz[0]) || line.Lanes != lanes)
        NoiseRowMakeLine(lines, bx, lanes, o);
    return line.Terms;
}

// The noise at offset x0 into the column between lines near and far (lane 0 of `lanes`), with
// the same multiplies and adds in the same order as at a single point.
static double NoiseRowBlendOne(const double* near, const double* far, int32_t lanes, double x0, double sy, double sz)
{
    const double x1 = x0 - 1.0, sx = SCurve(x0);
    double n[4];
    for (int32_t c = 0; c < 4; c++) {
        const double u = near[c * lanes] * x0 + near[(4 + c) * lanes] + near[(8 + c) * lanes];
        const double w = far[c * lanes] * x1 + far[(4 + c) * lanes] + far[(8 + c) * lanes];
        n[c] = Lerp(sx, u, w);
    }
    return Lerp(sz, Lerp(sy, n[0], n[1]), Lerp(sy, n[2], n[3]));
}

// The points of a blend (lanes of them) in more than one column, each blended on its own
// into out.
QV_OUT_OF_LINE static void NoiseRowStraddle(NoiseRowLine* lines, const int32_t* columns, const double* x0s,
                                            int32_t lanes, int32_t kept, const NoiseRowOctave& o, double* out)
{
    for (int32_t j = 0; j < lanes; j++) {
        const double* n = NoiseRowLineFor(lines, columns[j], kept, o);
        const double* f = NoiseRowLineFor(lines, (columns[j] + 1) & NOISE_MASK, kept, o);
        out[j] = NoiseRowBlendOne(n, f, kept, x0s[j], o.Sy, o.Sz);
    }
}

// L lanes of doubles, of their bits, of floats and of 32-bit integers.
template <int L> struct NoiseLanes;
template <> struct NoiseLanes<2> {
    typedef double D __attribute__((vector_size(16)));
    typedef int64_t I __attribute__((vector_size(16)));
    typedef float F __attribute__((vector_size(8)));
    typedef int32_t N __attribute__((vector_size(8)));
};
template <> struct NoiseLanes<4> {
    typedef double D __attribute__((vector_size(32)));
    typedef int64_t I __attribute__((vector_size(32)));
    typedef float F __attribute__((vector_size(16)));
    typedef int32_t N __attribute__((vector_size(16)));
};

// What every row shares at one octave: each point's offset into its lattice cell and its
// column, as NoiseAxis finds them.
// The groups of L points fall into runs: groups whose points all lie in one column, one after
// another, or a single group whose points straddle columns (column -1).
struct NoiseRowPoints {
    double X0[NOISE_ROW_STRETCH];
    int32_t Columns[NOISE_ROW_STRETCH];
    int32_t Runs;
    int32_t RunEnd[NOISE_ROW_STRETCH];      // the point after the run
    int32_t RunColumn[NOISE_ROW_STRETCH];
};

// The octave's offsets and columns of count points (a multiple of L) at frequency f. The
// ends of the points tell whether every point has a lattice cell, f x growing with x.
template <int L>
__attribute__((always_inline)) static inline void NoiseRowPrepare(NoiseRowPoints* points, const float* x, int32_t count,
                                                                  float f, bool inside)
{
    typedef typename NoiseLanes<L>::D D;
    typedef typename NoiseLanes<L>::I I;
    typedef typename NoiseLanes<L>::F F;
    typedef typename NoiseLanes<L>::N N;
    for (int32_t i = 0; i < count; i += L) {
        F v;
        memcpy(&v, x + i, sizeof v);
        D t = __builtin_convertvector(v * f, D) + (double)NOISE_N;
        if (!inside) t = (D)((I)t & ((t > -2147483648.0) & (t < 2147483647.0)));   // no cell out there
        const N c = __builtin_convertvector(t, N);
        const D x0 = t - __builtin_convertvector(c, D);
        const N b = c & (int32_t)NOISE_MASK;
        memcpy(points->X0 + i, &x0, sizeof x0);
        memcpy(points->Columns + i, &b, sizeof b);
    }
    int32_t runs = 0;
    for (int32_t i = 0; i < count; i += L) {
        int32_t c = points->Columns[i];
        for (int32_t j = 1; j < L; j++) c = points->Columns[i + j] == c ? c : -1;
        if (c < 0 || runs == 0 || points->RunColumn[runs - 1] != c) points->RunColumn[runs++] = c;
        points->RunEnd[runs - 1] = i + L;
    }
    points->Runs = runs;
}

// The turbulence at (x[i], y[r], z[r]) into out[r * stride + i] for count points (a multiple
// of L, at most NOISE_ROW_STRETCH) and every row r, L points to a blend, each line term kept in
// R lanes. Written once for every width; the vector form comes from the function it is
// inlined into.
template <int L, int R>
__attribute__((always_inline)) static inline void NoiseRowStretch(const float* x, const float* y, const float* z,
                                                                  int32_t rows, float frequency, double* out,
                                                                  int32_t count, size_t stride)
{
    typedef typename NoiseLanes<L>::D D;
    typedef typename NoiseLanes<L>::I I;
    typedef typename NoiseLanes<L>::F F;
    typedef typename NoiseLanes<L>::N N;
    NoiseRowPoints points;
    uint32_t bits;
    memcpy(&bits, &frequency, sizeof bits);
    const bool power = (bits & 0x7FFFFFu) == 0;   // so is every octave: 1 / f is exact
    // The lowest and highest x; a NaN compares false and is caught apart.
    F low, high, v;
    memcpy(&low, x, sizeof low);
    high = low;
    N unordered = low != low;
    for (int32_t i = L; i < count; i += L) {
        memcpy(&v, x + i, sizeof v);
        low = v < low ? v : low;
        high = v > high ? v : high;
        unordered |= v != v;
    }
    float lowest = low[0], highest = high[0];
    bool nan = false;
    for (int32_t j = 0; j < L; j++) {
        lowest = low[j] < lowest ? low[j] : lowest;
        highest = high[j] > highest ? high[j] : highest;
        nan |= unordered[j] != 0;
    }
    auto inside = [&](float f) {
        return !nan && (double)(f * lowest) + NOISE_N > -2147483648.0 && (double)(f * highest) + NOISE_N < 2147483647.0;
    };
    const NoiseRowPoints* at = &points;
    NoiseRowLine* const lines = NoiseRowLines[ThreadSlot];
    int32_t octave = 0;
#define G(g, t) (R == 2 ? *(const D*)((g) + 2 * (t)) : (g)[t] - D{})
#define DOT(g, c, x) (G(g, c) * (x) + G(g, 4 + (c)) + G(g, 8 + (c)))
#define LERP(t, a, b) ((a) + (t) * ((b) - (a)))
    // The term of lane group n at point i into the sums: the sum starts at 0, and 0 + a term
    // >= +0 is the term.
#define ADD_TERM(n, i)                                                  \
    do {                                                                \
        D term = (D)((I)(n) & 0x7FFFFFFFFFFFFFFFll);                    \
        term = power ? term * scale : term / scale;                     \
        if (octave > 0) {                                               \
            D sum;                                                      \
            memcpy(&sum, sums + (i), sizeof sum);                       \
            term = sum + term;                                          \
        }                                                               \
        memcpy(sums + (i), &term, sizeof term);                         \
    } while (0)
    // Octave by octave, each row in turn: the points' offsets and columns serve every row, and
    // the lines of a row serve the next in the same lattice cell.
    for (float f = frequency; f >= 1.0f; f /= 2.0f, octave++) {
        NoiseRowPrepare<L>(&points, x, count, f, inside(f));
        const D scale = (power ? 1.0 / f : (double)f) - D{};
        for (int32_t r = 0; r < rows; r++) {
            double* sums = out + (size_t)r * stride;
            NoiseRowOctave o;
            NoiseRowOctaveAt(&o, f * y[r], f * z[r]);
            // s - 0 is s to the bit, -0 included: a value in every lane.
            const D sy = o.Sy - D{}, sz = o.Sz - D{};
            // The lines of every run's column first, one after another.
            for (int32_t run = 0; run < at->Runs; run++) {
                const int32_t c = at->RunColumn[run];
                if (c < 0) continue;
                NoiseRowLineFor(lines, c, R, o);
                NoiseRowLineFor(lines, (c + 1) & NOISE_MASK, R, o);
            }
            int32_t last = -1;   // the group whose blend waits for its second half
            D la0, lb0, la1, lb1;
            for (int32_t run = 0, i = 0; run < at->Runs; run++) {
                const int32_t end = at->RunEnd[run], c = at->RunColumn[run];
                if (c < 0) {
                    double lanes[L];
                    NoiseRowStraddle(lines, at->Columns + i, at->X0 + i, L, R, o, lanes);
                    D n;
                    memcpy(&n, lanes, sizeof n);
                    ADD_TERM(n, i);
                    i = end;
                    continue;
                }
                const double* near = lines[c].Terms;
                const double* far = lines[(c + 1) & NOISE_MASK].Terms;
                for (; i < end; i += L) {
                    // Each lane blends the eight dot products in the single point's order, in
                    // two halves: this group's first beside the group before's second, so that
                    // their long chains of dependent steps overlap.
                    D x0;
                    memcpy(&x0, at->X0 + i, sizeof x0);
                    const D x1 = x0 - 1.0;
                    const D sx = (x0 * x0) * (3.0 - 2.0 * x0);
                    const D a0 = LERP(sx, DOT(near, 0, x0), DOT(far, 0, x1)), b0 = LERP(sx, DOT(near, 1, x0), DOT(far, 1, x1));
                    const D a1 = LERP(sx, DOT(near, 2, x0), DOT(far, 2, x1)), b1 = LERP(sx, DOT(near, 3, x0), DOT(far, 3, x1));
                    if (last >= 0) {
                        const D n = LERP(sz, LERP(sy, la0, lb0), LERP(sy, la1, lb1));
                        ADD_TERM(n, last);
                    }
                    la0 = a0, lb0 = b0, la1 = a1, lb1 = b1, last = i;
                }
            }
            if (last >= 0) {
                const D n = LERP(sz, LERP(sy, la0, lb0), LERP(sy, la1, lb1));
                ADD_TERM(n, last);
            }
        }
    }
#undef ADD_TERM
#undef LERP
#undef DOT
#undef G
}

template <int L, int R>
__attribute__((always_inline)) static inline void NoiseRowLanes(const float* x, int32_t width, const float* y,
                                                                const float* z, int32_t rows, float frequency,
                                                                double* out)
{
    const int32_t whole = width / L * L;
    for (int32_t start = 0; start < whole; start += NOISE_ROW_STRETCH) {
        const int32_t n = whole - start < NOISE_ROW_STRETCH ? whole - start : NOISE_ROW_STRETCH;
        NoiseRowStretch<L, R>(x + start, y, z, rows, frequency, out + start, n, (size_t)width);
    }
    if (whole == width) return;
    // The last few points of each row, the lanes past the end repeating the last point.
    float xs[L];
    double sums[L];
    for (int32_t j = 0; j < L; j++) xs[j] = x[whole + j < width ? whole + j : width - 1];
    for (int32_t r = 0; r < rows; r++) {
        NoiseRowStretch<L, R>(xs, y + r, z + r, 1, frequency, sums, L, L);
        for (int32_t j = 0; whole + j < width; j++) out[(size_t)r * width + whole + j] = sums[j];
    }
}

static void NoiseRowTwo(const float* x, int32_t width, const float* y, const float* z, int32_t rows, float frequency,
                        double* out)
{
    NoiseRowLanes<2, 2>(x, width, y, z, rows, frequency, out);
}

#if defined(__x86_64__) || defined(__i386__)
// The same two lanes in the AVX encoding, whose three operands spare the copies.
__attribute__((target("avx"))) static void NoiseRowTwoAvx(const float* x, int32_t width, const float* y, const float* z,
                                                          int32_t rows, float frequency, double* out)
{
    NoiseRowLanes<2, 2>(x, width, y, z, rows, frequency, out);
}

__attribute__((target("avx2"))) static void NoiseRowFour(const float* x, int32_t width, const float* y, const float* z,
                                                         int32_t rows, float frequency, double* out)
{
    NoiseRowLanes<4, 1>(x, width, y, z, rows, frequency, out);
}
#endif

int32_t NoiseVectorForm(void)
{
#if defined(__x86_64__) || defined(__i386__)
    static const int32_t widest = __builtin_cpu_supports("avx2") ? NOISE_FORM_FOUR
                                  : __builtin_cpu_supports("avx") ? NOISE_FORM_TWO_AVX
                                                                   : NOISE_FORM_TWO;
    // The first Zen cores split every four-lane operation in two: there two lanes are faster.
    static const int32_t best = widest == NOISE_FORM_FOUR && __builtin_cpu_is("znver1") ? NOISE_FORM_TWO_AVX : widest;
#else
    const int32_t widest = NOISE_FORM_TWO, best = widest;
#endif
    if (NoiseWideVectors < 0) return best;
    return NoiseWideVectors < widest ? NoiseWideVectors : widest;
}

void NoiseTurbulenceRows(const float* x, int32_t width, const float* y, const float* z, int32_t rows, float frequency,
                         double* out)
{
    if (width < 1 || rows < 1) return;
    if (std::isinf(frequency) || !(frequency >= 1.0f)) {
        for (size_t i = 0; i < (size_t)width * rows; i++) out[i] = 0.0;
        return;
    }
    if (NoiseTablesPending) InitNoiseTables();
    const int32_t form = NoiseVectorForm();
#if defined(__x86_64__) || defined(__i386__)
    if (form == NOISE_FORM_FOUR) return NoiseRowFour(x, width, y, z, rows, frequency, out);
    if (form == NOISE_FORM_TWO_AVX) return NoiseRowTwoAvx(x, width, y, z, rows, frequency, out);
#endif
    if (form == NOISE_FORM_TWO) return NoiseRowTwo(x, width, y, z, rows, frequency, out);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t i = 0; i < width; i++) {
            const float v[3] = {x[i], y[r], z[r]};
            out[(size_t)r * width + i] = NoiseTurbulence(v, frequency);
        }
}
