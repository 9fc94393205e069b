// The 3-D scenes' settings and their keys, with their start values.
#include "scene3d/scenesettings.h"

#include <cstdio>

#include "services/settingsrowmacros.h"

char DEMPath[QV_MAX_PATH];
char RawTriPath[QV_MAX_PATH];
char RawTriFN[QV_MAX_PATH];
char L3DPath[QV_MAX_PATH];
char L3DFN[QV_MAX_PATH];
char ScenePath[SETTINGS_OP_TEXT];
char SceneFile[SETTINGS_OP_TEXT];

static const SettingsKeyRow Rows[] = {
    TEXT("DEMPath",         VALUE, "",                                 DEMPath),
    TEXT("RawTriPath",      VALUE, "c:\\",                             RawTriPath),
    TEXT("RawTriFN",        VALUE, "",                                 RawTriFN),
    TEXT("L3DPath",         VALUE, "c:\\",                             L3DPath),
    TEXT("L3DFN",           VALUE, "",                                 L3DFN),
    TEXT("ScenePath",       VALUE, "c:\\source\\qv\\",                 ScenePath),
    TEXT("SceneFile",       VALUE, "scene9.l3d",                       SceneFile),
};

const SettingsRowTable SceneSettingsRows = SETTINGS_TABLE(Rows, SceneSettingsReset);

void SceneSettingsReset(void)
{
    SettingsRowsReset(SceneSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (SceneSettingsReset(), 1);
