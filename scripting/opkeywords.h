// The operation keywords of the script language: a keyword stores its arguments into the
// parameter variables of one operation (the rows the panel and the time line use) and runs it
// on the script's view. One table row per keyword says which argument goes where.
#pragma once
#include <cstdint>

#include "display/viewtable.h"
#include "scripting/script.h"

struct ImageRecord;

// How an argument is stored. Every argument is read as a number first, except texts.
enum OpKeywordArgKind {
    KWA_NONE = 0,    // no argument here (the row's arguments ended)
    KWA_INT,         // truncated toward zero
    KWA_FLAG,        // 1 when the truncated number is exactly 1, else 0
    KWA_REAL,        // single precision
    KWA_BYTE,        // the low byte of the truncated number
    KWA_TEXT,        // the argument's text, cut at the field
    KWA_CLAMP,       // truncated, then held to Low..High
    KWA_IN_RANGE,    // truncated; 0 when outside Low..High
    KWA_CLASS,       // truncated, classes 0 and 1 exchanged
    KWA_SPECIAL      // left to the row's special
};

// Where an argument lands: a parameter row of the operation (Part is the byte of a colour row),
// or, for the few settings that have no row, their owner's variable.
struct OpKeywordArg {
    int16_t Kind;       // OpKeywordArgKind
    int16_t Row;        // parameter row, -1 when Global names the target
    int16_t Part;       // byte of a colour row
    void* Global;
    int32_t Low, High;
    const char* GlobalName;
};

enum { OP_KEYWORD_MAX_ARGS = 24 };

struct OpKeywordRow;
// Runs after the arguments were stored and before the operation runs (which is skipped when
// it returns non-zero); a keyword's own exceptions to the common pattern.
typedef int (*OpKeywordSpecialFn)(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);

struct OpKeywordRow {
    const char* Keyword;
    int32_t OpId;           // the operation whose rows the arguments go to
    int32_t Count;          // arguments required; -1 any
    int32_t Runs;           // 0: the keyword only stores
    OpKeywordSpecialFn Special;
    OpKeywordArg Args[OP_KEYWORD_MAX_ARGS];
};

