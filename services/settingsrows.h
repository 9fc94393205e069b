// The rows of the main settings file "LUMQV.ini": one row per key with its section, format,
// default text, start value, globals and correction. Each floor keeps the rows of its own
// settings beside them, sets its start values from them, and the shell gathers every floor's
// rows into the file's key order to read and write the file.
#pragma once
#include <cstdint>

#include "core/text.h"

enum {
    SETTINGS_VALUE_SIZE = 180,   // value buffer of a key whose table gives no other limit
    SETTINGS_LONG_TEXT = 300,    // "at most 299 characters"
    SETTINGS_LONGER_TEXT = 302,  // "at most 301"
    SETTINGS_TTR_TEXT = 519,     // "at most 518"
    SETTINGS_OP_TEXT = 520       // an operation's text parameter (its rows copy up to 519)
};

enum SettingsKind {
    SK_I32 = 0,       // FieldCount consecutive int32_t from Target
    SK_I16,           // FieldCount consecutive int16_t from Target
    SK_FIELDS,        // FieldCount entries of the field list Fields
    SK_RGB,           // three numbers into bytes 0..2 of a uint8_t[4] colour, byte 3 = 255
    SK_TEXT,          // the value as it is; an empty value keeps the text
    SK_TEXT_ALWAYS,   // the value as it is, also an empty one
    SK_FLOAT,         // one float, "%f"
    SK_THROUGH,       // FieldCount numbers got and stored through the SettingsAccess at Target
    SK_KIND_COUNT
};

enum SettingsFieldType { SF_I32 = 0, SF_I16, SF_U8 };

struct SettingsField {
    void* Address;
    int32_t Type;     // SettingsFieldType; SF_U8 keeps the low byte
};

// The owner's way to a value that is no plain global (a custom colour): Param picks it.
struct SettingsAccess {
    void (*Get)(int32_t param, int32_t* values);
    void (*Set)(int32_t param, const int32_t* values);
};

enum { SKF_NO_RESET = 1 };   // the value's owner resets it

// What a field read from the file may hold. A value outside Low..High becomes Outside, or
// with SETTINGS_CLAMP the nearer bound, or with SETTINGS_KEEP the value the field had before
// the read (as for a value that is no number).
struct SettingsRange {
    int32_t Low, High, Outside;
};
enum : int32_t { SETTINGS_CLAMP = INT32_MIN, SETTINGS_KEEP = INT32_MIN + 1 };

// Ranges many rows share: a flag (0 or 1; another value keeps the flag) and colour bytes.
extern const SettingsRange SettingsFlag[1];
extern const SettingsRange SettingsBytes[3];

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
    int32_t Param;                // SK_THROUGH: which value of the owner's
    uint32_t Flags;               // SKF_*
    const SettingsRange* Ranges;  // one per field, held before Correct runs; null: none
    int (*Correct)(int32_t parsed);             // after reading; parsed: fields stored
    int (*Format)(char* out, int32_t size);     // own write text; returns 0 to skip the key
};

// One floor's rows.
struct SettingsRowTable {
    const SettingsKeyRow* Rows;
    int32_t Count;
    void (*Reset)(void);   // the floor's start values: these rows and what it keeps beside them
};

enum { SETTINGS_MAX_FIELDS = 10 };

// Parses text into the row's values as reading does, holds them to the row's ranges, then
// corrects. Returns the fields stored.
int32_t SettingsParseRow(const SettingsKeyRow* row, const char* text);
// out: size bytes. The text the settings file gets for the row; 0 when the key is not written.
int SettingsFormatRow(const SettingsKeyRow* row, char* out, int32_t size);
// values: SETTINGS_MAX_FIELDS. The row's current numbers, in field order; returns how many.
int32_t SettingsRowValues(const SettingsKeyRow* row, int32_t* values);
// The start values of every row of the table not flagged SKF_NO_RESET.
void SettingsRowsReset(const SettingsRowTable& table);

#define SETTINGS_TABLE(rows, reset) {rows, (int32_t)(sizeof rows / sizeof rows[0]), reset}
