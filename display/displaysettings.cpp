// The views' settings and their keys in the settings file, with their start values.
#include "display/displaysettings.h"

#include <cstdio>

#include "display/customcolor.h"
#include "display/separations.h"
#include "services/settingsrowmacros.h"
// Holds the views' settings as plain globals and ties each one to a key, a text format, a start
// value and, where needed, a range in one row table. Most rows point straight at their variable;
// the display depth, the area tool mode and the new-image values also pass through a correcting
// function, and the custom colours go through a get/set pair instead of a variable.
// DisplaySettingsReset puts back the start values, and a static initialiser at the end of the file
// calls it before main runs.
int32_t DisplayDepthMode;
int32_t GridDisplayMode;
uint8_t GridColor[4];
int32_t CheckerAlpha;
int32_t AlphaBack;
uint8_t AlphaColor[4];
uint8_t AlphaCheck[4];
uint8_t BackColor[4];
int16_t KeepAspect;
NewImageSettingsRecord NewImageSettings;
static const RecordField NewImageSettingsRows[] = {NEW_IMAGE_SETTINGS_FIELDS(RECORD_ROW, NewImageSettingsRecord)};
const RecordFieldTable NewImageSettingsFields = RECORD_TABLE(NewImageSettingsRecord, NewImageSettingsRows);
// This and the NewImage references further down are aliases into NewImageSettings, so a write
// through either name changes the same storage and nothing has to be copied between them.
int32_t& TransNewImage = NewImageSettings.Transparent;
int32_t UndoWant;
uint8_t LineDash1[4];
uint8_t LineDash2[4];
uint8_t LineHandle[4];
uint8_t PrevDash1[4];
uint8_t PrevDash2[4];
// The current colour's three components. They are what gets written under CustomColor16, in place
// of the colour picker's entry.
int32_t OpColorRed;
int32_t OpColorGreen;
int32_t OpColorBlue;
// Once CorrectAreaMode has run this lies in 9750..9765, although the settings text may hold a
// small ordinal instead.
int16_t AreaToolMode;
int16_t WorkMethod;
int32_t Ordered;
char CSepPath[SETTINGS_LONGER_TEXT];
char CSepName[SETTINGS_LONG_TEXT];
char CSepExtn[SETTINGS_LONG_TEXT];
int32_t& NewImageWidth = NewImageSettings.Width;
int32_t& NewImageHeight = NewImageSettings.Height;
int32_t& NewImageXRes = NewImageSettings.XRes;
int32_t& NewImageYRes = NewImageSettings.YRes;
int32_t& NewImageRed = NewImageSettings.Red;
int32_t& NewImageGreen = NewImageSettings.Green;
int32_t& NewImageBlue = NewImageSettings.Blue;

LastNewImageSettings LastNewImageMade;

// Takes a snapshot, not a reference, so later edits to the NewImage values leave it alone. The
// initialiser is positional, so its order has to follow the members of LastNewImageSettings.
void RememberNewImage(void)
{
    LastNewImageMade = {NewImageWidth, NewImageHeight, NewImageXRes, NewImageYRes,
                        NewImageRed,   NewImageGreen,  NewImageBlue, TransNewImage};
}

// "DisplayMode" is parsed here and reaches DisplayDepthMode only when it names a depth.
static int32_t DisplayModeRead;

// 20 and above mean "the screen's own depth". Values 9..19 and negative ones name no depth
// and would index the display's per-depth tables, so they are ignored as well.
static int CorrectDisplayMode(int32_t parsed)
{
    // The bound 8 is the last DisplayDepth code. A text of "3" selects 16 colours, while the start
    // text "20" fails the test and leaves DisplayDepthMode as it was.
    if (parsed > 0 && DisplayModeRead >= 0 && DisplayModeRead <= 8) DisplayDepthMode = DisplayModeRead;
    return 0;
}

// A small number is an ordinal of the tool buttons. Anything that is still no tool mode
// becomes the Ellipse, the default, so the area tools never index past their buttons.
static int CorrectAreaMode(int32_t parsed)
{
    int32_t mode = AreaToolMode;
    // Ordinals count from 1: 1 gives 9750, the start value 6 gives 9755 and 16 gives 9765. An
    // ordinal of 0 gives 9749 and 17 gives 9766; both fall outside the next test and end as 9755.
    if (mode < 9750) mode += 9749;
    if (mode < 9750 || mode > 9765) mode = 9755;
    AreaToolMode = (int16_t)mode;
    return 0;
}

