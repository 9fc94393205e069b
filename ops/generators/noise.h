// Gradient noise on a 256-entry lattice and the turbulence sum built on it. The tables are
// drawn from the program's generator on the first use after start-up or after a reseed.
#pragma once
#include <cstdint>

extern int32_t NoiseTablesPending;   // 1: the next Noise3 builds the tables first

void InitNoiseTables(void);
// -1..1, 0 at every integer lattice point.
double Noise3(const float v[3]);
// Sum of |Noise3(v x f)| / f while f >= 1, halving f; 0 for f < 1.
double NoiseTurbulence(const float v[3], float frequency);
