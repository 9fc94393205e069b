// The area tools' settings and their keys, with their start values.
#include "areas/areasettings.h"

#include <cstdio>

#include "core/numeric.h"
#include "services/settingsrowmacros.h"

// Holds the area tools' settings and the table that ties each one to its settings key, text
// format, start value and permitted range. Some names are references into AreaToolState, so a
// value read through the table lands directly in the state the tools use. The field lists, the
// range lists and the formats in Rows are matched by position and must be changed together.
// AreaSettingsReset applies the start values and also runs once during static initialisation.
int16_t WithAlpha;
int32_t AlphaPlaceMode;
int32_t AreaAntialias;
// The corner flags are 16 bits wide and so use FLAG16 rows, where the 32-bit AreaAntialias uses
// FLAG; a changed type needs a changed row.
int16_t CornerShape;
int16_t CornerRect;
int16_t CornerRound;
int16_t CornerOval;
// In tenths of a pixel, so the start value 15 is 1.5 pixels.
int32_t& Feathering = AreaToolState.Feathering;
int32_t (&KeyColor)[3] = AreaToolState.KeyColor;
int32_t& KeyMode = AreaToolState.KeyMode;
int32_t (&KeyRgbRange)[3] = AreaToolState.KeyRgbRange;
// Kept here, not in AreaToolState like KeyRgbRange, although one KeyColor row fills both.
int32_t KeyHslRange[3];
int32_t WandMode;
int32_t WandRgbRange[3];
int32_t WandHsbRange[3];
int32_t RGBRange[3];
int32_t HSLRange[3];
int32_t TOLRange;
int32_t NumMode;
// A reference to the whole array, not a pointer, so sizeof in the Font row gives the full buffer
// size.
char (&AreaFontFace)[AREA_FONT_FACE_SIZE] = AreaToolState.FontFace;
int16_t FontColor[3];
// Negative in normal use. It is positive only between the parsing of the Points key and
// CorrectPoints.
int32_t& AreaFontHeight = AreaToolState.FontHeight;
int32_t AreaFontWeight;
uint8_t AreaFontItalic;
char AreaPath[QV_MAX_PATH];
char SpacePath[SETTINGS_LONGER_TEXT];
char IShapePath[QV_MAX_PATH];
char IShapeName[QV_MAX_PATH];
char IShapeExtn[QV_MAX_PATH];

// The file holds the point size; the global holds it negated, as a font height.
static int CorrectPoints(int32_t parsed)
{
    // With nothing parsed the height is left alone: it may already be negated, and -40 would fail
    // the test below and turn into 23.
    if (parsed <= 0) return 0;
    // No size at all, or one too large for an area, takes the default.
    if (AreaFontHeight < 1 || AreaFontHeight > 100) AreaFontHeight = 23;
    // A file value of 12 ends as -12; 150 was replaced by 23 and ends as -23.
    AreaFontHeight = -AreaFontHeight;
    return 0;
}

static int WritePoints(char* out, int32_t size)
{
    // The sign is dropped because a negative size would be out of range when read back and become
    // the default.
    snprintf(out, size, "%d", AbsInt(AreaFontHeight));
    return 1;
}

// The order is that of the numbers in the KeyColor text. The start text 0 0 255 1 20 20 20 40 40
// 40 gives a blue key colour, key mode 1, RGB ranges of 20 and HSL ranges of 40.
static const SettingsField KeyColorFields[] = {
    {&KeyColor[0], SF_I32}, {&KeyColor[1], SF_I32}, {&KeyColor[2], SF_I32}, {&KeyMode, SF_I32},
    {&KeyRgbRange[0], SF_I32}, {&KeyRgbRange[1], SF_I32}, {&KeyRgbRange[2], SF_I32},
    {&KeyHslRange[0], SF_I32}, {&KeyHslRange[1], SF_I32}, {&KeyHslRange[2], SF_I32},
};

// Seven fields for the seven numbers of WandRange: the mode, then three RGB and three HSB ranges.
static const SettingsField WandFields[] = {
    {&WandMode, SF_I32}, {&WandRgbRange[0], SF_I32}, {&WandRgbRange[1], SF_I32}, {&WandRgbRange[2], SF_I32},
    {&WandHsbRange[0], SF_I32}, {&WandHsbRange[1], SF_I32}, {&WandHsbRange[2], SF_I32},
};

// SF_U8 matches the one-byte variable; a wider store would run over its neighbour.
static const SettingsField ItalicFields[] = {{&AreaFontItalic, SF_U8}};

