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

// Resolves a function name to the row that tells a caller its argument count, declared type and
// handler or body, and runs the functions a script defines itself. The lookup tries the constant
// table through a hash, then the linked list that DEF appends to, then rows made on demand from
// registered operation keywords. Argument records come from a stack of reusable levels; a user
// call turns its arguments into text, pastes them into the body and evaluates that text, using a
// second stack of levels. Both depth counters live in ScriptRun, while the memory stays in static
// arrays until FreeCallLevels. ScriptFunctionGeneration moves whenever the user list is freed or
// extended.
const ScriptFunctionEntry* ScriptCalledFunction;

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
    {"BRIGHT",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"CONTRAST",    '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"GAMMA",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"DOME",        '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"CARIC",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SWIRL",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"MIRROR",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"RELIEF",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"BLUR",        '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"REMOVE",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"NLOG",        '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SOFTALPHA",   '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SHAVEALPHA",  '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"HUE",         '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SAT",         '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"VALUE",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"TURN90",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"ADD",         '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SUBTRACT",    '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"COMBINE",     '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"PLACE",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SWAPRGBA",    '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"SAMPLEA",     '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"MAKEAREA",    '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"MONOCHROME",  '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"ANTIQUE",     '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"GETXW",       '#',  1, nullptr, GetXWFunction, nullptr},
    {"GETYW",       '#',  1, nullptr, GetYWFunction, nullptr},
    {"PROGRESS",    '#',  1, nullptr, ProgressFunction, nullptr},
    {"GETX1",       '#',  1, nullptr, GetX1Function, nullptr},
    {"GETY1",       '#',  1, nullptr, GetY1Function, nullptr},
    {"GETX2",       '#',  1, nullptr, GetX2Function, nullptr},
    {"GETY2",       '#',  1, nullptr, GetY2Function, nullptr},
    {"REFRACT",     '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"HISTO",       '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"ENCRYPT",     '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"PARTICLES",   '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"GETPALSIZE",  '#',  1, nullptr, GetPalSizeFunction, nullptr},
    {"GETLI",       '#',  1, nullptr, GetLIFunction, nullptr},
    {"DOF",         '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"RAD",         '#',  1, nullptr, RadFunction, nullptr},
    {"DEG",         '#',  1, nullptr, DegFunction, nullptr},
    {"LOADPLUG",    '#',  1, nullptr, LoadPlugFunction, nullptr},
    {"PUCMD",       '#',  1, nullptr, PuCmdFunction, nullptr},
    {"WATERCOLOR",  '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"FEATHERMASK", '#',  1, nullptr, FeatherMaskFunction, nullptr},
    {"SETMASK",     '#',  1, nullptr, SetMaskFunction, nullptr},
    {"SETSEL",      '#',  1, nullptr, SetSelFunction, nullptr},
    {"SETCTM",      '#',  1, nullptr, SetTransferModeFunction, nullptr},
    {"SETPTM",      '#',  1, nullptr, SetTransferModeFunction, nullptr},
    {"SETALPHAMASK",'#',  1, nullptr, SetAlphaMaskFunction, nullptr},
    {"SWAPIMAGE",   '#',  1, nullptr, SwapImageFunction, nullptr},
    {"SETOFFSET",   '#',  1, nullptr, SetOffsetFunction, nullptr},
    {"MINIMUM",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"MAXIMUM",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"EXPBLUR",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"FLIP",        '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"ROTATE",      '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"SHARPEN",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"SHAVE",       '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"ADDTEXTURE",  '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"EXFOLIATE",   '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"CHANMAP",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"HARDALPHA",   '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"FLATMAP",     '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"REMAP",       '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"GLARE",       '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"NTSC",        '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"MAKEFIELDS",  '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"SCANLINE",    '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"GETRED",      '#',  2, nullptr, GetRedFunction, nullptr},
    {"GETGREEN",    '#',  2, nullptr, GetGreenFunction, nullptr},
    {"GETBLUE",     '#',  2, nullptr, GetBlueFunction, nullptr},
    {"GETALPHA",    '#',  2, nullptr, GetAlphaFunction, nullptr},
    {"GETREDU",     '#',  2, nullptr, GetRedUFunction, nullptr},
    {"GETGREENU",   '#',  2, nullptr, GetGreenUFunction, nullptr},
    {"GETBLUEU",    '#',  2, nullptr, GetBlueUFunction, nullptr},
    {"GETALPHAU",   '#',  2, nullptr, GetAlphaUFunction, nullptr},
    {"SAMPLE",      '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"GOUACHE",     '#',  2, nullptr, OpKeywordFunction, nullptr},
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
    {"RIC",         '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"RIS",         '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"MIN",         '#',  2, nullptr, MinFunction, nullptr},
    {"MAX",         '#',  2, nullptr, MaxFunction, nullptr},
    {"CEIL",        '#',  2, nullptr, CeilFunction, nullptr},
    {"FLOOR",       '#',  2, nullptr, FloorFunction, nullptr},
    {"HILIM",       '#',  2, nullptr, HilimFunction, nullptr},
    {"LOWLIM",      '#',  2, nullptr, LowlimFunction, nullptr},
    {"STEP",        '#',  2, nullptr, StepFunction, nullptr},
    {"EXPAND",      '#',  2, nullptr, ExpandFunction, nullptr},
    {"CONTRACT",    '#',  2, nullptr, ContractFunction, nullptr},
    {"MOTIONBLUR",  '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"SPIRALBLUR",  '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"KALEIDO",     '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"LINFILL",     '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"ELEVATIONS",  '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"DERIVATIVE",  '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"VARIANCE",    '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"CLIP",        '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"MERGE",       '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"COLORFILL",   '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"CLIPALPHA",   '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"GEL",         '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"ROLL",        '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"FRATE",       '#',  3, nullptr, OpKeywordFunction, nullptr},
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
    {"BALANCE",     '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SHINE",       '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"TURBULENCE",  '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SURFWARP",    '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SHEAR",       '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"BEND",        '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"MELT",        '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"CONCENTRIC",  '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"RADIAL",      '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SPERCENT",    '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SPIXEL",      '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"ENTRAIN",     '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"COLORIZE",    '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"BUILDPAL",    '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"MAKEALPHA",   '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SETPALETTE",  '#',  4, nullptr, SetPaletteFunction, nullptr},
    {"RAYTRACE",    '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"SELOVAL",     '#',  4, nullptr, SelOvalFunction, nullptr},
    {"SELRECT",     '#',  4, nullptr, SelRectFunction, nullptr},
    {"FLICKER",     '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"NEGATIVE",    '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"DITHER",      '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"TRANSITION",  '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"CRATER",      '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"PROMOTERGB",  '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"FILMGRAIN",   '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"ANNULAR",     '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"HREMOVE",     '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"VREMOVE",     '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"PURGBA",      '#',  5, nullptr, PuRgbaFunction, nullptr},
    {"PUPALRGB",    '#',  5, nullptr, PuPalRgbFunction, nullptr},
    {"MASKRECT",    '#',  5, nullptr, MaskRectFunction, nullptr},
    {"RADWAVE",     '#',  6, nullptr, OpKeywordFunction, nullptr},
    {"PIXELIZE",    '#',  6, nullptr, OpKeywordFunction, nullptr},
    {"CANVAS",      '#',  6, nullptr, OpKeywordFunction, nullptr},
    {"MANDELBROT",  '#',  6, nullptr, OpKeywordFunction, nullptr},
    {"TILER",       '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"EXTEND",      '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"JULIA",       '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"OUTFILL",     '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"KEYTOALPHA",  '#',  8, nullptr, OpKeywordFunction, nullptr},
    {"PERSPECTIVE", '#',  8, nullptr, OpKeywordFunction, nullptr},
    {"NET",         '#',  8, nullptr, OpKeywordFunction, nullptr},
    {"CELL",        '#',  8, nullptr, OpKeywordFunction, nullptr},
    {"LINED",       '#',  8, nullptr, OpKeywordFunction, nullptr},
    {"RTILE",       '#',  9, nullptr, OpKeywordFunction, nullptr},
    {"CONTOUR",     '#',  9, nullptr, OpKeywordFunction, nullptr},
    {"WAVES",       '#',  9, nullptr, OpKeywordFunction, nullptr},
    {"KEYIN",       '#',  9, nullptr, OpKeywordFunction, nullptr},
    {"ASTERIZE",    '#', 10, nullptr, OpKeywordFunction, nullptr},
    {"JITTER",      '#', 10, nullptr, OpKeywordFunction, nullptr},
    {"STABILIZE",   '#', 10, nullptr, OpKeywordFunction, nullptr},
    {"CALCULATE",   '#', 10, nullptr, CalculateFunction, nullptr},
    {"PAGECURL",    '#', 11, nullptr, OpKeywordFunction, nullptr},
    {"TEXTSEL",     '#', 11, nullptr, TextSelFunction, nullptr},
    {"LIGHTNING",   '#', 12, nullptr, OpKeywordFunction, nullptr},
    {"CONVOLVE",    '#', 13, nullptr, OpKeywordFunction, nullptr},
    {"TEXTURE",     '#', 15, nullptr, OpKeywordFunction, nullptr},
    {"AURA",        '#', 16, nullptr, OpKeywordFunction, nullptr},
    {"BANG",        '#', 18, nullptr, OpKeywordFunction, nullptr},
    {"RIP",         '#', 19, nullptr, OpKeywordFunction, nullptr},
    {"RULER",       '#', 21, nullptr, OpKeywordFunction, nullptr},
    {"FIRE",        '#', 24, nullptr, OpKeywordFunction, nullptr},
    {"GRID",        '#', 24, nullptr, OpKeywordFunction, nullptr},
    {"STPOS",       '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"STAPP",       '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"STPAL",       '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"STFADE",      '#',  1, nullptr, OpKeywordFunction, nullptr},
    {"STFLIP",      '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"STROTATE",    '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"STSIZING",    '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"STSHADOW",    '#',  5, nullptr, OpKeywordFunction, nullptr},
    {"STBARREL",    '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"STROKE",      '#',  0, nullptr, OpKeywordFunction, nullptr},
    {"LANDSCAPE",   '#',  4, nullptr, OpKeywordFunction, nullptr},
    {"LANDHAZE",    '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"LANDWATER",   '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"LANDCLIFF",   '#',  2, nullptr, OpKeywordFunction, nullptr},
    {"LANDSCALE",   '#',  3, nullptr, OpKeywordFunction, nullptr},
    {"LANDTEXT",    '#',  7, nullptr, OpKeywordFunction, nullptr},
    {"LANDROT",     '#',  6, nullptr, OpKeywordFunction, nullptr},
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
// Tail of the list, kept so that DEF can append without a walk. It is null exactly when the first
// pointer is null, and the two have to be changed together.
static ScriptFunctionEntry* UserFunctionsLast;

// Built-in rows by name: an open-addressing table built on first use.
enum { NAME_HASH_SLOTS = 1024 };
// Each slot holds a row index into ScriptFunctionTable, or -1 when it is empty. Zero cannot mean
// empty because row 0 is a real function. At least one slot has to stay empty, since both the
// build and the lookup probe until they meet one.
static int16_t NameHash[NAME_HASH_SLOTS];

// FNV-1a over the bytes of the name, reduced to a slot number. The hash is case sensitive, so a
// caller passes the upper-case spelling that the table rows use.
static uint32_t HashName(const char* name)
{
    // The arithmetic is unsigned so that the multiplication wraps modulo 2 to the 32nd, as the
    // hash needs.
    uint32_t h = 2166136261u;
    // The cast to an unsigned byte gives the same hash whether plain char is signed or not.
    for (; *name; name++) h = (h ^ (uint8_t)*name) * 16777619u;
    // The mask works as a remainder only while NAME_HASH_SLOTS is a power of two: 1024 slots give
    // the mask 1023.
    return h & (NAME_HASH_SLOTS - 1);
}

// Enters the built-in rows in table order with linear probing. It has to finish before the first
// lookup, because a zero-filled table would read as row 0 in every slot and a search would never
// meet an empty one.
static void BuildNameHash(void)
{
    for (int16_t& slot : NameHash) slot = -1;
    for (int16_t i = 0; i < SCRIPT_FUNCTION_COUNT; i++) {
        uint32_t h = HashName(ScriptFunctionTable[i].Name);
        while (NameHash[h] >= 0) {
            // the first row of a name wins: a later duplicate is never entered
            if (strcmp(ScriptFunctionTable[NameHash[h]].Name, ScriptFunctionTable[i].Name) == 0) break;
            // Probing wraps at the end of the table: after slot 1023 comes (1023 + 1) & 1023,
            // which is slot 0.
            h = (h + 1) & (NAME_HASH_SLOTS - 1);
        }
        // The probe ends either on an empty slot, which takes this row, or on a row of the same
        // name, whose slot is not empty and so stays as it is.
        if (NameHash[h] < 0) NameHash[h] = i;
    }
}

// The rows of the registered operations' function keywords that the list above does not name
// (operations added since it was fixed): one per keyword row, made when it is first called.
enum { KEYWORD_FUNCTION_ROWS = 64 };
// Rows live in a fixed array so that a pointer handed out by a lookup stays valid while more rows
// are added. Freeing the user functions leaves them alone, so they serve later runs too.
static ScriptFunctionEntry KeywordFunctionRows[KEYWORD_FUNCTION_ROWS];
// Runs parallel to KeywordFunctionRows: entry i is the keyword specification that row i was made
// from, and its address is the key by which the row is found again.
static const OpKeywordSpec* KeywordFunctionSpecs[KEYWORD_FUNCTION_ROWS];
// Number of rows in use. It only grows, so a row once made keeps its place.
static int32_t KeywordFunctionRowCount;

// Returns the row for a registered keyword, making it on the first request and finding the same
// one afterwards. Null means that the name is no function: it is unknown, it belongs to a
// statement, its keyword does not fit a row, or the rows are used up.
static ScriptFunctionEntry* RegisteredKeywordRow(const char* upper)
{
    // The specification is fetched on each call, and only the row built from it is remembered.
    const OpKeywordSpec* spec = FindOpKeyword(upper, nullptr);
    // Keywords marked as statements have no value to return, so they must not become callable
    // inside an expression.
    if (!spec || spec->Count == OP_KEYWORD_STATEMENT) return nullptr;
    // Specifications are compared by address and not by name, so a keyword gets one row for as
    // long as its specification stays at the same place in memory.
    for (int32_t i = 0; i < KeywordFunctionRowCount; i++)
        if (KeywordFunctionSpecs[i] == spec) return &KeywordFunctionRows[i];
    // The length test protects the strcpy below, which needs room for the terminator as well. This
    // check comes after the search, so a full array still serves the keywords that already have a
    // row.
    if (KeywordFunctionRowCount == KEYWORD_FUNCTION_ROWS || strlen(spec->Keyword) >= SCRIPT_NAME_SIZE) return nullptr;
    ScriptFunctionEntry& row = KeywordFunctionRows[KeywordFunctionRowCount];
    strcpy(row.Name, spec->Keyword);
    // Results of these keywords are declared with the same '#' type as the rows of the fixed table
    // that share their handler.
    row.DeclaredType = '#';
    // A negative count in the specification is stored as zero: a count of 4 stays 4, while a
    // negative one that is not the statement marker becomes 0.
    row.ArgCount = spec->Count < 0 ? 0 : spec->Count;
    row.Handler = OpKeywordFunction;
    // The specification is stored and the count raised last, once the row is filled in. UserBody
    // and Next keep the null that static storage gives them, so the row is neither a user function
    // nor part of the user list.
    KeywordFunctionSpecs[KeywordFunctionRowCount++] = spec;
    return &row;
}

// Finds a row by name without regard to case, or returns null. The result points at the live row.
// Built-in and keyword rows stay in place, but a user row is gone after FreeUserFunctions, so its
// pointer must not be kept beyond that.
ScriptFunctionEntry* FindScriptFunction(const char* name)
{
    // The hash covers constant rows only, so building it once is enough and DEF never has to touch
    // it.
    static bool built = false;
    if (!built) {
        BuildNameHash();
        built = true;
    }
    char upper[SCRIPT_TEXT_SIZE];
    // Bounds the copy: a name longer than SCRIPT_LINE_CHARS is cut there, which leaves room in the
    // buffer for the terminator set below.
    size_t length = strnlen(name, SCRIPT_LINE_CHARS);
    memcpy(upper, name, length);
    upper[length] = 0;
    UpperCaseInPlace(upper);
    // The first empty slot proves that the name is not built in, which holds because entries are
    // never removed from the table. The cast on return only drops const for the shared return
    // type: a row of the constant table must not be written through this pointer.
    for (uint32_t h = HashName(upper); NameHash[h] >= 0; h = (h + 1) & (NAME_HASH_SLOTS - 1))
        if (strcmp(ScriptFunctionTable[NameHash[h]].Name, upper) == 0)
            return (ScriptFunctionEntry*)&ScriptFunctionTable[NameHash[h]];
    // User rows are compared in the order in which DEF added them, so when a name has been defined
    // twice the earlier row is the one found.
    for (ScriptFunctionEntry* row = UserFunctionsFirst; row; row = row->Next)
        if (strcmp(row->Name, upper) == 0) return row;
    // Asked last, so registered keywords cannot hide a built-in or a user function, and a new row
    // is made only for a name that nothing else answers to.
    return RegisteredKeywordRow(upper);
}

// Empties the user list, freeing each row together with the body it owns. No user call may be
// running, because ExpandBody and CallUserFunction read the row and its body.
void FreeUserFunctions(void)
{
    // The number changes even when the list is already empty. Code that remembers a row pointer
    // can compare generations to see that the pointer may be stale.
    ScriptFunctionGeneration++;
    while (UserFunctionsFirst) {
        ScriptFunctionEntry* row = UserFunctionsFirst;
        // The link has to be read before the row is released.
        UserFunctionsFirst = row->Next;
        LabelFree(row->UserBody);
        LabelFree(row);
    }
    // Without this reset the next DEF would write its link into a freed row. The first pointer
    // needs no reset, as the loop ends with it null.
    UserFunctionsLast = nullptr;
}

// Starts a run with no user functions. The constant table and its hash hold nothing that belongs
// to a run, so they need no preparation.
void InitFunctionList(void)
{
    FreeUserFunctions();
}

// ---- Argument records of nested calls ----

// One level: SCRIPT_MAX_ARGS argument records, then a text of 256 bytes for each.
static void* CallLevels[SCRIPT_CALL_LEVELS];
enum { CALL_LEVEL_BYTES = SCRIPT_MAX_ARGS * (int)sizeof(ScriptValue) + SCRIPT_MAX_ARGS * SCRIPT_TEXT_SIZE };

// Hands out the argument block of the next call level, or null after reporting the error. Each
// success is to be paired with one ReleaseCallArguments. The records may still hold what an
// earlier call at this depth left in them, because nothing is cleared here.
ScriptValue* TakeCallArguments(void)
{
    // The depth before the increment is the index: with CallDepth 0 the outermost call uses level
    // 0, and a call among its arguments uses level 1, so the inner one does not overwrite records
    // that are still being filled.
    int32_t level = ScriptRun.CallDepth;
    if (level >= SCRIPT_CALL_LEVELS) {
        ScriptErrorNo(SERR_OVERFLOW);
        return nullptr;
    }
    // Memory is obtained once per level and then reused, so repeated calls at a depth reached
    // before allocate nothing.
    if (!CallLevels[level]) {
        CallLevels[level] = LabelAlloc(1, CALL_LEVEL_BYTES, "script call arguments");
        if (!CallLevels[level]) {
            ScriptErrorNo(SERR_MEMORY);
            return nullptr;
        }
    }
    // Counted only after the block exists. A failed take leaves the depth unchanged and must not
    // be followed by a release.
    ScriptRun.CallDepth++;
    return (ScriptValue*)CallLevels[level];
}

// Gives back the innermost level by lowering the count. Levels are therefore released in the
// reverse order of taking, and the memory stays for the next call at that depth.
void ReleaseCallArguments(void)
{
    // The test keeps the depth from going below zero, which would index in front of CallLevels on
    // the next take.
    if (ScriptRun.CallDepth > 0) ScriptRun.CallDepth--;
}

// Declared ahead because the blocks it frees are defined further down, with the user functions.
static void FreeUserLevels(void);

// Releases the memory of both stacks of levels. It must not run while a call is in progress, since
// the argument pointers and expansions in use would dangle. The depth counters are not changed
// here.
void FreeCallLevels(void)
{
    // The loop variable is a reference, so setting it to null clears the array entry itself and
    // the next call at that level allocates again.
    for (void*& level : CallLevels) {
        if (level) LabelFree(level);
        level = nullptr;
    }
    FreeUserLevels();
}

// ---- User functions ----

// The expansion of one nested user call: a replacement text per argument and the body.
struct UserExpansion {
    // Entry k is the text that takes the place of parameter k wherever the body names it.
    char Replacement[SCRIPT_MAX_ARGS][SCRIPT_USER_REPLACE_SIZE];
    // The body after replacement. It has to stay unchanged until the evaluation of this call ends,
    // because the expression is read from it.
    char Expanded[SCRIPT_TEXT_SIZE];
};
// Indexed by the user call depth. A body may call another user function while its own text is
// still being read, so each nested call expands into a block of its own.
static UserExpansion* UserLevels[SCRIPT_CALL_LEVELS];

static void FreeUserLevels(void)
{
    for (UserExpansion*& level : UserLevels) {
        if (level) LabelFree(level);
        level = nullptr;
    }
}

// Counts one user call for as long as the guard object lives. The destructor runs on each return
// and also when an exception passes through, so a call that fails halfway does not leave the depth
// raised.
struct UserDepthGuard {
    UserDepthGuard() { ScriptRun.UserCallDepth++; }
    ~UserDepthGuard()
    {
        if (ScriptRun.UserCallDepth > 0) ScriptRun.UserCallDepth--;
    }
};

// Writes an argument as source text that evaluates back to a value. Numbers are put in parentheses
// so that the operators around the parameter cannot split them: with X as -3, the body 5-X becomes
// 5-(-3).
static void MakeReplacement(char* out, ScriptValue* argument)
{
    switch (argument->Type) {
    case STYPE_STRING: {
        char text[SCRIPT_TEXT_SIZE];
        ScriptStringToText(text, VariableAsString(argument));
        // The quotes turn the characters into a string literal, so the evaluator does not take
        // them for a name.
        snprintf(out, SCRIPT_USER_REPLACE_SIZE, "\"%s\"", text);
        break;
    }
    case STYPE_INTEGER: snprintf(out, SCRIPT_USER_REPLACE_SIZE, "(%d)", VariableAsInt(argument)); break;
    case STYPE_SINGLE:
    // Both floating types are written in plain decimal notation with six decimals: 0.5 becomes
    // (0.500000).
    case STYPE_DOUBLE: snprintf(out, SCRIPT_USER_REPLACE_SIZE, "(%f)", VariableAsDouble(argument)); break;
    // An argument of any other type has no textual form, and the call stops with a type error.
    default: ScriptFail(SERR_TYPE);
    }
}

// Parameters are tried in order at each position of the body; a match moves the position
// onto the name's last character, from where the following parameters are compared.
static void ExpandBody(const UserFunctionBody* body, int32_t count, UserExpansion* level)
{
    // Length of the text written so far. Body and replacements are kept apart from the output, so
    // replaced text is not scanned again for parameter names.
    int32_t n = 0;
    const char* text = body->Body;
    int32_t length = (int32_t)strlen(text);
    for (int32_t i = 0; i < length; i++) {
        int matched = 0;
        // Only parameters that received an argument are tried. In a call with fewer arguments the
        // remaining names stay in the text and are evaluated like any other name.
        for (int32_t k = 0; k < count; k++) {
            const char* name = body->ParamName[k];
            size_t nameLength = strlen(name);
            // An empty name would compare equal at every position, so it is passed over. The
            // comparison is case sensitive, so the body has to spell a parameter as the parameter
            // list does.
            if (!nameLength || strncmp(text + i, name, nameLength) != 0) continue;
            size_t add = strlen(level->Replacement[k]);
            // Checked before the copy, so that the expanded text never exceeds SCRIPT_LINE_CHARS
            // and the terminator still fits.
            if (n + (int32_t)add > SCRIPT_LINE_CHARS) ScriptFail(SERR_OVERFLOW);
            memcpy(level->Expanded + n, level->Replacement[k], add);
            n += (int32_t)add;
            // The loop's own increment then steps past the name. With AB as 7 and the body AB+1,
            // the match at 0 writes (7) and moves i to 1, the next round starts at the plus sign,
            // and the result is (7)+1.
            i += (int32_t)nameLength - 1;
            matched = 1;
        }
        if (matched) continue;
        if (n + 1 > SCRIPT_LINE_CHARS) ScriptFail(SERR_OVERFLOW);
        level->Expanded[n++] = text[i];
    }
    level->Expanded[n] = 0;
}

// Runs one user function by text substitution: arguments become literals, the literals go into the
// body, and the body is evaluated as an expression. Null means that the call failed, either here
// with a reported error or in the evaluation of the body.
ScriptValue* CallUserFunction(int32_t count, ScriptValue* arguments, ScriptFunctionEntry* row)
{
    // One record shared by all user calls. It is written only after the body has been evaluated,
    // so nested calls are finished by then, but the next user call that yields a value overwrites
    // it.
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
    // Read before the guard raises the counter, so the outermost call uses level 0 and the highest
    // index is SCRIPT_CALL_LEVELS - 1.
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
    // After this step the call works on text alone and no longer reads the argument records.
    for (int32_t k = 0; k < count; k++) MakeReplacement(level->Replacement[k], &arguments[k]);
    ExpandBody(row->UserBody, count, level);
    int32_t p = 0;
    ScriptExprElement* value = EvaluateExpression(level->Expanded, 0, &p);
    if (!value) return nullptr;
    // A bare variable as the body arrives as a variable element, not as a string element, so its
    // type has to be checked as well.
    if (value->Kind == SKIND_STRING || (value->Kind == SKIND_VARIABLE && value->Type == STYPE_STRING)) {
        ScriptString* s = ElementAsString(value);
        return ScriptResultText(&result, s->Text, s->Length);
    }
    // An element that is neither a number nor a variable yields a single-precision zero.
    if (value->Kind != SKIND_NUMBER && value->Kind != SKIND_VARIABLE) return ScriptResultSingle(&result, 0);
    // The result takes its type from the evaluated value and not from the row's declared type.
    // Whatever is neither integer nor double is returned as single.
    if (value->Type == STYPE_INTEGER) return ScriptResultInt(&result, ElementAsInt(value));
    if (value->Type == STYPE_DOUBLE) return ScriptResultDouble(&result, ElementAsDouble(value));
    return ScriptResultSingle(&result, ElementAsDouble(value));
}

// DEF UFname [( p1 , p2 , ... )] = expression
ScriptLine* DefineUserFunction(ScriptLine* line)
{
    const char* text = line->Text;
    // A reference, so the line's position moves along with the parsing.
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableName(text + p, name, sizeof name);
    p += (int32_t)strlen(name);
    UpperCaseInPlace(name);
    // The prefix is tested after upper-casing, so ufadd is accepted and stored as UFADD. The
    // length limit also bounds the copy of the name into the row.
    if (strncmp(name, "UF", 2) != 0 || strlen(name) > SCRIPT_USER_NAME_MAX) ScriptFail(SERR_SYNTAX);
    UserFunctionBody body;
    // The zero fill supplies the terminators: parameter names are stored character by character,
    // and strncpy adds none when the text fills its limit.
    memset(&body, 0, sizeof body);
    int32_t params = 0;
    SkipBlanks(text, &p);
    if (text[p] == '(') {
        // The opening parenthesis counts the first parameter and each comma one more: (A,B) gives
        // 2, and without parentheses the count stays 0.
        params = 1;
        int32_t n = 0;
        for (p++; text[p] != ')'; p++) {
            char c = text[p];
            // The end of the text has to be caught here, because the loop itself stops only at a
            // closing parenthesis.
            if (c == 0 || c == '\n' || c == '\r') ScriptFail(SERR_SYNTAX);
            // Blanks are dropped wherever they stand in the list, so ( A , B ) and (A,B) define
            // the same names.
            if (c == ' ' || c == '\t') continue;
            if (c == ',') {
                // Tested before any character is stored, since params - 1 is the index of the name
                // being filled.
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
    // The whole rest of the line is the body, colons included, and it is stored unevaluated. A
    // mistake in it therefore shows only when the function is called.
    strncpy(body.Body, text + p, SCRIPT_LINE_CHARS);
    // Moves to the end of the line, since nothing after the equals sign is left to run as a
    // statement.
    p = (int32_t)strlen(text);

    ScriptFunctionEntry* row = (ScriptFunctionEntry*)LabelAlloc(1, sizeof(ScriptFunctionEntry), "user function");
    UserFunctionBody* stored = (UserFunctionBody*)LabelAlloc(1, sizeof(UserFunctionBody), "user function body");
    // Both blocks are obtained before the list is touched, so a failure frees whichever one exists
    // and leaves the list as it was. The code below relies on ScriptFail not returning.
    if (!row || !stored) {
        if (row) LabelFree(row);
        if (stored) LabelFree(stored);
        ScriptFail(SERR_MEMORY);
    }
    *stored = body;
    strcpy(row->Name, name);
    // The name is at least the two letters of its prefix, so a last character exists.
    char last = name[strlen(name) - 1];
    // The suffix sets the type: UFNAME$ is '$', and a name without one of the three suffixes is
    // '!'.
    row->DeclaredType = last == '#' || last == '$' || last == '%' ? last : '!';
    row->ArgCount = params;
    row->UserBody = stored;
    // Raised here because a name that had no row may have one from now on.
    ScriptFunctionGeneration++;
    // Neither Next nor Handler is set for the new row. The walk in FindScriptFunction ends on a
    // null link, so it depends on LabelAlloc returning zeroed memory.
    if (UserFunctionsLast) UserFunctionsLast->Next = row;
    else UserFunctionsFirst = row;
    UserFunctionsLast = row;
    return ScriptSuccessor(line);
}
