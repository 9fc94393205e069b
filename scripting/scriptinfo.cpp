// Script functions on program-wide state: the pixel transfer mode, its grey offset and the
// mask-with-alpha setting, the operations' named profile curves and palettes, and the program's
// version and the script image's file name. Names are looked up without regard to case.
#include <cstring>
#include <strings.h>

#include "areas/areasettings.h"
#include "core/image.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "ops/colour/colormap.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "scene3d/terrainops.h"
#include "scripting/functions.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptops.h"
#include "services/globaltables.h"
#include "services/version.h"

ScriptMenuHooks ScriptMenus;

// The index test in ProfileValue relies on this count alone, so any profile added to the table
// must hold at least 201 values.
enum { SCRIPT_PROFILE_POINTS = 201 };

// ---- Named profiles ----

// A profile is 201 16-bit values; Profile gives null while it is not allocated.
struct ScriptProfileRow {
    const char* Name;
    // A function rather than a stored pointer, because the table is constant while the profile may
    // be allocated or replaced later.
    void* (*Profile)(void);
    int32_t Unsigned;   // read as unsigned 16-bit (the Histogram's curve)
};

// The index is pasted in as a literal, so the lambda captures nothing and converts to the plain
// function pointer that the row needs.
#define REFRACT(k) [] { return (void*)RefractProfiles[k]; }
#define PLUGPROF(k) [] { return (void*)CurrentPlugStruct.Profile[k]; }

// ORDER: searched in order; "plundered" ends the search and names nothing itself.
static const ScriptProfileRow ScriptProfileTable[] = {
    {"crater",    [] { return (void*)CraterProfile; }, 0},
    {"ejecta",    [] { return (void*)EjectaProfile; }, 0},
    {"histo",     [] { return (void*)HistogramProfile; }, 1},
    {"annular",   [] { return (void*)AnnularProfile; }, 0},
    {"asterize",  [] { return (void*)AsterizeProfile; }, 0},
    {"CHprof",    REFRACT(0), 0},  {"CSprof",   REFRACT(1), 0},  {"CLprof",   REFRACT(2), 0},
    {"CHPprof",   REFRACT(3), 0},  {"CSPprof",  REFRACT(4), 0},  {"CLPprof",  REFRACT(5), 0},
    {"RHprof",    REFRACT(6), 0},  {"RSprof",   REFRACT(7), 0},  {"RLprof",   REFRACT(8), 0},
    {"RHPprof",   REFRACT(9), 0},  {"RSPprof",  REFRACT(10), 0}, {"RLPprof",  REFRACT(11), 0},
    {"piprof1",   PLUGPROF(0), 0}, {"piprof2",  PLUGPROF(1), 0}, {"piprof3",  PLUGPROF(2), 0},
    {"piprof4",   PLUGPROF(3), 0}, {"piprof5",  PLUGPROF(4), 0}, {"piprof6",  PLUGPROF(5), 0},
    {"piprof7",   PLUGPROF(6), 0}, {"piprof8",  PLUGPROF(7), 0}, {"piprof9",  PLUGPROF(8), 0},
    {"piprof10",  PLUGPROF(9), 0}, {"piprof11", PLUGPROF(10), 0}, {"piprof12", PLUGPROF(11), 0},
    {"plundered", nullptr, 0},
};
// A row added or removed must be matched here; the count includes the end row that stops the
// search.
static_assert(sizeof ScriptProfileTable / sizeof ScriptProfileTable[0] == 30, "29 profiles and the end row");

#undef REFRACT
#undef PLUGPROF

// Returns the row and not the profile, because the caller also needs the row's Unsigned flag. The
// whole name must match, so "piprof1" does not stop at "piprof10".
static const ScriptProfileRow* FindProfile(const char* name)
{
    for (const ScriptProfileRow& row : ScriptProfileTable) {
        // Tested before the name, so a script that asks for "plundered" gets the same null as for
        // an unknown name.
        if (!row.Profile) break;
        if (strcasecmp(row.Name, name) == 0) return &row;
    }
    return nullptr;
}

// ---- Named palettes ----

struct ScriptPaletteRow {
    const char* Name;
    // The remap and plug-in rows give the address of an existing record, so they are not null; the
    // others pass on a global pointer that may be.
    PaletteRecord* (*Palette)(void);   // null while the palette is not made
};

