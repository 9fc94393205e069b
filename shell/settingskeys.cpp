// The keys of the main settings file "LUMQV.ini": one row per key with its section, format,
// default text, start value, globals and correction. SettingsLoad, SettingsSave and
// SettingsReset all walk this one table (shell/settingsfile.cpp holds the walking).
#include <cstdio>
#include <cstring>

#include "core/numeric.h"
#include "display/customcolor.h"
#include "display/palette.h"
#include "display/separations.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"
#include "shell/newimage.h"
#include "services/recent.h"
#include "services/settings.h"
#include "imagefiles/saveimage.h"
#include "shell/settingsfile.h"
#include "services/winpos.h"

#define LUMQV "LumQv"
#define VALUE SETTINGS_VALUE_SIZE

// Numbers of section "LumQv": key, kind, write format, default text, start value (null: the
// default text), first value, count, correction, own write text.
#define NUM(key, kind, fmt, def, init, target, n, fix, own) \
    {LUMQV, key, kind, VALUE, def, init, fmt, target, 0, nullptr, n, 0, 0, fix, own}
#define INT(key, fmt, def, var, fix) NUM(key, SK_I32, fmt, def, nullptr, &var, 1, fix, nullptr)
#define SHORT(key, fmt, def, var, fix) NUM(key, SK_I16, fmt, def, nullptr, &var, 1, fix, nullptr)
#define INTS(key, fmt, def, arr, n, fix) NUM(key, SK_I32, fmt, def, nullptr, arr, n, fix, nullptr)
#define RGB(key, fmt, def, arr) NUM(key, SK_RGB, fmt, def, nullptr, arr, 3, nullptr, nullptr)
#define FIELDS(key, fmt, def, init, list, fix, flags) \
    {LUMQV, key, SK_FIELDS, VALUE, def, init, fmt, nullptr, 0, list, (int32_t)(sizeof list / sizeof list[0]), 0, flags, fix, nullptr}
// Texts: section, key, kind, buffer limit, start value; the default text is empty.
#define TEXTK(section, key, kind, limit, init, var) \
    {section, key, kind, limit, "", init, nullptr, var, (int32_t)sizeof var, nullptr, 1, 0, 0, nullptr, nullptr}
#define TEXT(key, limit, init, var) TEXTK(LUMQV, key, SK_TEXT, limit, init, var)
#define PREF(key, row) \
    {LUMQV, key, SK_I32, VALUE, nullptr, nullptr, "%d", &PreferenceTable[row].Value, 0, nullptr, 1, 0, SKF_NO_RESET, nullptr, nullptr}
#define CUSTOM(key, index, own) \
    {LUMQV, key, SK_CUSTOM_COLOR, VALUE, "0 0 0", nullptr, "%3d %3d %3d", nullptr, 0, nullptr, 3, index, SKF_NO_RESET, nullptr, own}
#define RECENT(key, var) TEXTK(LUMQV, key, SK_TEXT_ALWAYS, QV_MAX_PATH, "", var)

// "DisplayMode" is parsed here and reaches DisplayDepthMode only when it names a depth.
static int32_t DisplayModeRead;

// ---- Corrections, run right after their key was parsed ----

// Older files, and the missing-key defaults, store a bit count ("24") where a save-depth
// code is meant; taken as it stands it would save 24-bit images with one bit per pixel.
static int CorrectSaveDepth(int32_t parsed)
{
    SaveDepth = SaveDepthCodeFromSetting(SaveDepth);
    return 0;
}

static int CorrectSeqDepth(int32_t parsed)
{
    SeqDepth = SaveDepthCodeFromSetting(SeqDepth);
    return 0;
}

static int CorrectCapDepth(int32_t parsed)
{
    CapDepth = SaveDepthCodeFromSetting(CapDepth);
    return 0;
}

static int CorrectOperation(int32_t parsed)
{
    if (CurrentOpId == 0) CurrentOpId = OP_DOME;
    return 0;
}

static int CorrectCHTools(int32_t parsed)
{
    if (CHTools < 1 || CHTools > 8) CHTools = 3;
    return 0;
}

// Not the default 8: an unusable row count gives 5.
static int CorrectCVTools(int32_t parsed)
{
    if (CVTools < 1 || CVTools > 8) CVTools = 5;
    return 0;
}

// 20 and above mean "the screen's own depth". Values 9..19 and negative ones name no depth
// and would index the display's per-depth tables, so they are ignored as well.
static int CorrectDisplayMode(int32_t parsed)
{
    if (parsed > 0 && DisplayModeRead >= 0 && DisplayModeRead <= 8) DisplayDepthMode = DisplayModeRead;
    return 0;
}

