// Gradient noise on a 256-entry lattice and the turbulence sum built on it. The tables are
// drawn from the program's generator on the first use after start-up or after a reseed.
#pragma once
#include <cstdint>

extern int32_t NoiseTablesPending;   // 1: the next Noise3 builds the tables first

// Draws 1791 values from the shared generator into the tables.
void InitNoiseTables(void);
// -1..1, 0 at every integer lattice point, period 256 on each axis.
double Noise3(const float v[3]);
// Sum of |Noise3(v x f)| / f while f >= 1, halving f; 0 for f < 1 and for an infinite f.
double NoiseTurbulence(const float v[3], float frequency);
// NoiseTurbulence at (x[i], y[r], z[r]) into out[r * width + i] for each i < width and
// r < rows, the same to the bit; the rows share the work that hangs on x alone, and several
// points go through one blend at a time. Nothing without a point.
void NoiseTurbulenceRows(const float* x, int32_t width, const float* y, const float* z, int32_t rows, float frequency,
                         double* out);
// The forms the rows take: one point at a time; two points at once in SSE2, or in the AVX
// encoding; four at once (AVX2). NoiseWideVectors holds the widest allowed, or NOISE_FORM_BEST
// (its first value): the fastest on this processor. NoiseVectorForm is the form a row takes,
// held to what this processor has.
enum { NOISE_FORM_BEST = -1, NOISE_FORM_ONE, NOISE_FORM_TWO, NOISE_FORM_TWO_AVX, NOISE_FORM_FOUR };
extern int32_t NoiseWideVectors;
int32_t NoiseVectorForm(void);
// Each component divided by the vector's length; a zero vector stays zero.
void NoiseNormalize2(double v[2]);
void NoiseNormalize3(double v[3]);
// One draw of the shared generator, 0..32767.
int32_t NoiseRandom(void);
// Seeds the program's generator and asks for new tables.
void SeedNoise(int32_t seed);
