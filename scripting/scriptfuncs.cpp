// The function list of the script language: the built-in rows in a fixed order, then the
// user functions that DEF makes during a run. A call finds its row by name; built-in rows
// have a handler, user rows a body that is expanded textually and evaluated.
#include <cstdlib>
#include <cstring>

#include "core/labelalloc.h"
#include "scripting/exprcache.h"
#include "scripting/functions.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptbindings.h"
#include "scripting/script.h"
#include "scripting/statements.h"

// ORDER: a lookup meets these rows before any user function.
const ScriptFunctionEntry ScriptFunctionTable[SCRIPT_FUNCTION_COUNT] = {
    // name         type  args user  handler  next
    {"ABS",         '#',  1, nullptr, AbsFunction, nullptr},
    {"PLUGIN",      '#',  0, nullptr, PluginFunction, nullptr},
    {"VERSION",     '#',  0, nullptr, VersionFunction, nullptr},
    {"REVISION",    '#',  0, nullptr, RevisionFunction, nullptr},
    {"LEVEL",       '#',  0, nullptr, LevelFunction, nullptr},
    {"FILENAME",    '#',  0, nullptr, FileNameFunction, nullptr},
    {"TLPOS",       '#',  1, nullptr, TlposFunction, nullptr},
    {"TPOS",        '#',  1, nullptr, TposFunction, nullptr},
    {"BRIGHT",      '#',  1, nullptr, OpKeywordFunction<KW_BRIGHT>, nullptr},
    {"CONTRAST",    '#',  1, nullptr, OpKeywordFunction<KW_CONTRAST>, nullptr},
    {"GAMMA",       '#',  1, nullptr, OpKeywordFunction<KW_GAMMA>, nullptr},
    {"DOME",        '#',  1, nullptr, OpKeywordFunction<KW_DOME>, nullptr},
    {"CARIC",       '#',  1, nullptr, OpKeywordFunction<KW_CARIC>, nullptr},
    {"SWIRL",       '#',  1, nullptr, OpKeywordFunction<KW_SWIRL>, nullptr},
    {"MIRROR",      '#',  1, nullptr, OpKeywordFunction<KW_MIRROR>, nullptr},
    {"RELIEF",      '#',  1, nullptr, OpKeywordFunction<KW_RELIEF>, nullptr},
    {"BLUR",        '#',  1, nullptr, OpKeywordFunction<KW_BLUR>, nullptr},
    {"REMOVE",      '#',  1, nullptr, OpKeywordFunction<KW_REMOVE>, nullptr},
    {"NLOG",        '#',  1, nullptr, OpKeywordFunction<KW_NLOG>, nullptr},
    {"SOFTALPHA",   '#',  1, nullptr, OpKeywordFunction<KW_SOFTALPHA>, nullptr},
    {"SHAVEALPHA",  '#',  1, nullptr, OpKeywordFunction<KW_SHAVEALPHA>, nullptr},
    {"HUE",         '#',  1, nullptr, OpKeywordFunction<KW_HUE>, nullptr},
    {"SAT",         '#',  1, nullptr, OpKeywordFunction<KW_SAT>, nullptr},
    {"VALUE",       '#',  1, nullptr, OpKeywordFunction<KW_VALUE>, nullptr},
    {"TURN90",      '#',  1, nullptr, OpKeywordFunction<KW_TURN90>, nullptr},
    {"ADD",         '#',  1, nullptr, OpKeywordFunction<KW_ADD>, nullptr},
    {"SUBTRACT",    '#',  1, nullptr, OpKeywordFunction<KW_SUBTRACT>, nullptr},
    {"COMBINE",     '#',  1, nullptr, OpKeywordFunction<KW_COMBINE>, nullptr},
    {"PLACE",       '#',  1, nullptr, OpKeywordFunction<KW_PLACE>, nullptr},
    {"SWAPRGBA",    '#',  1, nullptr, OpKeywordFunction<KW_SWAPRGBA>, nullptr},
    {"SAMPLEA",     '#',  1, nullptr, OpKeywordFunction<KW_SAMPLEA>, nullptr},
    {"MAKEAREA",    '#',  1, nullptr, OpKeywordFunction<KW_MAKEAREA>, nullptr},
    {"MONOCHROME",  '#',  1, nullptr, OpKeywordFunction<KW_MONOCHROME>, nullptr},
    {"ANTIQUE",     '#',  1, nullptr, OpKeywordFunction<KW_ANTIQUE>, nullptr},
    {"GETXW",       '#',  1, nullptr, GetXWFunction, nullptr},
    {"GETYW",       '#',  1, nullptr, GetYWFunction, nullptr},
    {"PROGRESS",    '#',  1, nullptr, ProgressFunction, nullptr},
    {"GETX1",       '#',  1, nullptr, GetX1Function, nullptr},
    {"GETY1",       '#',  1, nullptr, GetY1Function, nullptr},
    {"GETX2",       '#',  1, nullptr, GetX2Function, nullptr},
    {"GETY2",       '#',  1, nullptr, GetY2Function, nullptr},
    {"REFRACT",     '#',  1, nullptr, OpKeywordFunction<KW_REFRACT>, nullptr},
    {"HISTO",       '#',  1, nullptr, OpKeywordFunction<KW_HISTO>, nullptr},
    {"ENCRYPT",     '#',  1, nullptr, OpKeywordFunction<KW_ENCRYPT>, nullptr},
    {"PARTICLES",   '#',  1, nullptr, OpKeywordFunction<KW_PARTICLES>, nullptr},
    {"GETPALSIZE",  '#',  1, nullptr, GetPalSizeFunction, nullptr},
    {"GETLI",       '#',  1, nullptr, GetLIFunction, nullptr},
    {"DOF",         '#',  1, nullptr, OpKeywordFunction<KW_DOF>, nullptr},
    {"RAD",         '#',  1, nullptr, RadFunction, nullptr},
    {"DEG",         '#',  1, nullptr, DegFunction, nullptr},
    {"LOADPLUG",    '#',  1, nullptr, LoadPlugFunction, nullptr},
    {"PUCMD",       '#',  1, nullptr, PuCmdFunction, nullptr},
    {"WATERCOLOR",  '#',  1, nullptr, OpKeywordFunction<KW_WATERCOLOR>, nullptr},
    {"FEATHERMASK", '#',  1, nullptr, FeatherMaskFunction, nullptr},
    {"SETMASK",     '#',  1, nullptr, SetMaskFunction, nullptr},
    {"SETSEL",      '#',  1, nullptr, SetSelFunction, nullptr},
    {"SETCTM",      '#',  1, nullptr, SetTransferModeFunction, nullptr},
    {"SETPTM",      '#',  1, nullptr, SetTransferModeFunction, nullptr},
    {"SETALPHAMASK",'#',  1, nullptr, SetAlphaMaskFunction, nullptr},
    {"SWAPIMAGE",   '#',  1, nullptr, SwapImageFunction, nullptr},
    {"SETOFFSET",   '#',  1, nullptr, SetOffsetFunction, nullptr},
    {"MINIMUM",     '#',  2, nullptr, OpKeywordFunction<KW_MINIMUM>, nullptr},
    {"MAXIMUM",     '#',  2, nullptr, OpKeywordFunction<KW_MAXIMUM>, nullptr},
    {"EXPBLUR",     '#',  2, nullptr, OpKeywordFunction<KW_EXPBLUR>, nullptr},
    {"FLIP",        '#',  2, nullptr, OpKeywordFunction<KW_FLIP>, nullptr},
    {"ROTATE",      '#',  2, nullptr, OpKeywordFunction<KW_ROTATE>, nullptr},
    {"SHARPEN",     '#',  2, nullptr, OpKeywordFunction<KW_SHARPEN>, nullptr},
    {"SHAVE",       '#',  2, nullptr, OpKeywordFunction<KW_SHAVE>, nullptr},
    {"ADDTEXTURE",  '#',  2, nullptr, OpKeywordFunction<KW_ADDTEXTURE>, nullptr},
    {"EXFOLIATE",   '#',  2, nullptr, OpKeywordFunction<KW_EXFOLIATE>, nullptr},
    {"CHANMAP",     '#',  2, nullptr, OpKeywordFunction<KW_CHANMAP>, nullptr},
    {"HARDALPHA",   '#',  2, nullptr, OpKeywordFunction<KW_HARDALPHA>, nullptr},
    {"FLATMAP",     '#',  2, nullptr, OpKeywordFunction<KW_FLATMAP>, nullptr},
    {"REMAP",       '#',  2, nullptr, OpKeywordFunction<KW_REMAP>, nullptr},
    {"GLARE",       '#',  2, nullptr, OpKeywordFunction<KW_GLARE>, nullptr},
    {"NTSC",        '#',  2, nullptr, OpKeywordFunction<KW_NTSC>, nullptr},
    {"MAKEFIELDS",  '#',  2, nullptr, OpKeywordFunction<KW_MAKEFIELDS>, nullptr},
    {"SCANLINE",    '#',  2, nullptr, OpKeywordFunction<KW_SCANLINE>, nullptr},
    {"GETRED",      '#',  2, nullptr, GetRedFunction, nullptr},
    {"GETGREEN",    '#',  2, nullptr, GetGreenFunction, nullptr},
    {"GETBLUE",     '#',  2, nullptr, GetBlueFunction, nullptr},
    {"GETALPHA",    '#',  2, nullptr, GetAlphaFunction, nullptr},
    {"GETREDU",     '#',  2, nullptr, GetRedUFunction, nullptr},
    {"GETGREENU",   '#',  2, nullptr, GetGreenUFunction, nullptr},
    {"GETBLUEU",    '#',  2, nullptr, GetBlueUFunction, nullptr},
    {"GETALPHAU",   '#',  2, nullptr, GetAlphaUFunction, nullptr},
    {"SAMPLE",      '#',  2, nullptr, OpKeywordFunction<KW_SAMPLE>, nullptr},
    {"GOUACHE",     '#',  2, nullptr, OpKeywordFunction<KW_GOUACHE>, nullptr},
    {"GETPROF",     '#',  2, nullptr, GetProfFunction, nullptr},
    {"GETLUMA",     '#',  2, nullptr, GetLumaFunction, nullptr},
    {"GETLUMAU",    '#',  2, nullptr, GetLumaUFunction, nullptr},
    {"GETSAT",      '#',  2, nullptr, GetSatFunction, nullptr},
    {"GETSATU",     '#',  2, nullptr, GetSatUFunction, nullptr},
    {"GETHUE",      '#',  2, nullptr, GetHueFunction, nullptr},
    {"GETHUEU",     '#',  2, nullptr, GetHueUFunction, nullptr},
    {"GETM",        '#',  2, nullptr, GetMFunction, nullptr},
    {"PUPALNC",     '#',  2, nullptr, PuPalNcFunction, nullptr},
    {"PUSTRING",    '#',  2, nullptr, PuStringFunction, nullptr},
    {"PURADIO",     '#',  2, nullptr, PuRadioFunction, nullptr},
    {"PUCHECK",     '#',  2, nullptr, PuCheckFunction, nullptr},
    {"PUFLOAT",     '#',  2, nullptr, PuFloatFunction, nullptr},
    {"PUINTEGER",   '#',  2, nullptr, PuIntegerFunction, nullptr},
    {"RIC",         '#',  2, nullptr, OpKeywordFunction<KW_RIC>, nullptr},
    {"RIS",         '#',  2, nullptr, OpKeywordFunction<KW_RIS>, nullptr},
    {"MIN",         '#',  2, nullptr, MinFunction, nullptr},
    {"MAX",         '#',  2, nullptr, MaxFunction, nullptr},
    {"CEIL",        '#',  2, nullptr, CeilFunction, nullptr},
    {"FLOOR",       '#',  2, nullptr, FloorFunction, nullptr},
    {"HILIM",       '#',  2, nullptr, HilimFunction, nullptr},
    {"LOWLIM",      '#',  2, nullptr, LowlimFunction, nullptr},
    {"STEP",        '#',  2, nullptr, StepFunction, nullptr},
    {"EXPAND",      '#',  2, nullptr, ExpandFunction, nullptr},
    {"CONTRACT",    '#',  2, nullptr, ContractFunction, nullptr},
    {"MOTIONBLUR",  '#',  3, nullptr, OpKeywordFunction<KW_MOTIONBLUR>, nullptr},
    {"SPIRALBLUR",  '#',  3, nullptr, OpKeywordFunction<KW_SPIRALBLUR>, nullptr},
    {"KALEIDO",     '#',  3, nullptr, OpKeywordFunction<KW_KALEIDO>, nullptr},
    {"LINFILL",     '#',  3, nullptr, OpKeywordFunction<KW_LINFILL>, nullptr},
    {"ELEVATIONS",  '#',  3, nullptr, OpKeywordFunction<KW_ELEVATIONS>, nullptr},
    {"DERIVATIVE",  '#',  3, nullptr, OpKeywordFunction<KW_DERIVATIVE>, nullptr},
    {"VARIANCE",    '#',  3, nullptr, OpKeywordFunction<KW_VARIANCE>, nullptr},
    {"CLIP",        '#',  3, nullptr, OpKeywordFunction<KW_CLIP>, nullptr},
    {"MERGE",       '#',  3, nullptr, OpKeywordFunction<KW_MERGE>, nullptr},
    {"COLORFILL",   '#',  3, nullptr, OpKeywordFunction<KW_COLORFILL>, nullptr},
    {"CLIPALPHA",   '#',  3, nullptr, OpKeywordFunction<KW_CLIPALPHA>, nullptr},
    {"GEL",         '#',  3, nullptr, OpKeywordFunction<KW_GEL>, nullptr},
    {"ROLL",        '#',  3, nullptr, OpKeywordFunction<KW_ROLL>, nullptr},
    {"FRATE",       '#',  3, nullptr, OpKeywordFunction<KW_FRATE>, nullptr},
    {"PUTRED",      '#',  3, nullptr, PutRedFunction, nullptr},
    {"PUTGREEN",    '#',  3, nullptr, PutGreenFunction, nullptr},
    {"PUTBLUE",     '#',  3, nullptr, PutBlueFunction, nullptr},
    {"PUTALPHA",    '#',  3, nullptr, PutAlphaFunction, nullptr},
    {"SETPROF",     '#',  3, nullptr, SetProfFunction, nullptr},
    {"GETPALETTE",  '#',  3, nullptr, GetPaletteFunction, nullptr},
    {"PUTHUE",      '#',  3, nullptr, PutHueFunction, nullptr},
    {"PUTSAT",      '#',  3, nullptr, PutSatFunction, nullptr},
    {"PUTLUMA",     '#',  3, nullptr, PutLumaFunction, nullptr},
    {"PUPROFILE",   '#',  3, nullptr, PuProfileFunction, nullptr},
    {"PUTM",        '#',  3, nullptr, PutMFunction, nullptr},
    {"CLAMP",       '#',  3, nullptr, ClampFunction, nullptr},
    {"SMOOTHSTEP",  '#',  3, nullptr, SmoothstepFunction, nullptr},
    {"BALANCE",     '#',  4, nullptr, OpKeywordFunction<KW_BALANCE>, nullptr},
    {"SHINE",       '#',  4, nullptr, OpKeywordFunction<KW_SHINE>, nullptr},
    {"TURBULENCE",  '#',  4, nullptr, OpKeywordFunction<KW_TURBULENCE>, nullptr},
    {"SURFWARP",    '#',  4, nullptr, OpKeywordFunction<KW_SURFWARP>, nullptr},
    {"SHEAR",       '#',  4, nullptr, OpKeywordFunction<KW_SHEAR>, nullptr},
    {"BEND",        '#',  4, nullptr, OpKeywordFunction<KW_BEND>, nullptr},
    {"MELT",        '#',  4, nullptr, OpKeywordFunction<KW_MELT>, nullptr},
    {"CONCENTRIC",  '#',  4, nullptr, OpKeywordFunction<KW_CONCENTRIC>, nullptr},
    {"RADIAL",      '#',  4, nullptr, OpKeywordFunction<KW_RADIAL>, nullptr},
    {"SPERCENT",    '#',  4, nullptr, OpKeywordFunction<KW_SPERCENT>, nullptr},
    {"SPIXEL",      '#',  4, nullptr, OpKeywordFunction<KW_SPIXEL>, nullptr},
    {"ENTRAIN",     '#',  4, nullptr, OpKeywordFunction<KW_ENTRAIN>, nullptr},
    {"COLORIZE",    '#',  4, nullptr, OpKeywordFunction<KW_COLORIZE>, nullptr},
    {"BUILDPAL",    '#',  4, nullptr, OpKeywordFunction<KW_BUILDPAL>, nullptr},
    {"MAKEALPHA",   '#',  4, nullptr, OpKeywordFunction<KW_MAKEALPHA>, nullptr},
    {"SETPALETTE",  '#',  4, nullptr, SetPaletteFunction, nullptr},
    {"RAYTRACE",    '#',  4, nullptr, OpKeywordFunction<KW_RAYTRACE>, nullptr},
    {"SELOVAL",     '#',  4, nullptr, SelOvalFunction, nullptr},
    {"SELRECT",     '#',  4, nullptr, SelRectFunction, nullptr},
    {"FLICKER",     '#',  4, nullptr, OpKeywordFunction<KW_FLICKER>, nullptr},
    {"NEGATIVE",    '#',  5, nullptr, OpKeywordFunction<KW_NEGATIVE>, nullptr},
    {"DITHER",      '#',  5, nullptr, OpKeywordFunction<KW_DITHER>, nullptr},
    {"TRANSITION",  '#',  5, nullptr, OpKeywordFunction<KW_TRANSITION>, nullptr},
    {"CRATER",      '#',  5, nullptr, OpKeywordFunction<KW_CRATER>, nullptr},
    {"PROMOTERGB",  '#',  5, nullptr, OpKeywordFunction<KW_PROMOTERGB>, nullptr},
    {"FILMGRAIN",   '#',  5, nullptr, OpKeywordFunction<KW_FILMGRAIN>, nullptr},
    {"ANNULAR",     '#',  5, nullptr, OpKeywordFunction<KW_ANNULAR>, nullptr},
    {"HREMOVE",     '#',  5, nullptr, OpKeywordFunction<KW_HREMOVE>, nullptr},
    {"VREMOVE",     '#',  5, nullptr, OpKeywordFunction<KW_VREMOVE>, nullptr},
    {"PURGBA",      '#',  5, nullptr, PuRgbaFunction, nullptr},
    {"PUPALRGB",    '#',  5, nullptr, PuPalRgbFunction, nullptr},
    {"MASKRECT",    '#',  5, nullptr, MaskRectFunction, nullptr},
    {"RADWAVE",     '#',  6, nullptr, OpKeywordFunction<KW_RADWAVE>, nullptr},
    {"PIXELIZE",    '#',  6, nullptr, OpKeywordFunction<KW_PIXELIZE>, nullptr},
    {"CANVAS",      '#',  6, nullptr, OpKeywordFunction<KW_CANVAS>, nullptr},
    {"MANDELBROT",  '#',  6, nullptr, OpKeywordFunction<KW_MANDELBROT>, nullptr},
    {"TILER",       '#',  7, nullptr, OpKeywordFunction<KW_TILER>, nullptr},
    {"EXTEND",      '#',  7, nullptr, OpKeywordFunction<KW_EXTEND>, nullptr},
    {"JULIA",       '#',  7, nullptr, OpKeywordFunction<KW_JULIA>, nullptr},
    {"OUTFILL",     '#',  7, nullptr, OpKeywordFunction<KW_OUTFILL>, nullptr},
    {"KEYTOALPHA",  '#',  8, nullptr, OpKeywordFunction<KW_KEYTOALPHA>, nullptr},
    {"PERSPECTIVE", '#',  8, nullptr, OpKeywordFunction<KW_PERSPECTIVE>, nullptr},
    {"NET",         '#',  8, nullptr, OpKeywordFunction<KW_NET>, nullptr},
    {"CELL",        '#',  8, nullptr, OpKeywordFunction<KW_CELL>, nullptr},
    {"LINED",       '#',  8, nullptr, OpKeywordFunction<KW_LINED>, nullptr},
    {"RTILE",       '#',  9, nullptr, OpKeywordFunction<KW_RTILE>, nullptr},
    {"CONTOUR",     '#',  9, nullptr, OpKeywordFunction<KW_CONTOUR>, nullptr},
    {"WAVES",       '#',  9, nullptr, OpKeywordFunction<KW_WAVES>, nullptr},
    {"KEYIN",       '#',  9, nullptr, OpKeywordFunction<KW_KEYIN>, nullptr},
    {"ASTERIZE",    '#', 10, nullptr, OpKeywordFunction<KW_ASTERIZE>, nullptr},
    {"JITTER",      '#', 10, nullptr, OpKeywordFunction<KW_JITTER>, nullptr},
    {"STABILIZE",   '#', 10, nullptr, OpKeywordFunction<KW_STABILIZE>, nullptr},
    {"CALCULATE",   '#', 10, nullptr, CalculateFunction, nullptr},
    {"PAGECURL",    '#', 11, nullptr, OpKeywordFunction<KW_PAGECURL>, nullptr},
    {"TEXTSEL",     '#', 11, nullptr, TextSelFunction, nullptr},
    {"LIGHTNING",   '#', 12, nullptr, OpKeywordFunction<KW_LIGHTNING>, nullptr},
    {"CONVOLVE",    '#', 13, nullptr, OpKeywordFunction<KW_CONVOLVE>, nullptr},
    {"TEXTURE",     '#', 15, nullptr, OpKeywordFunction<KW_TEXTURE>, nullptr},
    {"AURA",        '#', 16, nullptr, OpKeywordFunction<KW_AURA>, nullptr},
    {"BANG",        '#', 18, nullptr, OpKeywordFunction<KW_BANG>, nullptr},
    {"RIP",         '#', 19, nullptr, OpKeywordFunction<KW_RIP>, nullptr},
    {"RULER",       '#', 21, nullptr, OpKeywordFunction<KW_RULER>, nullptr},
    {"FIRE",        '#', 24, nullptr, OpKeywordFunction<KW_FIRE>, nullptr},
    {"GRID",        '#', 24, nullptr, OpKeywordFunction<KW_GRID>, nullptr},
    {"STPOS",       '#',  5, nullptr, OpKeywordFunction<KW_STPOS>, nullptr},
    {"STAPP",       '#',  3, nullptr, OpKeywordFunction<KW_STAPP>, nullptr},
    {"STPAL",       '#',  2, nullptr, OpKeywordFunction<KW_STPAL>, nullptr},
    {"STFADE",      '#',  1, nullptr, OpKeywordFunction<KW_STFADE>, nullptr},
    {"STFLIP",      '#',  4, nullptr, OpKeywordFunction<KW_STFLIP>, nullptr},
    {"STROTATE",    '#',  5, nullptr, OpKeywordFunction<KW_STROTATE>, nullptr},
    {"STSIZING",    '#',  5, nullptr, OpKeywordFunction<KW_STSIZING>, nullptr},
    {"STSHADOW",    '#',  5, nullptr, OpKeywordFunction<KW_STSHADOW>, nullptr},
    {"STBARREL",    '#',  7, nullptr, OpKeywordFunction<KW_STBARREL>, nullptr},
    {"STROKE",      '#',  0, nullptr, OpKeywordFunction<KW_STROKE>, nullptr},
    {"LANDSCAPE",   '#',  4, nullptr, OpKeywordFunction<KW_LANDSCAPE>, nullptr},
    {"LANDHAZE",    '#',  2, nullptr, OpKeywordFunction<KW_LANDHAZE>, nullptr},
    {"LANDWATER",   '#',  3, nullptr, OpKeywordFunction<KW_LANDWATER>, nullptr},
    {"LANDCLIFF",   '#',  2, nullptr, OpKeywordFunction<KW_LANDCLIFF>, nullptr},
    {"LANDSCALE",   '#',  3, nullptr, OpKeywordFunction<KW_LANDSCALE>, nullptr},
    {"LANDTEXT",    '#',  7, nullptr, OpKeywordFunction<KW_LANDTEXT>, nullptr},
    {"LANDROT",     '#',  6, nullptr, OpKeywordFunction<KW_LANDROT>, nullptr},
    {"DATE$",       '$',  0, nullptr, DateFunction, nullptr},
    {"DAY$",        '$',  0, nullptr, DayFunction, nullptr},
    {"MONTH$",      '$',  0, nullptr, MonthFunction, nullptr},
    {"YEAR$",       '$',  0, nullptr, YearFunction, nullptr},
    {"TIME$",       '$',  0, nullptr, TimeFunction, nullptr},
    {"HOUR$",       '$',  0, nullptr, HourFunction, nullptr},
    {"MINUTE$",     '$',  0, nullptr, MinuteFunction, nullptr},
    {"SECOND$",     '$',  0, nullptr, SecondFunction, nullptr},
    {"ATN",         '#',  1, nullptr, AtnFunction, nullptr},
    {"COS",         '#',  1, nullptr, CosFunction, nullptr},
    {"LOG",         '#',  1, nullptr, LogFunction, nullptr},
    {"SIN",         '#',  1, nullptr, SinFunction, nullptr},
    {"SQR",         '#',  1, nullptr, SqrFunction, nullptr},
    {"TAN",         '#',  1, nullptr, TanFunction, nullptr},
    {"SGN",         '#',  1, nullptr, SgnFunction, nullptr},
    {"INT",         '#',  1, nullptr, IntFunction, nullptr},
    {"RND",         '#',  0, nullptr, RndFunction, nullptr},
    {"CHR$",        '#',  0, nullptr, ChrFunction, nullptr},
    {"TAB",         '$',  1, nullptr, TabFunction, nullptr},
    {"STRIP",       '$',  1, nullptr, StripFunction, nullptr},
    {"SPC",         '$',  1, nullptr, SpcFunction, nullptr},
    {"SPACE$",      '$',  1, nullptr, SpaceFunction, nullptr},
    {"STRING$",     '$',  1, nullptr, StringFunction, nullptr},
    {"MID$",        '$',  3, nullptr, MidFunction, nullptr},
    {"LEFT$",       '$',  2, nullptr, LeftFunction, nullptr},
    {"RIGHT$",      '$',  2, nullptr, RightFunction, nullptr},
    {"VAL",         '%',  1, nullptr, ValFunction, nullptr},
    {"POS",         '%',  0, nullptr, PosFunction, nullptr},
    {"LEN",         '%',  1, nullptr, LenFunction, nullptr},
    {"LOC",         '%',  1, nullptr, LocFunction, nullptr},
    {"LOF",         '#',  1, nullptr, LofFunction, nullptr},
    {"EOF",         '#',  1, nullptr, EofFunction, nullptr},
    {"CSNG",        '!',  1, nullptr, CsngFunction, nullptr},
    {"EXP",         '!',  1, nullptr, ExpFunction, nullptr},
    {"INSTR",       '%',  1, nullptr, InstrFunction, nullptr},
    {"STR$",        '$',  1, nullptr, StrFunction, nullptr},
    {"HEX$",        '$',  1, nullptr, HexFunction, nullptr},
    {"CINT",        '!',  1, nullptr, CintFunction, nullptr},
    {"ASC",         '!',  1, nullptr, AscFunction, nullptr},
    {"MKD$",        '$',  1, nullptr, MkdFunction, nullptr},
    {"MKI$",        '$',  1, nullptr, MkiFunction, nullptr},
    {"MKS$",        '$',  1, nullptr, MksFunction, nullptr},
    {"CVD",         '#',  1, nullptr, CvdFunction, nullptr},
    {"CVS",         '!',  1, nullptr, CvsFunction, nullptr},
    {"CVI",         '%',  1, nullptr, CviFunction, nullptr},
};
static_assert(sizeof ScriptFunctionTable / sizeof ScriptFunctionTable[0] == SCRIPT_FUNCTION_COUNT,
              "one row per built-in function");

