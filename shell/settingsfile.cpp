// Reading and writing the main settings file by walking the gathered key table: each key is asked
// for through ProfileReadKey with its default text, parsed into its globals, corrected;
// at exit each is formatted and written through ProfileWriteKey.
#include "shell/settingsfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "display/displaysettings.h"
#include "services/inifile.h"
#include "services/log.h"
#include "services/settings.h"
#include "services/settingsrows.h"

enum { SETTINGS_WRITE_SIZE = 1024, CHOPMEM_VALUE_SIZE = 20 };

ProfileReadFn ProfileReadKey = ProfileReadPortable;
ProfileWriteFn ProfileWriteKey = ProfileWritePortable;
void (*ScreenMeasure)(void);
char SettingsFileName[QV_MAX_PATH] = "LUMQV.ini";

static const char* SettingsSection = "LumQv";

// Copies at most size - 1 characters and always terminates.
static void CopyBounded(char* dest, int32_t size, const char* source)
{
    int32_t i = 0;
    for (; i < size - 1 && source[i]; i++) dest[i] = source[i];
    dest[i] = 0;
}

// Step 2 of reading: the display depth the screen suggests, before "DisplayMode".
static void ChooseDepthFromScreen(void)
{
    switch (ScreenBitsPerPixel) {
    case 32:
    case 24: DisplayDepthMode = 0; break;
    case 16: DisplayDepthMode = 6; break;
    case 8: DisplayDepthMode = 1; break;
    case 4: DisplayDepthMode = 3; break;
    case 1: DisplayDepthMode = 5; break;
    default: break;
    }
}

static void ReadRow(const SettingsKeyRow* row)
{
    char defaultText[32];
    const char* def = row->DefaultText;
    if (!def) {
        // The preferences: a missing key keeps the value the row has.
        int32_t values[SETTINGS_MAX_FIELDS];
        SettingsRowValues(row, values);
        snprintf(defaultText, sizeof defaultText, "%d", values[0]);
        def = defaultText;
    }
    char value[SETTINGS_TTR_TEXT];
    int32_t size = row->Limit < (int32_t)sizeof value ? row->Limit : (int32_t)sizeof value;
    value[0] = 0;
    ProfileReadKey(row->Section, row->Key, def, value, size, SettingsFileName);
    value[size - 1] = 0;
    SettingsParseRow(row, value);
}

int SettingsLoad(void)
{
    if (ScreenMeasure) ScreenMeasure();
    ChooseDepthFromScreen();
    RotationArmExtra = ScreenWidth / 25;
    for (int32_t i = 0; i < SettingsKeyCount; i++)
        if (SettingsKeys[i]) ReadRow(SettingsKeys[i]);
    GifSaveOffered = 1;
    return 1;
}

// A line break inside a value would start a new key in the file; such a value is refused.
static int HasLineBreak(const char* text)
{
    return strchr(text, '\r') != nullptr || strchr(text, '\n') != nullptr;
}

int SettingsSave(void)
{
    int failed = 0;
    char value[SETTINGS_WRITE_SIZE];
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        if (!row) {   // a key no floor keeps a row for: the file would lose it unnoticed
            LogPrintf("Settings key %ld has no row\n", (long)i);
            failed++;
            continue;
        }
        if (!SettingsFormatRow(row, value, sizeof value)) continue;
        if (HasLineBreak(value) || ProfileWriteKey(row->Section, row->Key, value, SettingsFileName) != 0) {
            LogPrintf("Settings key not written: %s\n", row->Key);
            failed++;
        }
    }
    return failed;
}

int SettingsSaveAtExit(void)
{
    int failed = SettingsSave();
    if (!failed) return 0;
    // A name without a folder is in the Windows directory, where the user would look.
    char path[QV_MAX_PATH];
    IniFilePath();
    if (strpbrk(SettingsFileName, "\\/:") || IniBuildPath(path, SettingsFileName))
        CopyBounded(path, QV_MAX_PATH, SettingsFileName);
    ShowNumberedMessage2(26, 0, path);
    return failed;
}

// The hidden switch "ChopMem": a key sequence writes "ChopMem=1"; a key present with an
// empty value makes the GIF reader refuse. A missing key counts as set, as does any value.
int IsChopMemUnset(void)
{
    char value[CHOPMEM_VALUE_SIZE] = "";
    int32_t length = ProfileReadKey(SettingsSection, "ChopMem", "0", value, CHOPMEM_VALUE_SIZE, SettingsFileName);
    return length > 0 ? 0 : 1;
}

int ChopMemSet(void)
{
    ProfileWriteKey(SettingsSection, "Chopmem", "1", SettingsFileName);
    return 0;
}

void SettingsFileReset(void)
{
    ProfileReadKey = ProfileReadPortable;
    ProfileWriteKey = ProfileWritePortable;
    ScreenMeasure = nullptr;
    CopyBounded(SettingsFileName, QV_MAX_PATH, "LUMQV.ini");
}
