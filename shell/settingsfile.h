// The main settings file "LUMQV.ini": SettingsLoad reads every key into its globals at
// start-up, SettingsSave writes them back at an orderly exit. Every access goes through two
// small function pointers, the platform's private-profile calls on Windows and a file-backed
// reader and writer elsewhere, so the key table itself is portable and testable.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

// Reads a key the way GetPrivateProfileStringA does: a missing file, section or key gives
// defaultText; the result is cut to size - 1 characters. Returns the length copied.
typedef int32_t (*ProfileReadFn)(const char* section, const char* key, const char* defaultText, char* out,
                                 int32_t size, const char* fileName);
// Writes one key, replacing its value in place or appending it to its section. 0 ok.
typedef int32_t (*ProfileWriteFn)(const char* section, const char* key, const char* value, const char* fileName);

extern ProfileReadFn ProfileReadKey;    // the portable file-backed reader until the platform's is installed
extern ProfileWriteFn ProfileWriteKey;
// Fills the screen globals of services/settings.h (depth, size, frame metrics); null: left as they are.
extern void (*ScreenMeasure)(void);
// "LUMQV.ini": without a folder the platform places it in the Windows directory; tests point
// it at a temporary file.
extern char SettingsFileName[QV_MAX_PATH];

// Measures the screen, reads every key and applies the corrections. Returns 1.
int SettingsLoad(void);
// Writes every key (never "ChopMem"). 0 when every write succeeded, else the number that failed.
int SettingsSave(void);
// SettingsSave at an orderly exit: a file that did not take every key is said (numbered
// message 26 with the file's path), since the run's settings are lost. The failures.
int SettingsSaveAtExit(void);
// 1 when "ChopMem" is present with an empty value (the GIF reader then refuses), else 0.
// Part of the settings file's interface, kept for its callers; the program itself does not call it.
int IsChopMemUnset(void);
// Writes "ChopMem=1". Returns 0.
int ChopMemSet(void);

// The portable private-profile reader and writer (a missing key gives the default, keys and
// sections match without regard to case, the writer replaces the file only after a whole
// successful write).
int32_t ProfileReadPortable(const char* section, const char* key, const char* defaultText, char* out, int32_t size,
                            const char* fileName);
int32_t ProfileWritePortable(const char* section, const char* key, const char* value, const char* fileName);

// ---- The key table: every floor's rows, in the file's order ----

// The gathered rows, in the order of the keys in a fresh file.
extern const SettingsKeyRow* SettingsKeys[];
extern const int32_t SettingsKeyCount;
// Every floor's row table, bottom first; a null ends the list.
extern const SettingsRowTable* const SettingsFloorTables[];

// Finds each key of the file's order among the floors' rows. Runs once before main. Returns
// the number of faults: a key no floor has, or a floor's row no key names.
int32_t SettingsKeysGather(void);
// Puts every settings value back to its start value: each floor's, bottom first.
void SettingsReset(void);

// Back to the portable reader and writer, no screen measuring and "LUMQV.ini" (tests).
void SettingsFileReset(void);
