// The plug-in settings file "LUMQVpu.ini": every saved plug-in record of the plug-in host's
// list, one block of keys per plug-in, written at exit and appended to the list at start-up.
// Records are reached by the byte offsets of the plug-in record, which are the binary
// contract with the modules, so this file needs nothing of the host but the list.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "services/inifile.h"
#include "services/progress.h"
#include "services/settings.h"
#include "services/settingsrows.h"

// The fields of the plug-in record that the file holds:
//   0      4     Size          18032
//   4896   32    Name          text
//   4928   4     Version       uint32
//   4932   4     Revision      uint32
//   4936   4     DevKey        uint32, written as a signed number
//   4940   16    Color[4]      bytes R, G, B, A each
//   4956   16    ColorExtra[4] int32
//   4972   32    Longs[8]      int32; CMin, CMax, AMin, AMax follow, 32 bytes each
//   5132   32    Floats[8]     float32
//   5164   32    Switches[8]   int32
//   5196   20    Radios[5]     int32
//   5216   200   Str1          text; Str2 follows
//   5616   3136  Palette[2]    Red[1024], Green[1024], Blue[1024], Count, Name[60]
//   11888  6144  Profile[12]   int16[256] each
enum {
    PLUG_STRUCT_SIZE = 18032,
    PLUG_NAME = 4896, PLUG_NAME_SIZE = 32,
    PLUG_VERSION = 4928, PLUG_REVISION = 4932, PLUG_DEVKEY = 4936,
    PLUG_COLOR = 4940, PLUG_COLOR_EXTRA = 4956, PLUG_COLORS = 4,
    PLUG_LONGS = 4972, PLUG_CMIN = 5004, PLUG_CMAX = 5036, PLUG_AMIN = 5068, PLUG_AMAX = 5100,
    PLUG_FLOATS = 5132, PLUG_SWITCHES = 5164, PLUG_RADIOS = 5196, PLUG_EIGHT = 8, PLUG_RADIO_COUNT = 5,
    PLUG_STR1 = 5216, PLUG_STR2 = 5416, PLUG_STR_SIZE = 200,
    PLUG_PALETTE = 5616, PLUG_PALETTE_SIZE = 3136, PLUG_PALETTE_ENTRIES = 1024, PLUG_PALETTE_COUNT = 3072,
    PLUG_PROFILE = 11888, PLUG_PROFILES = 12, PLUG_PROFILE_ENTRIES = 256, PLUG_PROFILE_KEPT = 201
};
static_assert(PLUG_PALETTE + 2 * PLUG_PALETTE_SIZE == PLUG_PROFILE, "palettes end where the profiles start");
static_assert(PLUG_PROFILE + PLUG_PROFILES * PLUG_PROFILE_ENTRIES * 2 == PLUG_STRUCT_SIZE, "profiles end the record");

enum {
    PLUG_VALUE_SIZE = 13000,     // longest value read: a palette line
    PLUG_SHORT_VALUE = 31,       // name, version, revision, DevKey
    PLUG_COLOR_VALUE = 64,
    PLUG_WORD_SIZE = 32
};

ListHeader* PluginSettingsList;
int32_t PluginSettingsMax = PLUGIN_SETTINGS_MAX;

static const char* PlugIniName = "LUMQVpu.ini";
static const char* PlugSection = "LumQvPu";

// The record's 32-bit fields, read and written through memcpy at their offsets.
static int32_t GetI32(const uint8_t* rec, int32_t offset)
{
    int32_t v;
    memcpy(&v, rec + offset, 4);
    return v;
}

static void SetI32(uint8_t* rec, int32_t offset, int32_t v)
{
    memcpy(rec + offset, &v, 4);
}

// The key of plug-in n: the prefix, then "j_" when j >= 0, then n ("PlugInColor0_1").
static void MakeKey(char* key, int32_t size, const char* prefix, int32_t j, int32_t n)
{
    if (j >= 0) snprintf(key, size, "%s%d_%d", prefix, j, n);
    else snprintf(key, size, "%s%d", prefix, n);
}

// ---- Reading ----

// Reads key n (and j when j >= 0) into value; value is emptied first, so a missing key
// never hands on the previous key's text.
static void ReadKey(char* value, int32_t max, const char* prefix, int32_t j, int32_t n)
{
    char key[64];
    MakeKey(key, sizeof key, prefix, j, n);
    value[0] = 0;
    IniReadString(PlugSection, key, "", value, max, PlugIniName);
}

static void ReadInts(uint8_t* rec, int32_t offset, int32_t count, const char* value)
{
    int32_t v[PLUG_EIGHT];
    for (int32_t i = 0; i < count; i++) v[i] = GetI32(rec, offset + 4 * i);
    int32_t n = IniParseLongs(value, v, count);
    for (int32_t i = 0; i < n; i++) SetI32(rec, offset + 4 * i, v[i]);
}

