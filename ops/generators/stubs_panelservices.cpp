// Stand-ins for what the panel's commands call of the generator operations until those land:
// the switches and colours keep their values, presets and the particle editor change nothing.
#include "ops/generators/generatorops.h"

int32_t LightningAdditive;
int32_t FireAdditive;

void LightningPreset(int32_t) {}
void FirePreset(int32_t) {}

void OpenParticleSystemEditor(void) {}
