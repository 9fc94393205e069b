// Stand-ins for what the panel's commands call of the generator operations until those land:
// the switches and colours keep their values, presets and editors change nothing and no
// particle system is read.
#include "ops/generators/generatorops.h"

int32_t LightningAdditive;
int32_t FireAdditive;

void LightningPreset(int32_t) {}
void FirePreset(int32_t) {}

void OpenParticleSystemEditor(void) {}

int ReadParticleSystem(const char*, ParticleSystemRecord*, int32_t)
{
    return 1;
}

void FreeParticleSystem(ParticleSystemRecord*) {}
