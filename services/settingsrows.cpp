// Parsing and formatting one settings row, and setting a table's start values.
#include "services/settingsrows.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/inifile.h"

// Turns a row's text into values at the row's target and turns those values back into text.
// Numeric kinds share one path: the current values are fetched first, the parse writes over them,
// each parsed one is held to its range, and only those are stored, so fields the text leaves out
// keep what they had. Resetting sends start texts through that same parse, except for SK_TEXT
// rows. No state is kept here; it all lives at the rows' targets.
const SettingsRange SettingsFlag[1] = {{0, 1, SETTINGS_KEEP}};
const SettingsRange SettingsBytes[3] = {{0, 255, SETTINGS_CLAMP}, {0, 255, SETTINGS_CLAMP}, {0, 255, SETTINGS_CLAMP}};

// Copies at most size - 1 characters and always terminates.
static void CopyBounded(char* dest, int32_t size, const char* source)
{
    int32_t i = 0;
    for (; i < size - 1 && source[i]; i++) dest[i] = source[i];
    dest[i] = 0;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
static int32_t ClampTo16(int64_t v)
{
    return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : (int32_t)v;
}

static int32_t GetField(const SettingsField* field)
{
    switch (field->Type) {
    case SF_I16: return *(int16_t*)field->Address;
    case SF_U8: return *(uint8_t*)field->Address;
    default: return *(int32_t*)field->Address;
    }
}

static void SetField(const SettingsField* field, int32_t v)
{
    switch (field->Type) {
    case SF_I16: *(int16_t*)field->Address = (int16_t)ClampTo16(v); break;
    case SF_U8: *(uint8_t*)field->Address = (uint8_t)v; break;   // the low byte
    default: *(int32_t*)field->Address = v; break;
    }
}

// Text and float rows yield zeros. For SK_THROUGH the loop's zeros are placeholders that Get then
// overwrites; Get is told no count, so it must stay within SETTINGS_MAX_FIELDS.
int32_t SettingsRowValues(const SettingsKeyRow* row, int32_t* values)
{
    int32_t n = row->FieldCount < SETTINGS_MAX_FIELDS ? row->FieldCount : SETTINGS_MAX_FIELDS;
    for (int32_t i = 0; i < n; i++) {
        switch (row->Kind) {
        case SK_I32: values[i] = ((int32_t*)row->Target)[i]; break;
        case SK_I16: values[i] = ((int16_t*)row->Target)[i]; break;
        case SK_FIELDS: values[i] = GetField(&row->Fields[i]); break;
        case SK_RGB: values[i] = ((uint8_t*)row->Target)[i]; break;
        default: values[i] = 0; break;
        }
    }
    if (row->Kind == SK_THROUGH) ((const SettingsAccess*)row->Target)->Get(row->Param, values);
    return n;
}

static void StoreValues(const SettingsKeyRow* row, const int32_t values[], int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        switch (row->Kind) {
        case SK_I32: ((int32_t*)row->Target)[i] = values[i]; break;
        case SK_I16: ((int16_t*)row->Target)[i] = (int16_t)ClampTo16(values[i]); break;
        case SK_FIELDS: SetField(&row->Fields[i], values[i]); break;
        case SK_RGB: ((uint8_t*)row->Target)[i] = (uint8_t)values[i]; break;
        default: break;
        }
    }
    // Both steps need at least one parsed number, so unreadable text leaves the colour's fourth
    // byte and the owner's value alone. Set receives the whole array, in which unparsed entries
    // still hold what Get delivered.
    if (row->Kind == SK_RGB && n > 0) ((uint8_t*)row->Target)[3] = 255;
    if (row->Kind == SK_THROUGH && n > 0) ((const SettingsAccess*)row->Target)->Set(row->Param, values);
}

// With SettingsFlag, a 7 read over a 1 gives back the 1. If the old value was itself out of range,
// say 5, keeping it would break the range, so the 7 goes to the nearer bound, 1. Any other Outside
// is returned as it is, unchecked against Low and High.
static int32_t HeldInRange(const SettingsRange& range, int32_t value, int32_t before)
{
    if (value >= range.Low && value <= range.High) return value;
    if (range.Outside == SETTINGS_KEEP && before >= range.Low && before <= range.High) return before;
    if (range.Outside == SETTINGS_KEEP || range.Outside == SETTINGS_CLAMP) return value < range.Low ? range.Low : range.High;
    return range.Outside;
}