#define BYTE_RANGE {0, 255, SETTINGS_CLAMP}
// The upper end of 200 is 20 pixels of feathering.
static const SettingsRange FeatherRange[] = {{0, 200, SETTINGS_CLAMP}};
// Key colour, key mode (0..5), red, green and blue ranges, hue, saturation and lightness ranges.
static const SettingsRange KeyColorRanges[] = {
    BYTE_RANGE, BYTE_RANGE, BYTE_RANGE, {0, 5, SETTINGS_KEEP}, BYTE_RANGE, BYTE_RANGE, BYTE_RANGE,
    {0, 180, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP},
};
// Wand mode (0..2), red, green and blue ranges, hue, saturation and brightness ranges.
static const SettingsRange WandRanges[] = {
    {0, 2, SETTINGS_KEEP}, BYTE_RANGE, BYTE_RANGE, BYTE_RANGE, {0, 180, SETTINGS_CLAMP}, BYTE_RANGE, BYTE_RANGE,
};
// Saturation and lightness run to 255 here, unlike the 0 to 100 of the KeyColor row, so the two
// range lists are not interchangeable.
static const SettingsRange HslRanges[] = {{0, 180, SETTINGS_CLAMP}, BYTE_RANGE, BYTE_RANGE};
static const SettingsRange ToleranceRange[] = {BYTE_RANGE};
static const SettingsRange WeightRange[] = {{0, 1000, SETTINGS_CLAMP}};   // the font weights there are

// The start values are texts in the same form as the stored ones, so a new setting needs a start
// text that fits its own format and range.
static const SettingsKeyRow Rows[] = {
    FLAG16("WithAlpha",                            "1",                WithAlpha),
    FLAG("AlphaPlaceMode",                         "0",                AlphaPlaceMode),
    FLAG("FontAA",                                 "1",                AreaAntialias),
    FLAG16("CornerShape",                          "0",                CornerShape),
    FLAG16("CornerRect",                           "0",                CornerRect),
    FLAG16("CornerRound",                          "0",                CornerRound),
    FLAG16("CornerOval",                           "0",                CornerOval),
    INT("Feathering",       "%d",                  "15",               Feathering, FeatherRange, nullptr),
    FIELDS("KeyColor",      "%ld %ld %ld %ld %ld %ld %d %ld %d %d", "", "0 0 255 1 20 20 20 40 40 40",
           KeyColorFields, KeyColorRanges, nullptr, 0),
    FIELDS("WandRange",     "%ld %ld %ld %d %ld %d %d", "",            "1 20 20 20 40 40 40", WandFields, WandRanges,
           nullptr, 0),
    INTS("RGBRange",        "%ld %ld %ld",         "20 20 20",         RGBRange, 3, SettingsBytes, nullptr),
    INTS("HSLRange",        "%ld %ld %ld",         "30 20 20",         HSLRange, 3, HslRanges,   nullptr),
    INT("TOLRange",         "%ld",                 "3",                TOLRange, ToleranceRange, nullptr),
    INT("NumMode",          "%ld",                 "0",                NumMode, SettingsFlag,    nullptr),
    {LUMQV, "Font", SK_TEXT_ALWAYS, AREA_FONT_FACE_SIZE, "Arial", "Arial", nullptr, AreaFontFace, (int32_t)sizeof AreaFontFace,
     nullptr, 1, 0, 0, nullptr, nullptr, nullptr},
    NUM("FontColor", SK_I16, "%d %d %d", "255 0 0", nullptr, FontColor, 3, SettingsBytes, nullptr, nullptr),
    NUM("Points", SK_I32, "%d", "23", nullptr, &AreaFontHeight, 1, nullptr, CorrectPoints, WritePoints),
    INT("Weight",           "%d",                  "400",              AreaFontWeight, WeightRange, nullptr),
    // The low byte, as the font record keeps it.
    FIELDS("Italic",        "%d",                  "0",                nullptr, ItalicFields, nullptr, nullptr, 0),
    TEXT("AreaPath",        256, "",                                   AreaPath),
    TEXT("SpacePath",       SETTINGS_LONGER_TEXT, "",                  SpacePath),
    TEXTK("IShapes", "IShapePath", SK_TEXT, VALUE, "", IShapePath),
    TEXTK("IShapes", "IShapeName", SK_TEXT, VALUE, "", IShapeName),
    TEXTK("IShapes", "IShapeExtn", SK_TEXT, VALUE, "", IShapeExtn),
};

const SettingsRowTable AreaSettingsRows = SETTINGS_TABLE(Rows, AreaSettingsReset);

// The start-up call stands below the tables, so they are initialised before it uses them.
void AreaSettingsReset(void)
{
    SettingsRowsReset(AreaSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (AreaSettingsReset(), 1);