// ORDER: searched in order until "plundered".
static const ScriptPaletteRow ScriptPaletteTable[] = {
    {"geog",       [] { return ElevationPalette; }},
    {"render",     [] { return RenderPalette; }},
    {"land",       [] { return LandPalette; }},
    {"texture",    [] { return HeightfieldCustomPalette; }},
    {"bang",       [] { return BangPalette; }},
    {"chanmap",    [] { return ChannelMapPalette; }},
    {"julia",      [] { return JuliaPalette; }},
    {"mandel",     [] { return MandelbrotPalette; }},
    {"rock",       [] { return CliffingPalette; }},
    {"linear",     [] { return LinearFillPalette; }},
    {"concentric", [] { return ConcentricFillPalette; }},
    {"radial",     [] { return RadiatingFillPalette; }},
    {"outline",    [] { return OutlineFillPalette; }},
    {"cloud",      [] { return HeightfieldCloudPalette; }},
    {"html",       [] { return HtmlGradientPalette; }},
    {"particle",   [] { return ParticlePalette; }},
    {"paint",      [] { return StrokePalette; }},
    {"remap1",     [] { return &RemapFromPalette; }},
    {"remap2",     [] { return &RemapToPalette; }},
    {"pip1",       [] { return &CurrentPlugStruct.Palette[0]; }},
    {"pip2",       [] { return &CurrentPlugStruct.Palette[1]; }},
    {"plundered",  nullptr},
};
static_assert(sizeof ScriptPaletteTable / sizeof ScriptPaletteTable[0] == 22, "21 palettes and the end row");

// Null means either an unknown name or a palette that is not made yet; the callers treat both
// alike.
static PaletteRecord* FindPalette(const char* name)
{
    for (const ScriptPaletteRow& row : ScriptPaletteTable) {
        if (!row.Palette) break;
        if (strcasecmp(row.Name, name) == 0) return row.Palette();
    }
    return nullptr;
}

// The channel plane that the first character of the text selects: G green, R red, else blue.
static uint8_t* PalettePlane(PaletteRecord* palette, const char* channel)
{
    // Only one character is examined, so "green" and "G" select the same plane, and an empty text
    // falls through to blue.
    if (channel[0] == 'G' || channel[0] == 'g') return palette->Green;
    if (channel[0] == 'R' || channel[0] == 'r') return palette->Red;
    return palette->Blue;
}

// The output buffer must hold SCRIPT_TEXT_SIZE characters, as those of all callers here do.
static void ArgumentText(char* out, ScriptValue* argument)
{
    ScriptStringToText(out, VariableAsString(argument));
}

// ---- Transfer mode, grey offset, mask with alpha ----

static const char* ModeName(int32_t mode)
{
    for (const TransferModeName& row : TransferModeNameTable)
        if (row.Mode == mode) return row.Name;
    // A mode without a row gives an empty text instead of null, since the caller takes its strlen.
    return "";
}

// SETPTM(name$) and SETCTM(name$): the current mode's name; a known name becomes the mode.
ScriptValue* SetTransferModeFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char name[SCRIPT_TEXT_SIZE];
    ArgumentText(name, &arguments[0]);
    // Taken before the search below can change the mode, so the script receives the old name and
    // can restore it later. An unknown name changes nothing and so works as a plain query.
    const char* current = ModeName(PixelTransferMode);
    ScriptResultText(&result, current, (int32_t)strlen(current));
    for (const TransferModeName& row : TransferModeNameTable) {
        if (strcasecmp(row.Name, name) != 0) continue;
        PixelTransferMode = row.Mode;
        // Called whenever the name is known, even if that mode was already set.
        if (ScriptMenus.TransferModeChanged) ScriptMenus.TransferModeChanged();
        break;
    }
    return &result;
}

ScriptValue* SetOffsetFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    // Saved first because the result is the offset before the change, unlike SetAlphaMaskFunction,
    // which returns the new setting.
    const int32_t previous = TransferGrayLevel;
    TransferGrayLevel = ClampByte(ScriptTruncToInt(VariableAsDouble(&arguments[0])));
    return ScriptResultDouble(&result, previous);
}

ScriptValue* SetAlphaMaskFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    // Compared as a double without truncation, so 0.5 turns the setting on just as 1 does.
    WithAlpha = VariableAsDouble(&arguments[0]) != 0 ? 1 : 0;
    if (ScriptMenus.MaskWithAlphaChanged) ScriptMenus.MaskWithAlphaChanged();
    return ScriptResultDouble(&result, WithAlpha);
}

// ---- Profiles ----

// The value's address, or null when no row holds the name, the profile is absent or the
// index is outside 0..200.
static uint16_t* ProfileValue(ScriptValue* nameArgument, ScriptValue* indexArgument, int32_t* isUnsigned)
{
    char name[SCRIPT_TEXT_SIZE];
    ArgumentText(name, nameArgument);
    const int32_t i = ScriptTruncToInt(VariableAsDouble(indexArgument));
    const ScriptProfileRow* row = FindProfile(name);
    uint16_t* profile = row ? (uint16_t*)row->Profile() : nullptr;
    // The null test also covers an unknown name, for which row is null. The flag is written only
    // after this line, so callers set it to 0 beforehand.
    if (!profile || i < 0 || i >= SCRIPT_PROFILE_POINTS) return nullptr;
    *isUnsigned = row->Unsigned;
    return &profile[i];
}