static int32_t ParseText(const SettingsKeyRow* row, const char* text)
{
    if (!text[0] && row->Kind == SK_TEXT) return 0;
    // The smaller bound wins: a limit of 180 on a 64-byte buffer keeps 63 characters.
    int32_t size = row->Limit < row->TargetSize ? row->Limit : row->TargetSize;
    CopyBounded((char*)row->Target, size, text);
    return 1;
}

// "%f"; a value that is no finite single-precision number keeps the old one.
static int32_t ParseFloat(const SettingsKeyRow* row, const char* text)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    // Trailing characters are ignored, so "12abc" reads as 12. The FLT_MAX test is needed because
    // 1e39 is finite as a double but does not fit the float it is cast to.
    if (end == text || !std::isfinite(v) || fabs(v) > FLT_MAX) return 0;
    *(float*)row->Target = (float)v;
    return 1;
}

int32_t SettingsParseRow(const SettingsKeyRow* row, const char* text)
{
    int32_t parsed = 0;
    if (row->Kind == SK_TEXT || row->Kind == SK_TEXT_ALWAYS) {
        parsed = ParseText(row, text);
    } else if (row->Kind == SK_FLOAT) {
        parsed = ParseFloat(row, text);
    } else {
        int32_t values[SETTINGS_MAX_FIELDS], before[SETTINGS_MAX_FIELDS];
        int32_t n = SettingsRowValues(row, values);
        // The parse overwrites values in place, and SETTINGS_KEEP still needs the numbers from
        // before it.
        memcpy(before, values, sizeof values);
        parsed = IniParseLongs(text, values, n);
        for (int32_t i = 0; row->Ranges && i < parsed; i++) values[i] = HeldInRange(row->Ranges[i], values[i], before[i]);
        StoreValues(row, values, parsed);
    }
    // Runs after storing, so it sees the new values in their globals, and runs even when parsed is
    // 0.
    if (row->Correct) row->Correct(parsed);
    return parsed;
}

// Prints values with the conversions of format ("%3d", "%ld", ...): its blanks are kept,
// each conversion takes the next value with the conversion's width.
static void FormatNumbers(char* out, int32_t size, const char* format, const int32_t values[], int32_t n)
{
    int32_t len = 0, used = 0;
    out[0] = 0;
    for (const char* p = format; *p && len < size - 1; p++) {
        if (*p != '%') {
            out[len++] = *p;
            out[len] = 0;
            continue;
        }
        int width = 0;
        // Only digits and "l" are understood between the percent sign and the letter. The loop's
        // own step then skips the letter, so whatever it is, the value prints as a decimal:
        // "%3d,%3d" with 7 and 42 gives "  7, 42".
        for (p++; *p >= '0' && *p <= '9'; p++) width = width * 10 + (*p - '0');
        while (*p == 'l') p++;
        // A format that ends inside a conversion must stop here, or the loop would step past its
        // terminator.
        if (!*p) break;
        int32_t v = used < n ? values[used] : 0;
        used++;
        int wrote = snprintf(out + len, size - len, "%*d", width, v);
        if (wrote < 0) break;
        // snprintf returns the length it wanted, not what fitted; after a cut, len moves to the
        // terminator's place, which ends the loop.
        len = wrote < size - len ? len + wrote : size - 1;
    }
}

int SettingsFormatRow(const SettingsKeyRow* row, char* out, int32_t size)
{
    out[0] = 0;
    if (row->Format) return row->Format(out, size);
    switch (row->Kind) {
    case SK_TEXT:
    case SK_TEXT_ALWAYS: CopyBounded(out, size, (const char*)row->Target); return 1;
    case SK_FLOAT: snprintf(out, size, "%f", (double)*(float*)row->Target); return 1;
    default: break;
    }
    int32_t values[SETTINGS_MAX_FIELDS];
    int32_t n = SettingsRowValues(row, values);
    FormatNumbers(out, size, row->WriteFormat, values, n);
    return 1;
}

void SettingsRowsReset(const SettingsRowTable& table)
{
    for (int32_t i = 0; i < table.Count; i++) {
        const SettingsKeyRow* row = &table.Rows[i];
        if (row->Flags & SKF_NO_RESET) continue;
        // One of the two texts must be present for a row that gets this far, since both paths
        // below read it.
        const char* start = row->Initial ? row->Initial : row->DefaultText;
        // Parsing an empty start text would keep the old text, so it is copied directly. Limit and
        // Correct play no part here.
        if (row->Kind == SK_TEXT) {
            CopyBounded((char*)row->Target, row->TargetSize, start);
            continue;
        }
        SettingsParseRow(row, start);
    }
}