// ORDER: OpKeywordTable.
enum OpKeywordIndex {
    KW_BRIGHT,
    KW_CONTRAST,
    KW_GAMMA,
    KW_SWAPRGBA,
    KW_HISTO,
    KW_REMAP,
    KW_CHANMAP,
    KW_SAMPLE,
    KW_COLORFILL,
    KW_BALANCE,
    KW_COLORIZE,
    KW_BUILDPAL,
    KW_MAKEAREA,
    KW_SAMPLEA,
    KW_SHAVEALPHA,
    KW_SOFTALPHA,
    KW_HARDALPHA,
    KW_CLIPALPHA,
    KW_MAKEALPHA,
    KW_PROMOTERGB,
    KW_KEYTOALPHA,
    KW_MONOCHROME,
    KW_HUE,
    KW_SAT,
    KW_VALUE,
    KW_ANTIQUE,
    KW_GLARE,
    KW_GEL,
    KW_NEGATIVE,
    KW_REMOVE,
    KW_BLUR,
    KW_RELIEF,
    KW_ENCRYPT,
    KW_MINIMUM,
    KW_MAXIMUM,
    KW_ADDTEXTURE,
    KW_SHARPEN,
    KW_SHAVE,
    KW_RIS,
    KW_RIC,
    KW_ELEVATIONS,
    KW_DITHER,
    KW_HREMOVE,
    KW_VREMOVE,
    KW_CANVAS,
    KW_CONTOUR,
    KW_RIP,
    KW_EXPBLUR,
    KW_MOTIONBLUR,
    KW_SPIRALBLUR,
    KW_TURN90,
    KW_MIRROR,
    KW_SWIRL,
    KW_CARIC,
    KW_DOME,
    KW_FLIP,
    KW_ROTATE,
    KW_ROLL,
    KW_KALEIDO,
    KW_TURBULENCE,
    KW_SURFWARP,
    KW_SHEAR,
    KW_BEND,
    KW_MELT,
    KW_RADWAVE,
    KW_PERSPECTIVE,
    KW_WAVES,
    KW_LINFILL,
    KW_CONCENTRIC,
    KW_RADIAL,
    KW_PIXELIZE,
    KW_OUTFILL,
    KW_NET,
    KW_CELL,
    KW_LINED,
    KW_RTILE,
    KW_WATERCOLOR,
    KW_GOUACHE,
    KW_ADD,
    KW_SUBTRACT,
    KW_COMBINE,
    KW_NLOG,
    KW_DERIVATIVE,
    KW_VARIANCE,
    KW_CONVOLVE,
    KW_PLACE,
    KW_DOF,
    KW_CLIP,
    KW_MERGE,
    KW_SPERCENT,
    KW_SPIXEL,
    KW_TRANSITION,
    KW_TILER,
    KW_EXTEND,
    KW_KEYIN,
    KW_STROKE,
    KW_STPOS,
    KW_STAPP,
    KW_STPAL,
    KW_STFADE,
    KW_STFLIP,
    KW_STROTATE,
    KW_STSIZING,
    KW_STSHADOW,
    KW_STBARREL,
    KW_REFRACT,
    KW_SHINE,
    KW_ANNULAR,
    KW_ASTERIZE,
    KW_LIGHTNING,
    KW_AURA,
    KW_FIRE,
    KW_PARTICLES,
    KW_FLATMAP,
    KW_EXFOLIATE,
    KW_ENTRAIN,
    KW_RAYTRACE,
    KW_CRATER,
    KW_MANDELBROT,
    KW_JULIA,
    KW_PAGECURL,
    KW_TEXTURE,
    KW_BANG,
    KW_RULER,
    KW_GRID,
    KW_LANDSCAPE,
    KW_LANDROT,
    KW_LANDTEXT,
    KW_LANDSCALE,
    KW_LANDCLIFF,
    KW_LANDWATER,
    KW_LANDHAZE,
    KW_MAKEFIELDS,
    KW_SCANLINE,
    KW_NTSC,
    KW_FRATE,
    KW_FLICKER,
    KW_FILMGRAIN,
    KW_JITTER,
    KW_STABILIZE,
    OP_KEYWORD_COUNT
};
extern const OpKeywordRow OpKeywordTable[OP_KEYWORD_COUNT];

// The operations that are statements of the language (no arguments, no value).
struct OpStatementRow {
    const char* Keyword;
    int32_t OpId;
};
enum { OP_STATEMENT_COUNT = 10 };
extern const OpStatementRow OpStatementTable[OP_STATEMENT_COUNT];

// The image the script works on: the Script operation's action image, or the focused view's
// image for a function-key script.
extern ImageRecord* ScriptTargetImage;
// A step of the running script closed its image: the script goes on without one (its pixel
// functions give 0, its keywords run nothing) until a new target is set.
extern int32_t ScriptTargetClosed;
// The image a script is about to work on (null when the run ends); a closed one is forgotten.
void SetScriptTarget(ImageRecord* image);
// The run's own undo level (the Script operation's or the key script's capture), which the
// U functions read; null when there is none.
extern ImageRecord* ScriptRunCapture;

// Runs the operation on a view of the script's image (the view the driver last ran on while it
// shows that image) and takes away the undo level that run added, so the script's own level
// covers the whole run. 0 applied, 1 failed or no view of the image, 2 refused.
int RunOperationById(int32_t opId);
// The road RunOperationById takes to the execution driver (tests put a recorder here).
extern int (*OpKeywordRunner)(HostWindow window, int32_t viewIndex);

// The common keyword: count check, stores, special, run. Returns the keyword's result value.
ScriptValue* RunOpKeyword(int32_t index, int32_t count, ScriptValue* arguments, ScriptValue* result);
template <int N>
ScriptValue* OpKeywordFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    return RunOpKeyword(N, count, arguments, &result);
}
// The handler of each row of OpKeywordTable, in its order.
extern BuiltinFunctionHandler const OpKeywordHandlers[OP_KEYWORD_COUNT];
// The statement handler of the operations without parameters.
ScriptLine* OpKeywordStatement(ScriptLine* line);
// The value address of the operation's parameter row, or null when it has no such row.
void* OpKeywordRowValue(int32_t opId, int32_t row, int32_t* kind);
