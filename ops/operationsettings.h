// The operations' settings kept in the settings file: placement of the resizers, full views of some
// panels, the particle system and the files some operations last used.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern int32_t RedPlace;                       // "RedPlace"
extern int32_t EnlPlace;                       // "EnlPlace"
extern int32_t CBFull;                         // "CBFull"
extern int32_t LevelsFull;                     // "LevelsFull"
extern int32_t WindowFull;                     // "WindowFull"
extern int32_t WindowCWhite;                   // "WindowCWhite"
extern char ParticleSystem[SETTINGS_OP_TEXT];  // "ParticleSystem"
extern char PartiPath[SETTINGS_LONG_TEXT];     // "PartiPath"
extern char PartiPalPath[SETTINGS_LONG_TEXT];  // "PartiPalPath"
extern float PartiScale;                       // "PartiScale"
extern char ConvoPath[SETTINGS_LONG_TEXT];     // "ConvoPath"
extern char PalUsePath[QV_MAX_PATH];           // "PalUsePath"

// The keys of these settings in the settings file.
extern const SettingsRowTable OperationSettingsRows;
// Puts these settings back to their start values; runs once before main.
void OperationSettingsReset(void);