// Runs after the NewImage numbers are read. With nothing parsed it returns at once, leaving both
// the values and the last snapshot untouched.
static int CorrectNewImage(int32_t parsed)
{
    if (parsed <= 0) return 0;
    // One missing side replaces both, so 640 x 0 becomes 320 x 200 and not 640 x 200. The
    // resolutions below are treated as a pair in the same way.
    if (NewImageWidth == 0 || NewImageHeight == 0) {
        NewImageWidth = 320;
        NewImageHeight = 200;
    }
    if (NewImageXRes == 0 || NewImageYRes == 0) {
        NewImageXRes = 100;
        NewImageYRes = 100;
    }
    // Comes after the corrections, so the snapshot never holds a zero size or resolution.
    RememberNewImage();
    return 0;
}

// Writes the depth in use, not DisplayModeRead: a file that said "20" gets the actual depth code
// back, such as "0".
static int WriteDisplayMode(char* out, int32_t size)
{
    snprintf(out, size, "%d", DisplayDepthMode);
    return 1;
}

// Uses the same padded format as the other custom colours, but takes its numbers from OpColorRed,
// OpColorGreen and OpColorBlue.
static int WriteCustomColor16(char* out, int32_t size)
{
    snprintf(out, size, "%3d %3d %3d", OpColorRed, OpColorGreen, OpColorBlue);
    return 1;
}

// The order is the order of the numbers under CMYKPlates and of PlateRanges: in the start text "25
// 75 32 40 300 7 0", 300 is UndercolorThreshold and 7 is DotGain. Moving an entry means moving its
// range and its start number too.
static const SettingsField PlateFields[] = {
    {&SeparationSettings.Ucr, SF_I32}, {&SeparationSettings.Gcr, SF_I32},
    {&SeparationSettings.MagentaInkMix, SF_I32}, {&SeparationSettings.YellowInkMix, SF_I32},
    {&SeparationSettings.UndercolorThreshold, SF_I32}, {&SeparationSettings.DotGain, SF_I32},
    {&SeparationSettings.NegativePlates, SF_I32},
};

// Matches the seven numbers of the NewImage key and NewImageRanges by position. Transparent is
// absent because TransNewImage has a key of its own.
static const SettingsField NewImageFields[] = {
    {&NewImageWidth, SF_I32}, {&NewImageHeight, SF_I32}, {&NewImageXRes, SF_I32}, {&NewImageYRes, SF_I32},
    {&NewImageRed, SF_I32}, {&NewImageGreen, SF_I32}, {&NewImageBlue, SF_I32},
};

// The custom colours are kept in the colour picker's table; entry 16 is also the current colour.
static void GetCustomColor(int32_t index, int32_t* values)
{
    CustomColorGet(index, &values[0], &values[1], &values[2]);
}

static void SetCustomColor(int32_t index, const int32_t* values)
{
    CustomColorSet(index, values[0], values[1], values[2]);
}

static SettingsAccess CustomColorAccess = {GetCustomColor, SetCustomColor};

// A row of three numbers with no variable behind it: the values travel through CustomColorAccess.
// The index counts from 0 while the key names count from 1, so CustomColor16 passes 15. The last
// argument is a writer that replaces the usual output, or null.
#define CUSTOM(key, index, own) \
    {LUMQV, key, SK_THROUGH, VALUE, "0 0 0", nullptr, "%3d %3d %3d", &CustomColorAccess, 0, nullptr, 3, index, \
     SKF_NO_RESET, SettingsBytes, nullptr, own}

static const SettingsRange UndoRange[] = {{0, 32000, SETTINGS_CLAMP}};   // what the undo dialog offers
static const SettingsRange PlateRanges[] = {
    {0, 100, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP},
    {200, 300, SETTINGS_CLAMP}, {0, 100, SETTINGS_CLAMP}, {0, 1, SETTINGS_KEEP},
};
// Sides the views' 16-bit mouse positions reach (0 takes the default size), resolutions up to
// 65535 dots per inch (0 takes 100), and colour bytes.
static const SettingsRange NewImageRanges[] = {
    {0, 32767, SETTINGS_CLAMP}, {0, 32767, SETTINGS_CLAMP}, {0, 65535, SETTINGS_CLAMP}, {0, 65535, SETTINGS_CLAMP},
    {0, 255, SETTINGS_CLAMP},   {0, 255, SETTINGS_CLAMP},   {0, 255, SETTINGS_CLAMP},
};

