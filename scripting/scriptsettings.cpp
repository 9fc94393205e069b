// The scripting's settings and their keys, with their start values.
#include "scripting/scriptsettings.h"

#include <cstdio>
#include <cstring>

#include "services/settingsrowmacros.h"

// Holds the scripting's settings as fixed-size text buffers and ties each to a key and a start
// value through a table of rows. ScriptSettingsRows pairs that table with ScriptSettingsReset,
// which in turn passes it to SettingsRowsReset to restore the start values. The reset also runs
// once during static initialization, from an initializer that stands after the tables it needs;
// objects of one source file are initialized in the order they are defined, so it must stay below
// them.
char PlugPath[QV_MAX_PATH];
char FunctionKeyScripts[FUNCTION_KEY_SLOTS][QV_MAX_PATH];
char FunctionKeyFolders[FUNCTION_KEY_SLOTS][QV_MAX_PATH];
char ScriptPath[QV_MAX_PATH];
char ScriptFilename[QV_MAX_PATH];
char PlugFile[QV_MAX_PATH];

// Key numbers start at 1 and array indexes at 0: F1 belongs to FunctionKeyScripts[0] and PF9 to
// FunctionKeyFolders[8]. A new row must keep that offset.
static const SettingsKeyRow Rows[] = {
    TEXT("PlugPath",        VALUE, "c:\\data\\plugins",                PlugPath),
    TEXTK("FKeys", "F1", SK_TEXT, VALUE, "", FunctionKeyScripts[0]), TEXTK("FKeys", "F2", SK_TEXT, VALUE, "", FunctionKeyScripts[1]),
    TEXTK("FKeys", "F3", SK_TEXT, VALUE, "", FunctionKeyScripts[2]), TEXTK("FKeys", "F4", SK_TEXT, VALUE, "", FunctionKeyScripts[3]),
    TEXTK("FKeys", "F5", SK_TEXT, VALUE, "", FunctionKeyScripts[4]), TEXTK("FKeys", "F6", SK_TEXT, VALUE, "", FunctionKeyScripts[5]),
    TEXTK("FKeys", "F7", SK_TEXT, VALUE, "", FunctionKeyScripts[6]), TEXTK("FKeys", "F8", SK_TEXT, VALUE, "", FunctionKeyScripts[7]),
    TEXTK("FKeys", "F9", SK_TEXT, VALUE, "", FunctionKeyScripts[8]),
    TEXTK("FKeys", "PF1", SK_TEXT, VALUE, "", FunctionKeyFolders[0]), TEXTK("FKeys", "PF2", SK_TEXT, VALUE, "", FunctionKeyFolders[1]),
    TEXTK("FKeys", "PF3", SK_TEXT, VALUE, "", FunctionKeyFolders[2]), TEXTK("FKeys", "PF4", SK_TEXT, VALUE, "", FunctionKeyFolders[3]),
    TEXTK("FKeys", "PF5", SK_TEXT, VALUE, "", FunctionKeyFolders[4]), TEXTK("FKeys", "PF6", SK_TEXT, VALUE, "", FunctionKeyFolders[5]),
    TEXTK("FKeys", "PF7", SK_TEXT, VALUE, "", FunctionKeyFolders[6]), TEXTK("FKeys", "PF8", SK_TEXT, VALUE, "", FunctionKeyFolders[7]),
    TEXTK("FKeys", "PF9", SK_TEXT, VALUE, "", FunctionKeyFolders[8]),
    TEXT("ScriptPath",      VALUE, "",                                 ScriptPath),
    TEXT("ScriptFilename",  VALUE, "",                                 ScriptFilename),
    TEXT("PlugFile",        VALUE, "",                                 PlugFile),
};

const SettingsRowTable ScriptSettingsRows = SETTINGS_TABLE(Rows, ScriptSettingsReset);

void ScriptSettingsReset(void)
{
    // The rows cover indexes 0 to 8 only; clearing the whole arrays also empties any slot beyond
    // them, which no row would reset.
    memset(FunctionKeyScripts, 0, sizeof FunctionKeyScripts);
    memset(FunctionKeyFolders, 0, sizeof FunctionKeyFolders);
    SettingsRowsReset(ScriptSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ScriptSettingsReset(), 1);
