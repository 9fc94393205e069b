// The main settings file "LUMQV.ini": SettingsLoad reads every key into its globals at
// start-up, SettingsSave writes them back at an orderly exit. Every access goes through two
// small function pointers, the platform's private-profile calls on Windows and a file-backed
// reader and writer elsewhere, so the key table itself is portable and testable.
#pragma once
#include <cstdint>

#include "core/text.h"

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
// 1 when "ChopMem" is present with an empty value (the GIF reader then refuses), else 0.
int IsChopMemUnset(void);
// Writes "ChopMem=1". Returns 0.
int ChopMemSet(void);

// The portable private-profile reader and writer (a missing key gives the default, keys and
// sections match without regard to case, the writer replaces the file only after a whole
// successful write).
int32_t ProfileReadPortable(const char* section, const char* key, const char* defaultText, char* out, int32_t size,
                            const char* fileName);
int32_t ProfileWritePortable(const char* section, const char* key, const char* value, const char* fileName);

// ---- The key table: one row per key, driving reading, writing and the start values ----

enum SettingsKind {
    SK_I32 = 0,       // FieldCount consecutive int32_t from Target
    SK_I16,           // FieldCount consecutive int16_t from Target
    SK_FIELDS,        // FieldCount entries of the field list Fields
    SK_RGB,           // three numbers into bytes 0..2 of a uint8_t[4] colour, byte 3 = 255
    SK_TEXT,          // the value as it is; an empty value keeps the text
    SK_TEXT_ALWAYS,   // the value as it is, also an empty one
    SK_FLOAT,         // one float, "%f"
    SK_CUSTOM_COLOR,  // custom colour Param through CustomColorSet; written from CustomColorTable
    SK_KIND_COUNT
};

enum SettingsFieldType { SF_I32 = 0, SF_I16, SF_U8 };

struct SettingsField {
    void* Address;
    int32_t Type;     // SettingsFieldType; SF_U8 keeps the low byte
};

enum { SKF_NO_RESET = 1 };   // the value's owner resets it

struct SettingsKeyRow {
    const char* Section;
    const char* Key;
    int32_t Kind;                 // SettingsKind
    int32_t Limit;                // value buffer: values are cut to Limit - 1 characters
    const char* DefaultText;      // given for a missing key; null: the current value as "%d"
    const char* Initial;          // compiled-in start value; null: DefaultText
    const char* WriteFormat;      // numbers: the fields' printf conversions; text: null
    void* Target;
    int32_t TargetSize;           // bytes of a text buffer
    const SettingsField* Fields;  // SK_FIELDS
    int32_t FieldCount;
    int32_t Param;                // SK_CUSTOM_COLOR: the colour's index
    uint32_t Flags;               // SKF_*
    int (*Correct)(int32_t parsed);             // after reading; parsed: fields stored
    int (*Format)(char* out, int32_t size);     // own write text; returns 0 to skip the key
};

extern const SettingsKeyRow SettingsKeys[];
extern const int32_t SettingsKeyCount;

// Parses text into the row's values as reading does, then corrects. Returns the fields stored.
int32_t SettingsParseRow(const SettingsKeyRow* row, const char* text);
// out: size bytes. The text SettingsSave writes for the row; 0 when the key is not written.
int SettingsFormatRow(const SettingsKeyRow* row, char* out, int32_t size);
// The start values of every row not flagged SKF_NO_RESET (SettingsReset calls it).
void SettingsKeysReset(void);
// Puts every settings value back to its start value: the ones no key gives
// (SettingsBaseReset), then the key table's compiled-in column.
void SettingsReset(void);

// Back to the portable reader and writer, no screen measuring and "LUMQV.ini" (tests).
void SettingsFileReset(void);