// A small number is an ordinal of the tool buttons. Anything that is still no tool mode
// becomes the Ellipse, the default, so the area tools never index past their buttons.
static int CorrectAreaMode(int32_t parsed)
{
    int32_t mode = AreaToolMode;
    if (mode < 9750) mode += 9749;
    if (mode < 9750 || mode > 9765) mode = 9755;
    AreaToolMode = (int16_t)mode;
    return 0;
}

static int CorrectFeathering(int32_t parsed)
{
    Feathering = ClampInt(Feathering, 0, 200);
    return 0;
}

// The file holds the point size; the global holds it negated, as a font height.
static int CorrectPoints(int32_t parsed)
{
    if (parsed <= 0) return 0;
    // Negative sizes come only from hand edits; the bound keeps the negation in range.
    if (AreaFontHeight > 100 || AreaFontHeight < -100) AreaFontHeight = 23;
    AreaFontHeight = -AreaFontHeight;
    return 0;
}

static int CorrectChroma(int32_t parsed)
{
    if (JPEGChromaSS < 0 || JPEGChromaSS > 100) JPEGChromaSS = 89;
    return 0;
}

static int CorrectFrameControl(int32_t parsed)
{
    FilmCurrentFrame = TimeLineModel.CurrentFrame > 1 ? TimeLineModel.CurrentFrame - 1 : 0;
    if (TimeLineModel.CurrentFrame < 1) TimeLineModel.CurrentFrame = 1;
    return 0;
}

static int CorrectFilmSpeed(int32_t parsed)
{
    FilmSpeed = ClampInt(FilmSpeed, 0, 1000);
    return 0;
}

static int CorrectCellSize(int32_t parsed)
{
    if (CellSize[0] == 32 && CellSize[1] == 32) CellSize[0] = 36;
    return 0;
}

static int CorrectNewImage(int32_t parsed)
{
    if (parsed <= 0) return 0;
    if (NewImageWidth == 0 || NewImageHeight == 0) {
        NewImageWidth = 320;
        NewImageHeight = 200;
    }
    if (NewImageXRes == 0 || NewImageYRes == 0) {
        NewImageXRes = 100;
        NewImageYRes = 100;
    }
    RememberNewImage();
    return 0;
}

static int CorrectThumbQ(int32_t parsed)
{
    if (ThumbQ < 25 || ThumbQ > 100) ThumbQ = 75;
    return 0;
}

static int32_t ThumbSize(int32_t v)
{
    return (v == 64 || v == 128 || v == 192 || v == 256) ? v : 128;
}

static int CorrectThumbX(int32_t parsed) { ThumbX = ThumbSize(ThumbX); return 0; }
static int CorrectThumbY(int32_t parsed) { ThumbY = ThumbSize(ThumbY); return 0; }
static int CorrectDThumbX(int32_t parsed) { DThumbX = ThumbSize(DThumbX); return 0; }
static int CorrectDThumbY(int32_t parsed) { DThumbY = ThumbSize(DThumbY); return 0; }

static int CorrectPosMainKey(int32_t parsed) { return CorrectPosMain(parsed > 0); }
static int CorrectPosView(int32_t parsed) { return CorrectPosLarge(PosView); }
static int CorrectPosFilm(int32_t parsed) { return CorrectPosLarge(PosFilm); }
static int CorrectPosProg(int32_t parsed) { return CorrectPosLarge(PosProg); }
static int CorrectPosTime(int32_t parsed) { return CorrectPosLarge(PosTime); }
static int CorrectPosTool(int32_t parsed) { return CorrectPosSmall(PosTool); }
static int CorrectPosChron(int32_t parsed) { return CorrectPosSmall(PosChron); }
static int CorrectPosOp(int32_t parsed) { return CorrectPosSmall(PosOp); }
static int CorrectPosProfile(int32_t parsed) { return CorrectPosFixedArea(PosProfile); }
static int CorrectPosTrend(int32_t parsed) { return CorrectPosFixedArea(PosTrend); }

// ---- Own write texts of the keys whose file value differs from their global ----

static int WriteDisplayMode(char* out, int32_t size)
{
    snprintf(out, size, "%d", DisplayDepthMode);
    return 1;
}

// "Alpha only" is not kept from one run to the next.
static int WriteModAlpha(char* out, int32_t size)
{
    if (ModAlpha == 1) ModAlpha = 2;
    snprintf(out, size, "%d", ModAlpha);
    return 1;
}

static int WritePoints(char* out, int32_t size)
{
    snprintf(out, size, "%d", AbsInt(AreaFontHeight));
    return 1;
}