// The DisplayMode row reads into DisplayModeRead, so a value that names no depth never reaches
// DisplayDepthMode directly.
static const SettingsKeyRow Rows[] = {
    NUM("DisplayMode", SK_I32, "%d", "20", "20", &DisplayModeRead, 1, nullptr, CorrectDisplayMode, WriteDisplayMode),
    FLAG("GridDisplayMode",                        "0",                GridDisplayMode),
    RGB("GridColor",        "%d %d %d",            "127 127 127",      GridColor),
    FLAG("CheckerAlpha",                           "0",                CheckerAlpha),
    FLAG("AlphaBack",                              "1",                AlphaBack),
    RGB("AlphaColor",       "%d %d %d",            "0 0 255",          AlphaColor),
    RGB("AlphaCheck",       "%d %d %d",            "127 127 127",      AlphaCheck),
    RGB("BackColor",        "%d %d %d",            "0 0 0",            BackColor),
    FLAG16("KeepAspect",                           "1",                KeepAspect),
    FLAG("TransNewImage",                          "0",                TransNewImage),
    INT("UndoWant",         "%ld",                 "20",               UndoWant, UndoRange,      nullptr),
    CUSTOM("CustomColor1", 0, nullptr), CUSTOM("CustomColor2", 1, nullptr), CUSTOM("CustomColor3", 2, nullptr),
    CUSTOM("CustomColor4", 3, nullptr), CUSTOM("CustomColor5", 4, nullptr), CUSTOM("CustomColor6", 5, nullptr),
    CUSTOM("CustomColor7", 6, nullptr), CUSTOM("CustomColor8", 7, nullptr), CUSTOM("CustomColor9", 8, nullptr),
    CUSTOM("CustomColor10", 9, nullptr), CUSTOM("CustomColor11", 10, nullptr), CUSTOM("CustomColor12", 11, nullptr),
    CUSTOM("CustomColor13", 12, nullptr), CUSTOM("CustomColor14", 13, nullptr), CUSTOM("CustomColor15", 14, nullptr),
    CUSTOM("CustomColor16", 15, WriteCustomColor16),
    RGB("LineDash1",        "%d %d %d",            "255 255 255",      LineDash1),
    RGB("LineDash2",        "%d %d %d",            "0 0 0",            LineDash2),
    RGB("LineHandle",       "%d %d %d",            "255 255 255",      LineHandle),
    RGB("PrevDash1",        "%d %d %d",            "255 255 255",      PrevDash1),
    RGB("PrevDash2",        "%d %d %d",            "0 0 0",            PrevDash2),
    SHORT("AreaMode",       "%d",                  "6",                AreaToolMode, nullptr,    CorrectAreaMode),
    FLAG16("WorkMethod",                           "0",                WorkMethod),   // 1: Draw First
    FLAG("Ordered",                                "0",                Ordered),
    FIELDS("CMYKPlates",    "%d %d %d %d %d %d %d", "25 75 32 40 300 7 0", nullptr, PlateFields, PlateRanges, nullptr,
           SKF_NO_RESET),
    TEXT("CSepPath",        SETTINGS_LONGER_TEXT, "c:\\",              CSepPath),
    TEXT("CSepName",        SETTINGS_LONG_TEXT, "default",             CSepName),
    TEXT("CSepExtn",        SETTINGS_LONG_TEXT, ".CSP",                CSepExtn),
    FIELDS("NewImage",      "%ld %ld %ld %ld %ld %ld %ld", "320 200 100 100 30 30 70", nullptr, NewImageFields,
           NewImageRanges, CorrectNewImage, 0),
};

const SettingsRowTable DisplaySettingsRows = SETTINGS_TABLE(Rows, DisplaySettingsReset);

// DisplayDepthMode is cleared by hand because its row's start text, "20", names no depth and so
// could not set it. The current colour is cleared here too, as no row points at its variables.
// Static initialisers run from top to bottom within a file, so the call that starts this must stay
// below the tables it uses.
void DisplaySettingsReset(void)
{
    DisplayDepthMode = 0;
    OpColorRed = OpColorGreen = OpColorBlue = 0;
    SettingsRowsReset(DisplaySettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (DisplaySettingsReset(), 1);
