// The text of a real number in the particle editor's fields and the panels that share them:
// whole numbers stay short, everything else keeps six decimals.
#include "ops/generators/particledlg.h"

#include <cmath>
#include <cstdio>

void ParticleFloatText(char* out, size_t size, double value)
{
    if (value == std::floor(value) && std::fabs(value) < 30000.0)
        snprintf(out, size, "%d", (int)value);
    else
        snprintf(out, size, "%f", value);
}