static int WriteCustomColor16(char* out, int32_t size)
{
    snprintf(out, size, "%3d %3d %3d", OpColorRed, OpColorGreen, OpColorBlue);
    return 1;
}

// "Dialog Pos Safety Net" keeps a panel that was dragged off screen from reopening there;
// the running program keeps its own value.
static int WriteDlgX(char* out, int32_t size)
{
    int32_t x = DlgXPos;
    if (PreferenceTable[PREF_DIALOG_POS_SAFETY].Value) x = ClampInt(x, 0, 600);
    snprintf(out, size, "%d", x);
    return 1;
}

static int WriteDlgY(char* out, int32_t size)
{
    int32_t y = DlgYPos;
    if (PreferenceTable[PREF_DIALOG_POS_SAFETY].Value) y = ClampInt(y, 0, 400);
    snprintf(out, size, "%d", y);
    return 1;
}

static int WritePosExp(char* out, int32_t size)
{
    if (!SheetWasOpened) return 0;
    snprintf(out, size, "%d %d %d %d", PosExp[0], PosExp[1], PosExp[2], PosExp[3]);
    return 1;
}

// ---- Field lists of the keys whose values have different widths or owners ----

static const SettingsField SplatterFields[] = {
    {&SplatterNumber, SF_I32}, {&SplatterSeed, SF_I32}, {&SplatterRects, SF_I16},
    {&SplatterSizing, SF_I32}, {&SplatterHoldSquare, SF_I16}, {&SplatterInFromEdge, SF_I16},
};
static const SettingsField KeyColorFields[] = {
    {&KeyColor[0], SF_I32}, {&KeyColor[1], SF_I32}, {&KeyColor[2], SF_I32}, {&KeyMode, SF_I32},
    {&KeyRgbRange[0], SF_I32}, {&KeyRgbRange[1], SF_I32}, {&KeyRgbRange[2], SF_I32},
    {&KeyHslRange[0], SF_I32}, {&KeyHslRange[1], SF_I32}, {&KeyHslRange[2], SF_I32},
};
static const SettingsField WandFields[] = {
    {&WandMode, SF_I32}, {&WandRgbRange[0], SF_I32}, {&WandRgbRange[1], SF_I32}, {&WandRgbRange[2], SF_I32},
    {&WandHsbRange[0], SF_I32}, {&WandHsbRange[1], SF_I32}, {&WandHsbRange[2], SF_I32},
};
static const SettingsField ItalicFields[] = {{&AreaFontItalic, SF_U8}};
static const SettingsField PlateFields[] = {
    {&SeparationSettings.Ucr, SF_I32}, {&SeparationSettings.Gcr, SF_I32},
    {&SeparationSettings.MagentaInkMix, SF_I32}, {&SeparationSettings.YellowInkMix, SF_I32},
    {&SeparationSettings.UndercolorThreshold, SF_I32}, {&SeparationSettings.DotGain, SF_I32},
    {&SeparationSettings.NegativePlates, SF_I32},
};
static const SettingsField FrameControlFields[] = {
    {&TimeLineModel.FrameCount, SF_I32}, {&TimeLineModel.FirstFrame, SF_I32},
    {&TimeLineModel.LastFrame, SF_I32}, {&TimeLineModel.CurrentFrame, SF_I32},
};
static const SettingsField FilmSizeFields[] = {{&FilmStore.FrameWidth, SF_I32}, {&FilmStore.FrameHeight, SF_I32}};
static const SettingsField NewImageFields[] = {
    {&NewImageWidth, SF_I32}, {&NewImageHeight, SF_I32}, {&NewImageXRes, SF_I32}, {&NewImageYRes, SF_I32},
    {&NewImageRed, SF_I32}, {&NewImageGreen, SF_I32}, {&NewImageBlue, SF_I32},
};