// The user rows of the current run, between the built-in rows and the end sentinel.
static ScriptFunctionEntry* UserFunctionsFirst;
static ScriptFunctionEntry* UserFunctionsLast;

// Built-in rows by name: an open-addressing table built on first use.
enum { NAME_HASH_SLOTS = 1024 };
static int16_t NameHash[NAME_HASH_SLOTS];

static uint32_t HashName(const char* name)
{
    uint32_t h = 2166136261u;
    for (; *name; name++) h = (h ^ (uint8_t)*name) * 16777619u;
    return h & (NAME_HASH_SLOTS - 1);
}

static void BuildNameHash(void)
{
    for (int16_t& slot : NameHash) slot = -1;
    for (int16_t i = 0; i < SCRIPT_FUNCTION_COUNT; i++) {
        uint32_t h = HashName(ScriptFunctionTable[i].Name);
        while (NameHash[h] >= 0) {
            // the first row of a name wins: a later duplicate is never entered
            if (strcmp(ScriptFunctionTable[NameHash[h]].Name, ScriptFunctionTable[i].Name) == 0) break;
            h = (h + 1) & (NAME_HASH_SLOTS - 1);
        }
        if (NameHash[h] < 0) NameHash[h] = i;
    }
}

ScriptFunctionEntry* FindScriptFunction(const char* name)
{
    static bool built = false;
    if (!built) {
        BuildNameHash();
        built = true;
    }
    char upper[SCRIPT_TEXT_SIZE];
    size_t length = strnlen(name, SCRIPT_LINE_CHARS);
    memcpy(upper, name, length);
    upper[length] = 0;
    UpperCaseInPlace(upper);
    for (uint32_t h = HashName(upper); NameHash[h] >= 0; h = (h + 1) & (NAME_HASH_SLOTS - 1))
        if (strcmp(ScriptFunctionTable[NameHash[h]].Name, upper) == 0)
            return (ScriptFunctionEntry*)&ScriptFunctionTable[NameHash[h]];
    for (ScriptFunctionEntry* row = UserFunctionsFirst; row; row = row->Next)
        if (strcmp(row->Name, upper) == 0) return row;
    return nullptr;
}

