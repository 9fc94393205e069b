// Stand-in for gradient noise until the generators land: the flat field that the real noise
// has at every lattice point, so textures built on it show their base pattern only.
#include "ops/generators/noise.h"

int32_t NoiseTablesPending = 1;

void InitNoiseTables(void) { NoiseTablesPending = 0; }

double Noise3(const float*)
{
    if (NoiseTablesPending) InitNoiseTables();
    return 0.0;
}

double NoiseTurbulence(const float*, float) { return 0.0; }