static double ProfileRead(const uint16_t* value, int32_t isUnsigned)
{
    // The storage type is the same for all profiles; the flag decides the meaning. The bits 0xFFFF
    // read as 65535 when unsigned and as -1 otherwise.
    return isUnsigned ? (double)*value : (double)(int16_t)*value;
}

ScriptValue* GetProfFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 2)) return nullptr;
    int32_t isUnsigned = 0;
    const uint16_t* value = ProfileValue(&arguments[0], &arguments[1], &isUnsigned);
    // A missing profile or a bad index gives 0, which a script cannot tell from a stored 0.
    return ScriptResultDouble(&result, value ? ProfileRead(value, isUnsigned) : 0);
}

ScriptValue* SetProfFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 3)) return nullptr;
    int32_t isUnsigned = 0;
    uint16_t* value = ProfileValue(&arguments[0], &arguments[1], &isUnsigned);
    // Leaves before the third argument is converted, so nothing is written.
    if (!value) return ScriptResultDouble(&result, 0);
    // Read before the store, as the old value is the result. The store keeps the low 16 bits: -1
    // is kept as 65535 and reads back as -1 from a signed profile.
    const double old = ProfileRead(value, isUnsigned);
    *value = (uint16_t)ScriptTruncToInt(VariableAsDouble(&arguments[2]));
    return ScriptResultDouble(&result, old);
}

// ---- Palettes ----

ScriptValue* GetPaletteFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 3)) return nullptr;
    char name[SCRIPT_TEXT_SIZE], channel[SCRIPT_TEXT_SIZE];
    ArgumentText(name, &arguments[0]);
    const int32_t i = ScriptTruncToInt(VariableAsDouble(&arguments[1]));
    ArgumentText(channel, &arguments[2]);
    PaletteRecord* palette = FindPalette(name);
    // The sign is tested before the cast, since -1 would turn into 4294967295. The index must lie
    // below both the palette's own count and the size limit.
    if (!palette || i < 0 || (uint32_t)i >= palette->Count || i >= PALETTE_MAX_ENTRIES)
        return ScriptResultDouble(&result, 0);
    return ScriptResultDouble(&result, PalettePlane(palette, channel)[i]);
}

ScriptValue* GetPalSizeFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    char name[SCRIPT_TEXT_SIZE];
    ArgumentText(name, &arguments[0]);
    PaletteRecord* palette = FindPalette(name);
    return ScriptResultDouble(&result, palette ? palette->Count : 0);
}

ScriptValue* SetPaletteFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 4)) return nullptr;
    char name[SCRIPT_TEXT_SIZE], channel[SCRIPT_TEXT_SIZE];
    ArgumentText(name, &arguments[0]);
    const int32_t i = ScriptTruncToInt(VariableAsDouble(&arguments[1]));
    ArgumentText(channel, &arguments[2]);
    PaletteRecord* palette = FindPalette(name);
    // The limit here is the capacity and not Count, and Count is left alone. An entry set at or
    // past Count therefore still reads as 0 through GetPaletteFunction.
    if (!palette || i < 0 || i >= PALETTE_MAX_ENTRIES) return ScriptResultDouble(&result, 0);
    uint8_t* entry = &PalettePlane(palette, channel)[i];
    // Kept for the result before the entry is overwritten. The new value is not clamped but cut to
    // its low 8 bits, so 300 is stored as 44.
    const uint8_t old = *entry;
    *entry = (uint8_t)ScriptTruncToInt(VariableAsDouble(&arguments[3]));
    return ScriptResultDouble(&result, old);
}

// ---- The program and the image ----

ScriptValue* VersionFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return ScriptResultDouble(&result, QV_VERSION);
}

ScriptValue* RevisionFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return ScriptResultDouble(&result, QV_REVISION);
}

ScriptValue* LevelFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    // The edition is a single character, so it is given a terminator here to form a text of length
    // 1.
    const char letter[2] = {QV_EDITION_LETTER, 0};
    return ScriptResultText(&result, letter, 1);
}

// The script image's file name, its master's for a layer; empty without a script image.
ScriptValue* FileNameFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    const ImageRecord* image = ScriptTargetImage;
    // Goes up one step only; a layer without a master keeps its own name.
    if (image && image->IsLayer && image->Master) image = image->Master;
    const char* name = image ? image->FileName : "";
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end. The sizeof is not evaluated, so a null image does no harm here.
    return ScriptResultText(&result, name, (int32_t)strnlen(name, sizeof image->FileName));
}