// "%f" fields; an unreadable or non-finite one and all after it keep the record's values.
static void ReadFloats(uint8_t* rec, const char* value)
{
    const char* p = value;
    for (int32_t i = 0; i < PLUG_EIGHT; i++) {
        char* end = nullptr;
        double d = strtod(p, &end);
        if (end == p || !std::isfinite(d) || fabs(d) > 3.4e38) return;
        float f = (float)d;
        memcpy(rec + PLUG_FLOATS + 4 * i, &f, 4);
        p = end;
    }
}

static void ReadColor(uint8_t* rec, int32_t j, const char* value)
{
    int32_t v[4] = {rec[PLUG_COLOR + 4 * j], rec[PLUG_COLOR + 4 * j + 1], rec[PLUG_COLOR + 4 * j + 2],
                    GetI32(rec, PLUG_COLOR_EXTRA + 4 * j)};
    IniParseLongs(value, v, 4);
    for (int32_t c = 0; c < 3; c++) rec[PLUG_COLOR + 4 * j + c] = (uint8_t)v[c];
    SetI32(rec, PLUG_COLOR_EXTRA + 4 * j, v[3]);
}

// 1024 entries of three words; a missing or unreadable word keeps the colour last parsed.
static void ReadPaletteColors(uint8_t* palette, const char* value)
{
    int32_t rgb[3] = {0, 0, 0};
    int32_t pos = 0;
    char word[PLUG_WORD_SIZE];
    for (int32_t i = 0; i < PLUG_PALETTE_ENTRIES; i++) {
        // Past the end of the line the last colour repeats to the last entry: a file that
        // names many plug-ins without palettes costs one fill a channel, not 3072 words.
        if (!value[pos]) {
            for (int32_t c = 0; c < 3; c++)
                memset(palette + c * PLUG_PALETTE_ENTRIES + i, (uint8_t)rgb[c], (size_t)(PLUG_PALETTE_ENTRIES - i));
            return;
        }
        for (int32_t c = 0; c < 3; c++) {
            pos = IniNextToken(pos, value, word, sizeof word);
            IniParseLongs(word, &rgb[c], 1);
        }
        for (int32_t c = 0; c < 3; c++) palette[c * PLUG_PALETTE_ENTRIES + i] = (uint8_t)rgb[c];
    }
}

// A count above the record's 1024 entries would send the palette editor past them.
static void ReadPaletteCount(uint8_t* palette, const char* value)
{
    int32_t count = GetI32(palette, PLUG_PALETTE_COUNT);
    if (IniParseLongs(value, &count, 1) == 1 && count >= 0 && count <= PLUG_PALETTE_ENTRIES)
        SetI32(palette, PLUG_PALETTE_COUNT, count);
}

