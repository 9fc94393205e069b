// Reading and writing the main settings file by walking the key table: each key is asked
// for through ProfileReadKey with its default text, parsed into its globals, corrected;
// at exit each is formatted and written through ProfileWriteKey.
#include "shell/settingsfile.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/customcolor.h"
#include "display/palette.h"
#include "services/inifile.h"
#include "services/log.h"
#include "services/settings.h"

enum { SETTINGS_MAX_FIELDS = 10, SETTINGS_WRITE_SIZE = 1024, CHOPMEM_VALUE_SIZE = 20 };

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

// The row's current numbers, in field order.
static int32_t RowValues(const SettingsKeyRow* row, int32_t values[SETTINGS_MAX_FIELDS])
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
    if (row->Kind == SK_CUSTOM_COLOR) CustomColorGet(row->Param, &values[0], &values[1], &values[2]);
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
    if (row->Kind == SK_RGB && n > 0) ((uint8_t*)row->Target)[3] = 255;
    if (row->Kind == SK_CUSTOM_COLOR && n > 0) CustomColorSet(row->Param, values[0], values[1], values[2]);
}

static int32_t ParseText(const SettingsKeyRow* row, const char* text)
{
    if (!text[0] && row->Kind == SK_TEXT) return 0;
    int32_t size = row->Limit < row->TargetSize ? row->Limit : row->TargetSize;
    CopyBounded((char*)row->Target, size, text);
    return 1;
}

// "%f"; a value that is no finite single-precision number keeps the old one.
static int32_t ParseFloat(const SettingsKeyRow* row, const char* text)
{
    char* end = nullptr;
    double v = strtod(text, &end);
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
        int32_t values[SETTINGS_MAX_FIELDS];
        int32_t n = RowValues(row, values);
        parsed = IniParseLongs(text, values, n);
        StoreValues(row, values, parsed);
    }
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
        for (p++; *p >= '0' && *p <= '9'; p++) width = width * 10 + (*p - '0');
        while (*p == 'l') p++;
        if (!*p) break;
        int32_t v = used < n ? values[used] : 0;
        used++;
        int wrote = snprintf(out + len, size - len, "%*d", width, v);
        if (wrote < 0) break;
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
    int32_t n = RowValues(row, values);
    FormatNumbers(out, size, row->WriteFormat, values, n);
    return 1;
}

void SettingsKeysReset(void)
{
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = &SettingsKeys[i];
        if (row->Flags & SKF_NO_RESET) continue;
        const char* start = row->Initial ? row->Initial : row->DefaultText;
        if (row->Kind == SK_TEXT) {
            CopyBounded((char*)row->Target, row->TargetSize, start);
            continue;
        }
        SettingsParseRow(row, start);
    }
}

void SettingsReset(void)
{
    SettingsBaseReset();
    SettingsKeysReset();
}

// The start values, before anything else in the program reads them.
[[maybe_unused]] static const int SettingsStarted = (SettingsReset(), 1);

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
        RowValues(row, values);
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
    for (int32_t i = 0; i < SettingsKeyCount; i++) ReadRow(&SettingsKeys[i]);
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
        const SettingsKeyRow* row = &SettingsKeys[i];
        if (!SettingsFormatRow(row, value, sizeof value)) continue;
        if (HasLineBreak(value) || ProfileWriteKey(row->Section, row->Key, value, SettingsFileName) != 0) {
            LogPrintf("Settings key not written: %s\n", row->Key);
            failed++;
        }
    }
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
