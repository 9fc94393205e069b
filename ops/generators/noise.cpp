// Classic gradient lattice noise: a 256-entry permutation, unit gradients at the lattice
// points, cubic s-curve blending of their dot products, and a turbulence sum over octaves.
// The tables are drawn from the shared generator, so a seed fixes the whole field.
#include "ops/generators/noise.h"

#include <cmath>

#include "core/numeric.h"

enum { NOISE_B = 256, NOISE_MASK = 255, NOISE_N = 4096, NOISE_SIZE = NOISE_B + NOISE_B + 2 };

int32_t NoiseTablesPending = 1;

static int32_t NoisePerm[NOISE_SIZE];
static double NoiseGrad1[NOISE_SIZE];      // drawn only to keep the sequence of draws
static double NoiseGrad2[NOISE_SIZE][2];   // likewise
static double NoiseGrad3[NOISE_SIZE][3];

int32_t NoiseRandom(void)
{
    return RandomNext();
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
}

static inline double SCurve(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

static inline double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

static inline double GradDot(int32_t k, double x, double y, double z)
{
    const double* g = NoiseGrad3[k];
    return g[0] * x + g[1] * y + g[2] * z;
}

double Noise3(const float v[3])
{
    if (NoiseTablesPending) InitNoiseTables();
    int32_t b0[3], b1[3];
    double r0[3], r1[3];
    for (int32_t a = 0; a < 3; a++) {
        double t = (double)v[a] + NOISE_N;
        if (!(t > -2147483648.0 && t < 2147483647.0)) t = 0.0;   // no lattice cell out there
        int32_t i = (int32_t)t;
        b0[a] = i & NOISE_MASK;
        b1[a] = (b0[a] + 1) & NOISE_MASK;
        r0[a] = t - i;
        r1[a] = r0[a] - 1.0;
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

double NoiseTurbulence(const float v[3], float frequency)
{
    double total = 0.0;
    for (float f = frequency; f >= 1.0f; f /= 2.0f) {
        float fv[3] = {f * v[0], f * v[1], f * v[2]};
        total += fabs(Noise3(fv)) / f;
    }
    return total;
}