void FreeUserFunctions(void)
{
    ScriptFunctionGeneration++;
    while (UserFunctionsFirst) {
        ScriptFunctionEntry* row = UserFunctionsFirst;
        UserFunctionsFirst = row->Next;
        LabelFree(row->UserBody);
        LabelFree(row);
    }
    UserFunctionsLast = nullptr;
}

void InitFunctionList(void)
{
    FreeUserFunctions();
}

// ---- Argument records of nested calls ----

// One level: SCRIPT_MAX_ARGS argument records, then a text of 256 bytes for each.
static void* CallLevels[SCRIPT_CALL_LEVELS];
enum { CALL_LEVEL_BYTES = SCRIPT_MAX_ARGS * (int)sizeof(ScriptValue) + SCRIPT_MAX_ARGS * SCRIPT_TEXT_SIZE };

ScriptValue* TakeCallArguments(void)
{
    int32_t level = ScriptRun.CallDepth;
    if (level >= SCRIPT_CALL_LEVELS) {
        ScriptErrorNo(SERR_OVERFLOW);
        return nullptr;
    }
    if (!CallLevels[level]) {
        CallLevels[level] = LabelAlloc(1, CALL_LEVEL_BYTES, "script call arguments");
        if (!CallLevels[level]) {
            ScriptErrorNo(SERR_MEMORY);
            return nullptr;
        }
    }
    ScriptRun.CallDepth++;
    return (ScriptValue*)CallLevels[level];
}

