// The scripting's settings kept in the settings file: the plug-ins' folder, the scripts of the
// function keys and the last script.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

enum { FUNCTION_KEY_SLOTS = 10 };   // the tenth slot is not kept in the file

extern char PlugPath[QV_MAX_PATH];                          // "PlugPath": folder of the plug-in modules
extern char FunctionKeyScripts[FUNCTION_KEY_SLOTS][QV_MAX_PATH]; // "F1".."F9" in "FKeys"
extern char FunctionKeyFolders[FUNCTION_KEY_SLOTS][QV_MAX_PATH]; // "PF1".."PF9" in "FKeys"
extern char ScriptPath[QV_MAX_PATH];                        // "ScriptPath"
extern char ScriptFilename[QV_MAX_PATH];                    // "ScriptFilename"
extern char PlugFile[QV_MAX_PATH];                          // "PlugFile"

// The keys of these settings in the settings file.
extern const SettingsRowTable ScriptSettingsRows;
// Puts these settings back to their start values; runs once before main.
void ScriptSettingsReset(void);
