// The particle editor's dialog field routines that the operation panel shares: the dialog they
// read and write (the particle editor's, or a panel that registered itself) and the text a real
// number is shown as.
#pragma once
#include <cstddef>

// A whole number whose magnitude is below 30000 as "%d", any other value as "%f".
void ParticleFloatText(char* out, size_t size, double value);