void ReleaseCallArguments(void)
{
    if (ScriptRun.CallDepth > 0) ScriptRun.CallDepth--;
}

static void FreeUserLevels(void);

void FreeCallLevels(void)
{
    for (void*& level : CallLevels) {
        if (level) LabelFree(level);
        level = nullptr;
    }
    FreeUserLevels();
}

// ---- User functions ----

// The expansion of one nested user call: a replacement text per argument and the body.
struct UserExpansion {
    char Replacement[SCRIPT_MAX_ARGS][SCRIPT_USER_REPLACE_SIZE];
    char Expanded[SCRIPT_TEXT_SIZE];
};
static UserExpansion* UserLevels[SCRIPT_CALL_LEVELS];

static void FreeUserLevels(void)
{
    for (UserExpansion*& level : UserLevels) {
        if (level) LabelFree(level);
        level = nullptr;
    }
}

struct UserDepthGuard {
    UserDepthGuard() { ScriptRun.UserCallDepth++; }
    ~UserDepthGuard()
    {
        if (ScriptRun.UserCallDepth > 0) ScriptRun.UserCallDepth--;
    }
};

static void MakeReplacement(char* out, ScriptValue* argument)
{
    switch (argument->Type) {
    case STYPE_STRING: {
        char text[SCRIPT_TEXT_SIZE];
        ScriptStringToText(text, VariableAsString(argument));
        snprintf(out, SCRIPT_USER_REPLACE_SIZE, "\"%s\"", text);
        break;
    }
    case STYPE_INTEGER: snprintf(out, SCRIPT_USER_REPLACE_SIZE, "(%d)", VariableAsInt(argument)); break;
    case STYPE_SINGLE:
    case STYPE_DOUBLE: snprintf(out, SCRIPT_USER_REPLACE_SIZE, "(%f)", VariableAsDouble(argument)); break;
    default: ScriptFail(SERR_TYPE);
    }
}