// Reading order matters only where a correction uses another key: "PosMain" first (the
// other positions are corrected against the frame), the preferences right after it.
const SettingsKeyRow SettingsKeys[] = {
    // key                  format                 default             value                     correction
    NUM("PosMain", SK_I32, "%ld %ld %ld %ld", "0 0 1024 768", "0 0 640 480", PosMain, 4, CorrectPosMainKey, nullptr),
    PREF("UserPrefs001", 0), PREF("UserPrefs002", 1), PREF("UserPrefs003", 2), PREF("UserPrefs004", 3),
    PREF("UserPrefs005", 4), PREF("UserPrefs006", 5), PREF("UserPrefs007", 6), PREF("UserPrefs008", 7),
    PREF("UserPrefs009", 8), PREF("UserPrefs010", 9), PREF("UserPrefs011", 10), PREF("UserPrefs012", 11),
    PREF("UserPrefs013", 12), PREF("UserPrefs014", 13), PREF("UserPrefs015", 14), PREF("UserPrefs016", 15),
    PREF("UserPrefs017", 16), PREF("UserPrefs018", 17), PREF("UserPrefs019", 18), PREF("UserPrefs020", 19),
    PREF("UserPrefs021", 20),
    INTS("PosView",         "%ld %ld %ld %ld",     "136 69 278 184",   PosView, 4,               CorrectPosView),
    INTS("PosTool",         "%ld %ld",             "3 69",             PosTool, 2,               CorrectPosTool),

    // Shell
    SHORT("OpenSplash",     "%d",                  "1",                OpenSplash,               nullptr),
    INT("ShowChron",        "%d",                  "0",                ShowChron,                nullptr),
    INT("KeepLog",          "%d",                  "0",                KeepLog,                  nullptr),
    INT("TODIdx",           "%d",                  "0",                TipIndex,                 nullptr),
    TEXT("HelpLoc",         255, "html_docs",                          HelpLoc),
    TEXT("TodPath",         VALUE, "c:\\data\\",                       TipFolder),
    TEXT("PlugPath",        VALUE, "c:\\data\\plugins",                PlugPath),
    TEXT("ImporterPath",    VALUE, "c:\\data\\plugins",                ImporterPath),
    {LUMQV, "Operation", SK_I32, VALUE, "0", nullptr, "%d", &CurrentOpId, 0, nullptr, 1, 0, SKF_NO_RESET, CorrectOperation, nullptr},
    SHORT("HideOp",         "%d",                  "1",                HideOp,                   nullptr),
    INT("ToolText",         "%d",                  "1",                ToolText,                 nullptr),
    INT("ProgressLight",    "%d",                  "0",                ProgressLight,            nullptr),
    INT("DarkBack",         "%d",                  "1",                DarkBack,                 nullptr),
    SHORT("PaletteBeep",    "%d",                  "0",                PaletteBeep,              nullptr),
    INT("ViewAdjust",       "%d",                  "0",                ViewAdjust,               nullptr),
    INT("ModeZoom",         "%d",                  "0",                ModeZoom,                 nullptr),
    INT("No Re-Size",       "%d",                  "0",                NoReSize,                 nullptr),
    INT("Cstate",           "%d",                  "0",                Cstate,                   nullptr),
    INT("CHTools",          "%d",                  "3",                CHTools,                  CorrectCHTools),
    INT("CVTools",          "%d",                  "8",                CVTools,                  CorrectCVTools),
    INT("CHPos",            "%d",                  "100",              CHPos,                    nullptr),
    INT("CVPos",            "%d",                  "100",              CVPos,                    nullptr),
    RECENT("LastDir1", RecentFolders[0]), RECENT("LastDir2", RecentFolders[1]), RECENT("LastDir3", RecentFolders[2]),
    RECENT("LastDir4", RecentFolders[3]), RECENT("LastDir5", RecentFolders[4]), RECENT("LastDir6", RecentFolders[5]),
    RECENT("LastDir7", RecentFolders[6]), RECENT("LastDir8", RecentFolders[7]), RECENT("LastDir9", RecentFolders[8]),
    RECENT("LastFile1", RecentFiles[0]), RECENT("LastFile2", RecentFiles[1]), RECENT("LastFile3", RecentFiles[2]),
    RECENT("LastFile4", RecentFiles[3]), RECENT("LastFile5", RecentFiles[4]), RECENT("LastFile6", RecentFiles[5]),
    RECENT("LastFile7", RecentFiles[6]), RECENT("LastFile8", RecentFiles[7]), RECENT("LastFile9", RecentFiles[8]),
    TEXTK("FKeys", "F1", SK_TEXT, VALUE, "", FunctionKeyScripts[0]), TEXTK("FKeys", "F2", SK_TEXT, VALUE, "", FunctionKeyScripts[1]),
    TEXTK("FKeys", "F3", SK_TEXT, VALUE, "", FunctionKeyScripts[2]), TEXTK("FKeys", "F4", SK_TEXT, VALUE, "", FunctionKeyScripts[3]),
    TEXTK("FKeys", "F5", SK_TEXT, VALUE, "", FunctionKeyScripts[4]), TEXTK("FKeys", "F6", SK_TEXT, VALUE, "", FunctionKeyScripts[5]),
    TEXTK("FKeys", "F7", SK_TEXT, VALUE, "", FunctionKeyScripts[6]), TEXTK("FKeys", "F8", SK_TEXT, VALUE, "", FunctionKeyScripts[7]),
    TEXTK("FKeys", "F9", SK_TEXT, VALUE, "", FunctionKeyScripts[8]),
    TEXTK("FKeys", "PF1", SK_TEXT, VALUE, "", FunctionKeyFolders[0]), TEXTK("FKeys", "PF2", SK_TEXT, VALUE, "", FunctionKeyFolders[1]),
    TEXTK("FKeys", "PF3", SK_TEXT, VALUE, "", FunctionKeyFolders[2]), TEXTK("FKeys", "PF4", SK_TEXT, VALUE, "", FunctionKeyFolders[3]),
    TEXTK("FKeys", "PF5", SK_TEXT, VALUE, "", FunctionKeyFolders[4]), TEXTK("FKeys", "PF6", SK_TEXT, VALUE, "", FunctionKeyFolders[5]),
    TEXTK("FKeys", "PF7", SK_TEXT, VALUE, "", FunctionKeyFolders[6]), TEXTK("FKeys", "PF8", SK_TEXT, VALUE, "", FunctionKeyFolders[7]),
    TEXTK("FKeys", "PF9", SK_TEXT, VALUE, "", FunctionKeyFolders[8]),

    // Views and display
    NUM("DisplayMode", SK_I32, "%d", "20", "20", &DisplayModeRead, 1, CorrectDisplayMode, WriteDisplayMode),
    INT("GridDisplayMode",  "%d",                  "0",                GridDisplayMode,          nullptr),
    RGB("GridColor",        "%d %d %d",            "127 127 127",      GridColor),
    INT("CheckerAlpha",     "%d",                  "0",                CheckerAlpha,             nullptr),
    INT("AlphaBack",        "%d",                  "1",                AlphaBack,                nullptr),
    RGB("AlphaColor",       "%d %d %d",            "0 0 255",          AlphaColor),
    RGB("AlphaCheck",       "%d %d %d",            "127 127 127",      AlphaCheck),
    RGB("BackColor",        "%d %d %d",            "0 0 0",            BackColor),
    SHORT("KeepAspect",     "%d",                  "1",                KeepAspect,               nullptr),
    NUM("ModAlpha", SK_I32, "%d", "2", nullptr, &ModAlpha, 1, nullptr, WriteModAlpha),
    SHORT("WithAlpha",      "%d",                  "1",                WithAlpha,                nullptr),
    INT("AlphaPlaceMode",   "%d",                  "0",                AlphaPlaceMode,           nullptr),
    INT("TransNewImage",    "%d",                  "0",                TransNewImage,            nullptr),
    INT("UndoWant",         "%ld",                 "20",               UndoWant,                 nullptr),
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

    // Area tools
    SHORT("AreaMode",       "%d",                  "6",                AreaToolMode,             CorrectAreaMode),
    SHORT("WorkMethod",     "%d",                  "0",                WorkMethod,               nullptr),
    INT("FontAA",           "%d",                  "1",                AreaAntialias,            nullptr),
    SHORT("CornerShape",    "%d",                  "0",                CornerShape,              nullptr),
    SHORT("CornerRect",     "%d",                  "0",                CornerRect,               nullptr),
    SHORT("CornerRound",    "%d",                  "0",                CornerRound,              nullptr),
    SHORT("CornerOval",     "%d",                  "0",                CornerOval,               nullptr),
    INT("Feathering",       "%d",                  "15",               Feathering,               CorrectFeathering),
    FIELDS("Splatter",      "%ld %ld %d %ld %d %d", "20 9 0 100 1 0",  nullptr, SplatterFields, nullptr, 0),
    FIELDS("KeyColor",      "%ld %ld %ld %ld %ld %ld %d %ld %d %d", "", "0 0 255 1 20 20 20 40 40 40",
           KeyColorFields, nullptr, 0),
    FIELDS("WandRange",     "%ld %ld %ld %d %ld %d %d", "",            "1 20 20 20 40 40 40", WandFields, nullptr, 0),
    INTS("RGBRange",        "%ld %ld %ld",         "20 20 20",         RGBRange, 3,              nullptr),
    INTS("HSLRange",        "%ld %ld %ld",         "30 20 20",         HSLRange, 3,              nullptr),
    INT("TOLRange",         "%ld",                 "3",                TOLRange,                 nullptr),
    INT("NumMode",          "%ld",                 "0",                NumMode,                  nullptr),
    {LUMQV, "Font", SK_TEXT_ALWAYS, AREA_FONT_FACE_SIZE, "Arial", "Arial", nullptr, AreaFontFace, (int32_t)sizeof AreaFontFace, nullptr, 1, 0, 0, nullptr, nullptr},
    NUM("FontColor", SK_I16, "%d %d %d", "255 0 0", nullptr, FontColor, 3, nullptr, nullptr),
    NUM("Points", SK_I32, "%d", "23", nullptr, &AreaFontHeight, 1, CorrectPoints, WritePoints),
    INT("Weight",           "%d",                  "400",              AreaFontWeight,           nullptr),
    FIELDS("Italic",        "%d",                  "0",                nullptr, ItalicFields, nullptr, 0),
    TEXT("AreaPath",        256, "",                                   AreaPath),
    TEXT("SpacePath",       SETTINGS_LONGER_TEXT, "",                  SpacePath),
    TEXTK("IShapes", "IShapePath", SK_TEXT, VALUE, "", IShapePath),
    TEXTK("IShapes", "IShapeName", SK_TEXT, VALUE, "", IShapeName),
    TEXTK("IShapes", "IShapeExtn", SK_TEXT, VALUE, "", IShapeExtn),

    // Saving, formats and colour reduction
    INT("SaveType",         "%ld",                 "0",                SaveType,                 nullptr),
    NUM("SaveDepth", SK_I32, "%d", "24", "2", &SaveDepth, 1, CorrectSaveDepth, nullptr),
    INT("SaveCompress",     "%d",                  "1",                SaveCompress,             nullptr),
    INT("JPEGQuality",      "%d",                  "75",               JPEGQuality,              nullptr),
    INT("JPEGChromaSS",     "%d",                  "89",               JPEGChromaSS,             CorrectChroma),
    INT("Ordered",          "%d",                  "0",                Ordered,                  nullptr),
    INT("ChooseColors",     "%d",                  "0",                ChooseColors,             nullptr),
    INT("LockAfterFirst",   "%d",                  "0",                LockAfterFirst,           nullptr),
    TEXT("ImagePath",       VALUE, "",                                 ImagePath),
    TEXT("SaveName",        SETTINGS_LONG_TEXT, "",                    SaveName),
    TEXT("SavePath",        SETTINGS_LONG_TEXT, "",                    SavePath),
    TEXT("SaveExtn",        SETTINGS_LONG_TEXT, "",                    SaveExtn),
    FIELDS("CMYKPlates",    "%d %d %d %d %d %d %d", "25 75 32 40 300 7 0", nullptr, PlateFields, nullptr, SKF_NO_RESET),
    TEXT("CSepPath",        SETTINGS_LONGER_TEXT, "c:\\",              CSepPath),
    TEXT("CSepName",        SETTINGS_LONG_TEXT, "default",             CSepName),
    TEXT("CSepExtn",        SETTINGS_LONG_TEXT, ".CSP",                CSepExtn),

    // Sequence output
    INT("SeqType",          "%d",                  "9",                SeqType,                  nullptr),
    NUM("SeqDepth", SK_I32, "%d", "24", "2", &SeqDepth, 1, CorrectSeqDepth, nullptr),
    INT("SeqCompress",      "%d",                  "1",                SeqCompress,              nullptr),
    INT("SeqQuality",       "%d",                  "75",               SeqQuality,               nullptr),
    INT("SaveResult",       "%d",                  "0",                SaveResult,               nullptr),
    TEXT("OutName",         SETTINGS_LONG_TEXT, "",                    OutName),
    TEXT("OutPath",         SETTINGS_LONG_TEXT, "",                    OutPath),
    TEXT("OutExtn",         SETTINGS_LONG_TEXT, "",                    OutExtn),
    TEXT("SeqImagesPath",   256, "",                                   SeqImagesPath),
    TEXT("SeqListPath",     256, "",                                   SeqListPath),

    // Screen capture
    TEXT("CapFile",         SETTINGS_LONGER_TEXT, "",                  CapFile),
    INT("CapCounter",       "%ld",                 "1",                CapCounter,               nullptr),
    INT("CapType",          "%d",                  "9",                CapType,                  nullptr),
    INT("CapDepth",         "%d",                  "24",               CapDepth,                 CorrectCapDepth),
    INT("CapCompress",      "%d",                  "1",                CapCompress,              nullptr),
    INT("CapQuality",       "%d",                  "75",               CapQuality,               nullptr),
    SHORT("CapDelay",       "%d",                  "2",                CapDelay,                 nullptr),
    SHORT("CapMem",         "%d",                  "1",                CapMem,                   nullptr),

    // Animation, filmstrip and time line; only the first four numbers of the default count
    FIELDS("FrameControl",  "%ld %ld %ld %ld",     "7 1 7 4  320 200", nullptr, FrameControlFields, CorrectFrameControl, 0),
    INT("ShowFilm",         "%d",                  "1",                ShowFilm,                 nullptr),
    INT("FilmSpeed",        "%d",                  "70",               FilmSpeed,                CorrectFilmSpeed),
    INT("FilmPong",         "%d",                  "1",                FilmPong,                 nullptr),
    INT("FilmReverse",      "%d",                  "0",                FilmReverse,              nullptr),
    SHORT("FilmScrolling",  "%d",                  "0",                FilmScrolling,            nullptr),
    FIELDS("FilmSize",      "%ld %ld",             "96 72",            nullptr, FilmSizeFields, nullptr, 0),
    INT("AnimMillis",       "%ld",                 "70",               AnimMillis,               nullptr),
    INTS("CellSize",        "%d %d",               "36 32",            CellSize, 2,              CorrectCellSize),
    TEXT("FilmPath",        VALUE, "",                                 FilmPath),
    TEXT("FilmAVIPath",     VALUE, "",                                 FilmAVIPath),
    TEXT("FilmFLCPath",     VALUE, "",                                 FilmFLCPath),
    TEXT("FilmMNGPath",     VALUE, "",                                 FilmMNGPath),
    TEXT("FilmGIFPath",     VALUE, "",                                 FilmGIFPath),
    TEXT("TimeLinePath",    VALUE, "",                                 TimeLinePath),
    TEXT("ProjPath",        VALUE, "",                                 ProjPath),
    TEXT("ProjectPath",     256, "",                                   ProjectPath),

    // Operations
    FIELDS("NewImage",      "%ld %ld %ld %ld %ld %ld %ld", "320 200 100 100 30 30 70", nullptr, NewImageFields,
           CorrectNewImage, 0),
    INTS("newcust1",        "%ld %ld",             "320 240",          NewImagePresetSize[0], 2, nullptr),
    INTS("newcust2",        "%ld %ld",             "640 480",          NewImagePresetSize[1], 2, nullptr),
    INTS("newcust3",        "%ld %ld",             "800 600",          NewImagePresetSize[2], 2, nullptr),
    INTS("newcust4",        "%ld %ld",             "768 1024",         NewImagePresetSize[3], 2, nullptr),
    INTS("newcustd1",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[0], 4, nullptr),
    INTS("newcustd2",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[1], 4, nullptr),
    INTS("newcustd3",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[2], 4, nullptr),
    INTS("newcustd4",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[3], 4, nullptr),
    INT("RedPlace",         "%d",                  "1",                RedPlace,                 nullptr),
    INT("EnlPlace",         "%d",                  "1",                EnlPlace,                 nullptr),
    INT("CBFull",           "%d",                  "0",                CBFull,                   nullptr),
    INT("LevelsFull",       "%d",                  "0",                LevelsFull,               nullptr),
    INT("WindowFull",       "%d",                  "0",                WindowFull,               nullptr),
    INT("WindowCWhite",     "%d",                  "0",                WindowCWhite,             nullptr),
    INTS("ColorFill",       "%3d %3d %3d",         "0 0 255",          FillColor, 3,             nullptr),
    TEXT("ParticleSystem",  SETTINGS_LONG_TEXT, "",                    ParticleSystem),
    TEXT("PartiPath",       SETTINGS_LONG_TEXT, "c:",                  PartiPath),
    TEXT("PartiPalPath",    SETTINGS_LONG_TEXT, "c:",                  PartiPalPath),
    NUM("PartiScale", SK_FLOAT, "%f", "1.0", nullptr, &PartiScale, 1, nullptr, nullptr),
    TEXT("ConvoPath",       SETTINGS_LONG_TEXT, "c:",                  ConvoPath),
    TEXT("SettingsPath",    256, "",                                   SettingsPath),
    TEXT("CaddyPath",       256, "",                                   CaddyPath),
    TEXT("PalUsePath",      256, "",                                   PalUsePath),
    TEXT("TTR_Path",        SETTINGS_TTR_TEXT, "",                     TTR_Path),
    TEXT("TTR_File",        SETTINGS_TTR_TEXT, "",                     TTR_File),
    TEXT("ScriptPath",      VALUE, "",                                 ScriptPath),
    TEXT("ScriptFilename",  VALUE, "",                                 ScriptFilename),
    TEXT("PlugFile",        VALUE, "",                                 PlugFile),
    TEXT("DEMPath",         VALUE, "",                                 DEMPath),
    TEXT("RawTriPath",      VALUE, "c:\\",                             RawTriPath),
    TEXT("RawTriFN",        VALUE, "",                                 RawTriFN),
    TEXT("L3DPath",         VALUE, "c:\\",                             L3DPath),
    TEXT("L3DFN",           VALUE, "",                                 L3DFN),
    TEXT("ScenePath",       VALUE, "c:\\source\\qv\\",                 ScenePath),
    TEXT("SceneFile",       VALUE, "scene9.l3d",                       SceneFile),

    // Image manager and thumbnails
    INT("ShowThumbs",       "%d",                  "1",                ShowThumbs,               nullptr),
    INT("FastThumbs",       "%d",                  "0",                FastThumbs,               nullptr),
    INT("UseFThumbs",       "%d",                  "1",                UseFThumbs,               nullptr),
    INT("ThumbProp",        "%d",                  "1",                ThumbProp,                nullptr),
    INT("ThumbOLan",        "%d",                  "0",                ThumbOLan,                nullptr),
    INT("Thumbing",         "%d",                  "0",                Thumbing,                 nullptr),
    INT("AAThumbs",         "%d",                  "0",                AAThumbs,                 nullptr),
    INT("ShThumbs",         "%d",                  "15",               ShThumbs,                 nullptr),
    INT("ThumbQ",           "%d",                  "75",               ThumbQ,                   CorrectThumbQ),
    INT("ThumbX",           "%d",                  "128",              ThumbX,                   CorrectThumbX),
    INT("ThumbY",           "%d",                  "128",              ThumbY,                   CorrectThumbY),
    INT("DThumbX",          "%d",                  "128",              DThumbX,                  CorrectDThumbX),
    INT("DThumbY",          "%d",                  "128",              DThumbY,                  CorrectDThumbY),
    NUM("dlg_xp", SK_I32, "%ld", "130", nullptr, &DlgXPos, 1, nullptr, WriteDlgX),
    NUM("dlg_yp", SK_I32, "%ld", "130", nullptr, &DlgYPos, 1, nullptr, WriteDlgY),
    INT("CtSize",           "%d",                  "0",                CtSize,                   nullptr),
    INT("DelDes",           "%d",                  "1",                DelDes,                   nullptr),
    INT("IMnameshow",       "%d",                  "1",                IMnameshow,               nullptr),
    INT("IMsortmode",       "%d",                  "1",                IMsortmode,               nullptr),
    INT("IMmovecheck",      "%d",                  "1",                IMmovecheck,              nullptr),
    INT("IMfiltermode",     "%d",                  "1",                IMfiltermode,             nullptr),
    {LUMQV, "IMfilter", SK_TEXT, VALUE, "*.*", "", nullptr, IMfilter, (int32_t)sizeof IMfilter, nullptr, 1, 0, 0, nullptr, nullptr},
    INT("IMgrWidth",        "%d",                  "810",              IMgrWidth,                nullptr),
    INT("IMgrHeight",       "%d",                  "590",              IMgrHeight,               nullptr),
    INT("IMgrXPos",         "%d",                  "0",                IMgrXPos,                 nullptr),
    INT("IMgrYPos",         "%d",                  "0",                IMgrYPos,                 nullptr),
    INT("IMgrDirWidth",     "%d",                  "220",              IMgrDirWidth,             nullptr),
    RGB("IMcBack",          "%d %d %d",            "0 0 128",          IMcBack),
    RGB("IMcSele",          "%d %d %d",            "255 255 0",        IMcSele),
    RGB("IMcText",          "%d %d %d",            "255 128 0",        IMcText),
    RGB("IMcPapr",          "%d %d %d",            "128 0 128",        IMcPapr),
    RGB("ThumbBackDrop",    "%d %d %d",            "0 0 0",            ThumbBackDrop),

    // The other window positions, corrected against the frame read first
    INTS("PosChron",        "%ld %ld",             "40 40",            PosChron, 2,              CorrectPosChron),
    INTS("PosOp",           "%ld %ld",             "150 125",          PosOp, 2,                 CorrectPosOp),
    INTS("PosFilm",         "%ld %ld %ld %ld",     "137 256 394 98",   PosFilm, 4,               CorrectPosFilm),
    INTS("PosProfile",      "%ld %ld %ld %ld",     "10 10 200 100",    PosProfile, 4,            CorrectPosProfile),
    INTS("PosTrend",        "%ld %ld %ld %ld",     "100 100 520 120",  PosTrend, 4,              CorrectPosTrend),
    INTS("PosProg",         "%ld %ld %ld %ld",     "60 60 300 120",    PosProg, 4,               CorrectPosProg),
    INTS("PosTime",         "%ld %ld %ld %ld",     "40 40 400 200",    PosTime, 4,               CorrectPosTime),
    NUM("PosExp", SK_I32, "%ld %ld %ld %ld", "20 20 300 300", nullptr, PosExp, 4, nullptr, WritePosExp),
};

const int32_t SettingsKeyCount = (int32_t)(sizeof SettingsKeys / sizeof SettingsKeys[0]);
