// Stand-ins for what the panel's commands call of the generator operations until those land:
// the switches and colours keep their values, presets and editors change nothing, the Refract
// profiles are not made and no particle system is read.
#include "ops/generators/generatorops.h"

int32_t LightningAdditive;
int32_t AuraAdditive;
int32_t FireAdditive;
int16_t* RefractProfiles[12];

void AsterizePreset(int32_t) {}
void AnnularPreset(int32_t) {}
void LightningPreset(int32_t) {}
void AuraPreset(int32_t) {}
void FirePreset(int32_t) {}
void ColorProfilesPreset(int32_t) {}
void EditAsterizeProfile(void) {}
void EditAnnularProfile(void) {}

int AllocColorProfiles(void)
{
    return 1;
}

void OpenParticleSystemEditor(void) {}

int ReadParticleSystem(const char*, ParticleSystemRecord*, int32_t)
{
    return 1;
}

void FreeParticleSystem(ParticleSystemRecord*) {}