// Parameters are tried in order at each position of the body; a match moves the position
// onto the name's last character, from where the following parameters are compared.
static void ExpandBody(const UserFunctionBody* body, int32_t count, UserExpansion* level)
{
    int32_t n = 0;
    const char* text = body->Body;
    int32_t length = (int32_t)strlen(text);
    for (int32_t i = 0; i < length; i++) {
        int matched = 0;
        for (int32_t k = 0; k < count; k++) {
            const char* name = body->ParamName[k];
            size_t nameLength = strlen(name);
            if (!nameLength || strncmp(text + i, name, nameLength) != 0) continue;
            size_t add = strlen(level->Replacement[k]);
            if (n + (int32_t)add > SCRIPT_LINE_CHARS) ScriptFail(SERR_OVERFLOW);
            memcpy(level->Expanded + n, level->Replacement[k], add);
            n += (int32_t)add;
            i += (int32_t)nameLength - 1;
            matched = 1;
        }
        if (matched) continue;
        if (n + 1 > SCRIPT_LINE_CHARS) ScriptFail(SERR_OVERFLOW);
        level->Expanded[n++] = text[i];
    }
    level->Expanded[n] = 0;
}

ScriptValue* CallUserFunction(int32_t count, ScriptValue* arguments, ScriptFunctionEntry* row)
{
    static ScriptValue result;
    if (ScriptRun.UserCallDepth >= SCRIPT_CALL_LEVELS) {
        ScriptErrorNo(SERR_OVERFLOW);
        return nullptr;
    }
    // More arguments than parameters would meet empty names, which match everywhere.
    if (count > row->ArgCount) {
        ScriptErrorNo(SERR_SYNTAX);
        return nullptr;
    }
    int32_t depth = ScriptRun.UserCallDepth;
    UserDepthGuard guard;
    if (!UserLevels[depth]) {
        UserLevels[depth] = (UserExpansion*)LabelAlloc(1, sizeof(UserExpansion), "user function expansion");
        if (!UserLevels[depth]) {
            ScriptErrorNo(SERR_MEMORY);
            return nullptr;
        }
    }
    UserExpansion* level = UserLevels[depth];
    for (int32_t k = 0; k < count; k++) MakeReplacement(level->Replacement[k], &arguments[k]);
    ExpandBody(row->UserBody, count, level);
    int32_t p = 0;
    ScriptExprElement* value = EvaluateExpression(level->Expanded, 0, &p);
    if (!value) return nullptr;
    if (value->Kind == SKIND_STRING || (value->Kind == SKIND_VARIABLE && value->Type == STYPE_STRING)) {
        ScriptString* s = ElementAsString(value);
        return ScriptResultText(&result, s->Text, s->Length);
    }
    if (value->Kind != SKIND_NUMBER && value->Kind != SKIND_VARIABLE) return ScriptResultSingle(&result, 0);
    if (value->Type == STYPE_INTEGER) return ScriptResultInt(&result, ElementAsInt(value));
    if (value->Type == STYPE_DOUBLE) return ScriptResultDouble(&result, ElementAsDouble(value));
    return ScriptResultSingle(&result, ElementAsDouble(value));
}