static void ReadProfile(uint8_t* rec, int32_t j, const char* value)
{
    int32_t pos = 0;
    char word[PLUG_WORD_SIZE];
    for (int32_t i = 0; i < PLUG_PROFILE_KEPT && value[pos]; i++) {
        pos = IniNextToken(pos, value, word, sizeof word);
        int32_t v;
        if (IniParseLongs(word, &v, 1) != 1) continue;
        int16_t s = (int16_t)(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
        memcpy(rec + PLUG_PROFILE + (j * PLUG_PROFILE_ENTRIES + i) * 2, &s, 2);
    }
}

static void ReadText(uint8_t* rec, int32_t offset, int32_t size, const char* value)
{
    char* dest = (char*)rec + offset;
    int32_t i = 0;
    for (; i < size - 1 && value[i]; i++) dest[i] = value[i];
    dest[i] = 0;
}

// The keys of plug-in n, in the order they were written.
static void ReadRecord(uint8_t* rec, int32_t n, char* value)
{
    static const int32_t intOffsets[5] = {PLUG_LONGS, PLUG_CMIN, PLUG_CMAX, PLUG_AMIN, PLUG_AMAX};
    static const char* const intKeys[5] = {"PlugInLongs", "PlugInCMin", "PlugInCMax", "PlugInAMin",
                                           "PlugInAMax"};
    ReadKey(value, PLUG_SHORT_VALUE, "PlugInName", -1, n);
    ReadText(rec, PLUG_NAME, PLUG_NAME_SIZE, value);
    ReadKey(value, PLUG_SHORT_VALUE, "PlugInVersion", -1, n);
    ReadInts(rec, PLUG_VERSION, 1, value);
    ReadKey(value, PLUG_SHORT_VALUE, "PlugInRevision", -1, n);
    ReadInts(rec, PLUG_REVISION, 1, value);
    ReadKey(value, PLUG_SHORT_VALUE, "PlugInDevKey", -1, n);
    ReadInts(rec, PLUG_DEVKEY, 1, value);
    for (int32_t j = 0; j < PLUG_COLORS; j++) {
        ReadKey(value, PLUG_COLOR_VALUE, "PlugInColor", j, n);
        ReadColor(rec, j, value);
    }
    for (int32_t k = 0; k < 5; k++) {
        ReadKey(value, PLUG_VALUE_SIZE - 1, intKeys[k], -1, n);
        ReadInts(rec, intOffsets[k], PLUG_EIGHT, value);
    }
    ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInFloats", -1, n);
    ReadFloats(rec, value);
    ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInSwitches", -1, n);
    ReadInts(rec, PLUG_SWITCHES, PLUG_EIGHT, value);
    ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInRads", -1, n);
    ReadInts(rec, PLUG_RADIOS, PLUG_RADIO_COUNT, value);
    ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInStr1_", -1, n);
    ReadText(rec, PLUG_STR1, PLUG_STR_SIZE, value);
    ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInStr2_", -1, n);
    ReadText(rec, PLUG_STR2, PLUG_STR_SIZE, value);
    for (int32_t j = 0; j < 2; j++) {
        uint8_t* palette = rec + PLUG_PALETTE + j * PLUG_PALETTE_SIZE;
        ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInPalNum", j, n);
        ReadPaletteCount(palette, value);
        ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInPalCol", j, n);
        ReadPaletteColors(palette, value);
    }
    for (int32_t j = 0; j < PLUG_PROFILES; j++) {
        ReadKey(value, PLUG_VALUE_SIZE - 1, "PlugInProVals", j, n);
        ReadProfile(rec, j, value);
    }
}

// A new zeroed record at the end of the list, or null (the node is not left behind empty).
static uint8_t* AppendRecord(void)
{
    ListNode* node = ListAppend(PluginSettingsList);
    if (!node) return nullptr;
    uint8_t* rec = (uint8_t*)LabelAllocGrouped(1, PLUG_STRUCT_SIZE, "plug struct", PluginSettingsList->Group);
    if (!rec) {
        ListRemoveNode(node);
        return nullptr;
    }
    SetI32(rec, 0, PLUG_STRUCT_SIZE);
    node->Data = (uintptr_t)rec;
    return rec;
}

void PluginSettingsLoad(void)
{
    IniFilePath();
    if (!PluginSettingsList) {
        IniReadCacheFree();
        return;
    }
    if (!PreferenceTable[PREF_SAVE_PLUGIN_SETTINGS].Value) return;
    char* value = (char*)MemAlloc(PLUG_VALUE_SIZE, "plug ini value");
    if (!value) return;
    strcpy(value, "0");
    IniReadString(PlugSection, "PlugInCount", "0", value, SETTINGS_VALUE_SIZE, PlugIniName);
    int32_t count = 0;
    IniParseLongs(value, &count, 1);
    if (count > PluginSettingsMax) count = PluginSettingsMax;
    for (int32_t n = 1; n <= count; n++) {
        uint8_t* rec = AppendRecord();
        if (!rec) break;
        ReadRecord(rec, n, value);
    }
    MemFree(value);
    IniReadCacheFree();
}

// ---- Writing ----

static int WriteKey(const char* value, const char* prefix, int32_t j, int32_t n)
{
    char key[64];
    MakeKey(key, sizeof key, prefix, j, n);
    return IniWriteString(PlugSection, key, value, PlugIniName);
}

// Numbers joined by one blank.
static void FormatInts(char* out, int32_t size, const uint8_t* rec, int32_t offset, int32_t count)
{
    int32_t len = 0;
    out[0] = 0;
    for (int32_t i = 0; i < count && len < size; i++)
        len += snprintf(out + len, size - len, i ? " %d" : "%d", GetI32(rec, offset + 4 * i));
}

static void FormatText(char* out, const uint8_t* rec, int32_t offset, int32_t size)
{
    ReadText((uint8_t*)out, 0, size, (const char*)rec + offset);
}

static int WriteRecord(const uint8_t* rec, int32_t n, char* value)
{
    static const int32_t intOffsets[5] = {PLUG_LONGS, PLUG_CMIN, PLUG_CMAX, PLUG_AMIN, PLUG_AMAX};
    static const char* const intKeys[5] = {"PlugInLongs", "PlugInCMin", "PlugInCMax", "PlugInAMin",
                                           "PlugInAMax"};
    int rc = 0;
    FormatText(value, rec, PLUG_NAME, PLUG_NAME_SIZE);
    rc |= WriteKey(value, "PlugInName", -1, n);
    FormatInts(value, PLUG_VALUE_SIZE, rec, PLUG_VERSION, 1);
    rc |= WriteKey(value, "PlugInVersion", -1, n);
    FormatInts(value, PLUG_VALUE_SIZE, rec, PLUG_REVISION, 1);
    rc |= WriteKey(value, "PlugInRevision", -1, n);
    FormatInts(value, PLUG_VALUE_SIZE, rec, PLUG_DEVKEY, 1);
    rc |= WriteKey(value, "PlugInDevKey", -1, n);
    for (int32_t j = 0; j < PLUG_COLORS; j++) {
        const uint8_t* c = rec + PLUG_COLOR + 4 * j;
        snprintf(value, PLUG_VALUE_SIZE, "%d %d %d %d", c[0], c[1], c[2], GetI32(rec, PLUG_COLOR_EXTRA + 4 * j));
        rc |= WriteKey(value, "PlugInColor", j, n);
    }
    for (int32_t k = 0; k < 5; k++) {
        FormatInts(value, PLUG_VALUE_SIZE, rec, intOffsets[k], PLUG_EIGHT);
        rc |= WriteKey(value, intKeys[k], -1, n);
    }
    int32_t len = 0;
    for (int32_t i = 0; i < PLUG_EIGHT; i++) {
        float f;
        memcpy(&f, rec + PLUG_FLOATS + 4 * i, 4);
        len += snprintf(value + len, PLUG_VALUE_SIZE - len, i ? " %f" : "%f", (double)f);
    }
    rc |= WriteKey(value, "PlugInFloats", -1, n);
    FormatInts(value, PLUG_VALUE_SIZE, rec, PLUG_SWITCHES, PLUG_EIGHT);
    rc |= WriteKey(value, "PlugInSwitches", -1, n);
    FormatInts(value, PLUG_VALUE_SIZE, rec, PLUG_RADIOS, PLUG_RADIO_COUNT);
    rc |= WriteKey(value, "PlugInRads", -1, n);
    FormatText(value, rec, PLUG_STR1, PLUG_STR_SIZE);
    rc |= WriteKey(value, "PlugInStr1_", -1, n);
    FormatText(value, rec, PLUG_STR2, PLUG_STR_SIZE);
    rc |= WriteKey(value, "PlugInStr2_", -1, n);
    for (int32_t j = 0; j < 2; j++) {
        const uint8_t* palette = rec + PLUG_PALETTE + j * PLUG_PALETTE_SIZE;
        FormatInts(value, PLUG_VALUE_SIZE, palette, PLUG_PALETTE_COUNT, 1);
        rc |= WriteKey(value, "PlugInPalNum", j, n);
        len = 0;
        for (int32_t i = 0; i < PLUG_PALETTE_ENTRIES; i++)
            len += snprintf(value + len, PLUG_VALUE_SIZE - len, i ? " %d %d %d" : "%d %d %d", palette[i],
                            palette[PLUG_PALETTE_ENTRIES + i], palette[2 * PLUG_PALETTE_ENTRIES + i]);
        rc |= WriteKey(value, "PlugInPalCol", j, n);
    }
    for (int32_t j = 0; j < PLUG_PROFILES; j++) {
        len = 0;
        for (int32_t i = 0; i < PLUG_PROFILE_KEPT; i++) {
            int16_t s;
            memcpy(&s, rec + PLUG_PROFILE + (j * PLUG_PROFILE_ENTRIES + i) * 2, 2);
            len += snprintf(value + len, PLUG_VALUE_SIZE - len, i ? " %d" : "%d", s);
        }
        rc |= WriteKey(value, "PlugInProVals", j, n);
    }
    return rc;
}

static int32_t CountRecords(void)
{
    int32_t count = 0;
    for (ListNode* node = PluginSettingsList ? PluginSettingsList->First : nullptr; node; node = node->ln_succ)
        if (node->Data) count++;
    return count;
}

// The quiet flag keeps the save from pumping messages while the program shuts down; it is
// put back afterwards, so a cancelled shut-down leaves Stop, Pause and Escape working.
int PluginSettingsSave(void)
{
    int32_t wasQuiet = ProgressQuiet;
    ProgressQuiet = 1;
    int rc = 0;
    int32_t count = PreferenceTable[PREF_SAVE_PLUGIN_SETTINGS].Value ? CountRecords() : 0;
    char* value = count > 0 ? (char*)MemAlloc(PLUG_VALUE_SIZE, "plug ini value") : nullptr;
    if (count > 0 && !value) rc = 1;
    if (value) {
        char text[16];
        snprintf(text, sizeof text, "%d", count);
        rc |= IniWriteString(PlugSection, "PlugInCount", text, PlugIniName);
        BeginProgress("Save Plug-in Settings", count, 1);
        int32_t n = 0;
        for (ListNode* node = PluginSettingsList->First; node; node = node->ln_succ) {
            if (!node->Data) continue;
            StepProgress(++n);
            rc |= WriteRecord((const uint8_t*)node->Data, n, value);
        }
        EndProgress();
        MemFree(value);
        rc |= IniWriteClose();
    }
    ProgressQuiet = wasQuiet;
    return rc;
}
