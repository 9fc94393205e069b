// The 3-D scenes' settings kept in the settings file: the files and folders they last used.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern char DEMPath[QV_MAX_PATH];         // "DEMPath"
extern char RawTriPath[QV_MAX_PATH];      // "RawTriPath"
extern char RawTriFN[QV_MAX_PATH];        // "RawTriFN"
extern char L3DPath[QV_MAX_PATH];         // "L3DPath"
extern char L3DFN[QV_MAX_PATH];           // "L3DFN"
extern char ScenePath[SETTINGS_OP_TEXT];  // "ScenePath"
extern char SceneFile[SETTINGS_OP_TEXT];  // "SceneFile"

// The keys of these settings in the settings file.
extern const SettingsRowTable SceneSettingsRows;
// Puts these settings back to their start values; runs once before main.
void SceneSettingsReset(void);