// DEF UFname [( p1 , p2 , ... )] = expression
ScriptLine* DefineUserFunction(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableName(text + p, name, sizeof name);
    p += (int32_t)strlen(name);
    UpperCaseInPlace(name);
    if (strncmp(name, "UF", 2) != 0 || strlen(name) > SCRIPT_USER_NAME_MAX) ScriptFail(SERR_SYNTAX);
    UserFunctionBody body;
    memset(&body, 0, sizeof body);
    int32_t params = 0;
    SkipBlanks(text, &p);
    if (text[p] == '(') {
        params = 1;
        int32_t n = 0;
        for (p++; text[p] != ')'; p++) {
            char c = text[p];
            if (c == 0 || c == '\n' || c == '\r') ScriptFail(SERR_SYNTAX);
            if (c == ' ' || c == '\t') continue;
            if (c == ',') {
                if (++params > SCRIPT_MAX_ARGS) ScriptFail(SERR_SYNTAX);
                n = 0;
                continue;
            }
            if (n >= SCRIPT_USER_NAME_MAX) ScriptFail(SERR_SYNTAX);
            body.ParamName[params - 1][n++] = c;
        }
        p++;
    }
    SkipBlanks(text, &p);
    if (text[p] != '=') ScriptFail(SERR_SYNTAX);
    p++;
    strncpy(body.Body, text + p, SCRIPT_LINE_CHARS);
    p = (int32_t)strlen(text);

    ScriptFunctionEntry* row = (ScriptFunctionEntry*)LabelAlloc(1, sizeof(ScriptFunctionEntry), "user function");
    UserFunctionBody* stored = (UserFunctionBody*)LabelAlloc(1, sizeof(UserFunctionBody), "user function body");
    if (!row || !stored) {
        if (row) LabelFree(row);
        if (stored) LabelFree(stored);
        ScriptFail(SERR_MEMORY);
    }
    *stored = body;
    strcpy(row->Name, name);
    char last = name[strlen(name) - 1];
    row->DeclaredType = last == '#' || last == '$' || last == '%' ? last : '!';
    row->ArgCount = params;
    row->UserBody = stored;
    ScriptFunctionGeneration++;
    if (UserFunctionsLast) UserFunctionsLast->Next = row;
    else UserFunctionsFirst = row;
    UserFunctionsLast = row;
    return ScriptSuccessor(line);
}
