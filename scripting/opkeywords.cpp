// The operation keywords: each row of OpKeywordTable stores a keyword's arguments into the
// parameter variables of its operation and runs it on the script's view, one undo level for the
// whole script. The few settings without a parameter row are named by their owner's variable.
#include "scripting/opkeywords.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/image.h"
#include "display/colorutil.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "execution/execute.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/savedimages.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "scripting/statements.h"
#include "services/shellstate.h"

ImageRecord* ScriptTargetImage;
int32_t ScriptTargetClosed;
ImageRecord* ScriptRunCapture;
int (*OpKeywordRunner)(HostWindow window, int32_t viewIndex) = RunOperationStep;

#define RI(r) {KWA_INT, r, 0, nullptr, 0, 0, nullptr}
#define RF(r) {KWA_FLAG, r, 0, nullptr, 0, 0, nullptr}
#define RR(r) {KWA_REAL, r, 0, nullptr, 0, 0, nullptr}
#define RT(r) {KWA_TEXT, r, 0, nullptr, 0, 0, nullptr}
#define RB(r, part) {KWA_BYTE, r, part, nullptr, 0, 0, nullptr}
#define RC(r, low, high) {KWA_CLAMP, r, 0, nullptr, low, high, nullptr}
#define RZ(r, low, high) {KWA_IN_RANGE, r, 0, nullptr, low, high, nullptr}
#define RX(r) {KWA_CLASS, r, 0, nullptr, 0, 0, nullptr}
#define GI(v) {KWA_INT, -1, 0, &v, 0, 0, #v}
#define GF(v) {KWA_FLAG, -1, 0, &v, 0, 0, #v}
#define GR(v) {KWA_REAL, -1, 0, &v, 0, 0, #v}
#define GB(v) {KWA_BYTE, -1, 0, &v, 0, 0, #v}
#define SKIP {KWA_SPECIAL, -1, 0, nullptr, 0, 0, nullptr}

static int HistogramGatherOnly(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int SampledAlphaResult(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int MinimumOption(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int MaximumOption(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int LineRemoveChannels(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int StrokeFlipHalves(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);
static int GridColorCopy(const OpKeywordRow& row, int32_t count, ScriptValue* arguments);

// ORDER: OpKeywordIndex.
const OpKeywordRow OpKeywordTable[OP_KEYWORD_COUNT] = {
    // keyword      op id  count runs special  arguments in order
    // Standard
    {"BRIGHT",      3182,  1, 1, nullptr, {RI(0)}},
    {"CONTRAST",    3181,  1, 1, nullptr, {RI(0)}},
    {"GAMMA",       3183,  1, 1, nullptr, {RI(0)}},
    {"SWAPRGBA",    3228,  1, 1, nullptr, {RI(0)}},
    {"HISTO",       3185,  1, 1, HistogramGatherOnly, {RF(0)}},
    {"REMAP",       3189,  2, 1, nullptr, {RI(0), RI(1)}},
    {"CHANMAP",     3247,  2, 1, nullptr, {RI(1), RI(2)}},
    {"SAMPLE",      3187,  2, 1, nullptr, {RF(0), RF(1)}},
    {"COLORFILL",   3186,  3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"BALANCE",     3184,  4, 1, nullptr, {RI(1), RI(2), RI(3), RF(0)}},
    {"COLORIZE",    3188,  4, 1, nullptr, {RI(0), RI(1), GI(ColorizeLuminance), RF(2)}},
    {"BUILDPAL",    3178,  4, 1, nullptr, {RF(0), RF(1), RF(2), GF(BuildPaletteTransparent)}},
    // Alpha
    {"MAKEAREA",    3191,  1, 1, nullptr, {GF(MakeAreaUpdateTimeLine)}},
    {"SAMPLEA",     3726,  1, 1, SampledAlphaResult, {RI(0)}},
    {"SHAVEALPHA",  3197,  1, 1, nullptr, {RI(0)}},
    {"SOFTALPHA",   3196,  1, 1, nullptr, {RI(0)}},
    {"HARDALPHA",   3195,  2, 1, nullptr, {RI(0), RI(1)}},
    {"CLIPALPHA",   3176,  3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"MAKEALPHA",   3192,  4, 1, nullptr, {RF(1), RF(0), RI(2), GI(MakeAlphaLevel)}},
    {"PROMOTERGB",  3223,  5, 1, nullptr, {GF(PromoteRed), GF(PromoteGreen), GF(PromoteBlue), GF(PromoteGreyscale), GF(PromoteInvert)}},
    {"KEYTOALPHA",  3193,  8, 1, nullptr, {RF(6), RF(7), RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    // Photo
    {"MONOCHROME",  3179,  1, 1, nullptr, {RF(0)}},
    {"HUE",         3722,  1, 1, nullptr, {RI(0)}},
    {"SAT",         3723,  1, 1, nullptr, {RI(0)}},
    {"VALUE",       3724,  1, 1, nullptr, {RI(0)}},
    {"ANTIQUE",     3713,  1, 1, nullptr, {RF(0)}},
    {"GLARE",       3717,  2, 1, nullptr, {RF(0), RI(1)}},
    {"GEL",         3725,  3, 1, nullptr, {GF(GelRed), GF(GelGreen), GF(GelBlue)}},
    {"NEGATIVE",    3115,  5, 1, nullptr, {RI(0), GF(NegativeChannel[0]), GF(NegativeChannel[1]), GF(NegativeChannel[2]), GF(NegativeBlack)}},
    // Filter
    {"REMOVE",      3156,  1, 1, nullptr, {RI(0)}},
    {"BLUR",        3155,  1, 1, nullptr, {RI(0)}},
    {"RELIEF",      3151,  1, 1, nullptr, {RI(0)}},
    {"ENCRYPT",     3227,  1, 1, nullptr, {RT(0)}},
    {"MINIMUM",     3249,  2, 1, MinimumOption, {RI(0), SKIP}},
    {"MAXIMUM",     3252,  2, 1, MaximumOption, {RI(0), SKIP}},
    {"ADDTEXTURE",  3719,  2, 1, nullptr, {RI(0), RF(1)}},
    {"SHARPEN",     3154,  2, 1, nullptr, {RI(0), RI(1)}},
    {"SHAVE",       3157,  2, 1, nullptr, {RI(0), RI(1)}},
    {"RIS",         3262,  2, 1, nullptr, {RC(0, 1, 100), RC(1, 1, 100)}},
    {"RIC",         3261,  2, 1, nullptr, {RC(0, 1, 100), RC(1, 1, INT32_MAX)}},
    {"ELEVATIONS",  3153,  3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"DITHER",      3152,  5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"HREMOVE",     3234,  5, 1, LineRemoveChannels, {RI(7), SKIP, SKIP, SKIP, SKIP}},
    {"VREMOVE",     3235,  5, 1, LineRemoveChannels, {RI(7), SKIP, SKIP, SKIP, SKIP}},
    {"CANVAS",      3158,  6, 1, nullptr, {RI(0), RI(1), RF(2), RI(3), RI(4), RF(5)}},
    {"CONTOUR",     3159,  9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RF(6), RI(7), RF(8)}},
    {"RIP",         3248, 19, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15), RI(16), RI(17), RF(18)}},
    // Blur
    {"EXPBLUR",     3123,  2, 1, nullptr, {RI(0), RI(1)}},
    {"MOTIONBLUR",  3121,  3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"SPIRALBLUR",  3122,  3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    // Geom
    {"TURN90",      3139,  1, 1, nullptr, {RI(0)}},
    {"MIRROR",      3117,  1, 1, nullptr, {RI(0)}},
    {"SWIRL",       3133,  1, 1, nullptr, {RI(0)}},
    {"CARIC",       3132,  1, 1, nullptr, {RI(0)}},
    {"DOME",        3131,  1, 1, nullptr, {RI(0)}},
    {"FLIP",        3138,  2, 1, nullptr, {RF(1), RF(0)}},
    {"ROTATE",      3137,  2, 1, nullptr, {RI(0), RF(1)}},
    {"ROLL",        3221,  3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"KALEIDO",     3116,  3, 1, nullptr, {RI(0), RF(1), RI(2)}},
    {"TURBULENCE",  3129,  4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"SURFWARP",    3128,  4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"SHEAR",       3728,  4, 1, nullptr, {RR(0), RI(1), RF(2), RF(3)}},
    {"BEND",        3729,  4, 1, nullptr, {RR(0), RI(1), RF(2), RF(3)}},
    {"MELT",        3237,  4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"RADWAVE",     3135,  6, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"PERSPECTIVE", 3136,  8, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7)}},
    {"WAVES",       3134,  9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8)}},
    // Pattern
    {"LINFILL",     3146,  3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"CONCENTRIC",  3147,  4, 1, nullptr, {RI(0), RI(1), RI(2), RF(3)}},
    {"RADIAL",      3148,  4, 1, nullptr, {RI(0), RI(1), RI(2), RF(3)}},
    {"PIXELIZE",    3143,  6, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"OUTFILL",     3149,  7, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RF(4), RF(5), RF(6)}},
    {"NET",         3141,  8, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7)}},
    {"CELL",        3144,  8, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RF(4), RI(5), RI(6), RI(7)}},
    {"LINED",       3145,  8, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RI(4), RI(5), RI(6), RI(7)}},
    {"RTILE",       3142,  9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8)}},
    // Art
    {"WATERCOLOR",  3259,  1, 1, nullptr, {RI(0)}},
    {"GOUACHE",     3166,  2, 1, nullptr, {RI(0), RI(1)}},
    // Math
    {"ADD",         3163,  1, 1, nullptr, {RI(0)}},
    {"SUBTRACT",    3164,  1, 1, nullptr, {RI(0)}},
    {"COMBINE",     3165,  1, 1, nullptr, {RI(0)}},
    {"NLOG",        3226,  1, 1, nullptr, {RI(0)}},
    {"DERIVATIVE",  3161,  3, 1, nullptr, {RI(1), RF(0), RF(2)}},
    {"VARIANCE",    3162,  3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"CONVOLVE",    3574, 13, 1, nullptr, {RR(0), RR(3), RR(6), RR(1), RR(4), RR(7), RR(2), RR(5), RR(8), GR(ConvolveThresholdLevel), GF(ConvolveUseThreshold), GR(ConvolveBias), GF(ConvolveTwoPass)}},
    // Collage
    {"PLACE",       3175,  1, 1, nullptr, {RI(0)}},
    {"DOF",         3254,  1, 1, nullptr, {RI(0)}},
    {"CLIP",        3171,  3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"MERGE",       3172,  3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"SPERCENT",    3242,  4, 1, nullptr, {RI(0), RI(1), RF(2), RI(3)}},
    {"SPIXEL",      3243,  4, 1, nullptr, {RI(0), RI(1), RF(2), RI(3)}},
    {"TRANSITION",  3231,  5, 1, nullptr, {RR(0), RI(1), RF(2), RT(3), RT(4)}},
    {"TILER",       3236,  7, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6)}},
    {"EXTEND",      3214,  7, 1, nullptr, {RF(0), RF(1), RI(2), RI(3), RB(4, 0), RB(4, 1), RB(4, 2)}},
    {"KEYIN",       3177,  9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RF(6), RF(7), RF(8)}},
    {"STROKE",      3801, -1, 1, nullptr, {}},
    // Stroke settings
    {"STPOS",       3801,  5, 0, nullptr, {RI(31), RI(32), RI(33), RF(34), RF(35)}},
    {"STAPP",       3801,  3, 0, nullptr, {RF(28), RF(29), RF(30)}},
    {"STPAL",       3801,  2, 0, nullptr, {RF(26), RF(27)}},
    {"STFADE",      3801,  1, 0, nullptr, {RZ(25, 0, 4)}},
    {"STFLIP",      3801,  4, 0, StrokeFlipHalves, {RI(23), RF(24), SKIP, SKIP}},
    {"STROTATE",    3801,  5, 0, nullptr, {RR(18), RR(19), RI(20), RF(21), RI(22)}},
    {"STSIZING",    3801,  5, 0, nullptr, {RR(13), RR(14), RI(15), RF(16), RI(17)}},
    {"STSHADOW",    3801,  5, 0, nullptr, {RF(8), RI(9), RI(10), RI(11), RI(12)}},
    {"STBARREL",    3801,  7, 0, nullptr, {RF(1), RF(2), RF(3), RF(4), RF(5), RF(6), RI(7)}},
    // Lighting
    {"REFRACT",     3113,  1, 1, nullptr, {RI(0)}},
    {"SHINE",       3114,  4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"ANNULAR",     3112,  5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"ASTERIZE",    3111, 10, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RF(7), RF(8), RF(9)}},
    // Plasma
    {"LIGHTNING",   3211, 12, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), GF(LightningAdditive)}},
    {"AURA",        3212, 16, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15)}},
    {"FIRE",        3213, 24, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), GF(FireAdditive), RB(4, 0), RB(4, 1), RB(4, 2), RB(5, 0), RB(5, 1), RB(5, 2), RB(6, 0), RB(6, 1), RB(6, 2), RB(7, 0), RB(7, 1), RB(7, 2)}},
    // Render
    {"PARTICLES",   3701,  1, 1, nullptr, {RT(0)}},
    {"FLATMAP",     3573,  2, 1, nullptr, {RI(0), RI(1)}},
    {"EXFOLIATE",   3571,  2, 1, nullptr, {RI(0), RI(1)}},
    {"ENTRAIN",     3759,  4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"RAYTRACE",    3215,  4, 1, nullptr, {RI(0), RI(1), RT(2), RT(3)}},
    {"CRATER",      3572,  5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), GI(CraterBurrowing)}},
    {"MANDELBROT",  3217,  6, 1, nullptr, {RR(0), RR(1), RR(2), RR(3), RR(4), RI(5)}},
    {"JULIA",       3216,  7, 1, nullptr, {RR(0), RR(1), RR(2), RR(3), RR(4), RI(5), GF(JuliaLambda)}},
    {"PAGECURL",    3727, 11, 1, nullptr, {RF(1), RF(3), RI(2), RI(0), GB(PageCurlExposureColor[0]), GB(PageCurlExposureColor[1]), GB(PageCurlExposureColor[2]), GB(PageCurlHighlightColor[0]), GB(PageCurlHighlightColor[1]), GB(PageCurlHighlightColor[2]), GI(PageCurlAlpha)}},
    {"TEXTURE",     3245, 15, 1, nullptr, {RI(0), RI(1), RF(2), RR(3), RR(4), RI(5), RI(6), RI(7), RI(8), RX(9), RI(10), RI(11), RF(12), RF(13), GF(TextureOverwrite)}},
    {"BANG",        3246, 18, 1, nullptr, {RI(0), RI(1), RR(2), RR(3), RR(4), RR(5), RI(6), RI(7), RI(8), RI(9), RI(10), RX(11), RI(12), RI(13), RI(14), RI(15), RI(17), RI(16)}},
    {"RULER",       3244, 21, 1, nullptr, {RI(0), RI(1), RI(2), GF(RulerNumberPriority), RF(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15), RI(16), RI(17), RI(18), RI(19)}},
    {"GRID",        3253, 24, 1, GridColorCopy, {RI(0), RI(1), RI(2), RI(3), RI(4), RF(5), RF(6), RF(7), RB(8, 0), RB(8, 1), RB(8, 2), RB(8, 3), RB(9, 0), RB(9, 1), RB(9, 2), RB(9, 3), RB(10, 0), RB(10, 1), RB(10, 2), RB(10, 3), RB(11, 0), RB(11, 1), RB(11, 2), RB(11, 3)}},
    {"LANDSCAPE",   3251,  4, 1, nullptr, {RI(6), RI(7), RI(11), RF(13)}},
    // Landscape settings
    {"LANDROT",     3251,  6, 0, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"LANDTEXT",    3251,  7, 0, nullptr, {RI(23), RI(24), RI(25), RF(16), RF(17), RF(18), RI(20)}},
    {"LANDSCALE",   3251,  3, 0, nullptr, {RI(8), RI(9), RI(10)}},
    {"LANDCLIFF",   3251,  2, 0, nullptr, {RF(19), RI(15)}},
    {"LANDWATER",   3251,  3, 0, nullptr, {RF(14), RI(12), RI(22)}},
    {"LANDHAZE",    3251,  2, 0, nullptr, {RI(21), RI(26)}},
    // Video
    {"MAKEFIELDS",  3222,  2, 1, nullptr, {RF(0), RF(1)}},
    {"SCANLINE",    3232,  2, 1, nullptr, {RF(1), RI(0)}},
    {"NTSC",        3751,  2, 1, nullptr, {RF(0), RF(1)}},
    {"FRATE",       3752,  3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"FLICKER",     3256,  4, 1, nullptr, {RI(0), RC(1, 1, INT32_MAX), RI(2), RI(3)}},
    {"FILMGRAIN",   3753,  5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"JITTER",      3255, 10, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9)}},
    {"STABILIZE",   3257, 10, 1, nullptr, {RI(0), RI(1), RR(2), RR(3), RI(4), RC(5, INT32_MIN, 255), RC(6, INT32_MIN, 255), RC(7, INT32_MIN, 255), RC(8, INT32_MIN, 255), RF(9)}},
};
static_assert(sizeof OpKeywordTable / sizeof OpKeywordTable[0] == OP_KEYWORD_COUNT, "one row per keyword");

BuiltinFunctionHandler const OpKeywordHandlers[OP_KEYWORD_COUNT] = {
    OpKeywordFunction<KW_BRIGHT>, OpKeywordFunction<KW_CONTRAST>, OpKeywordFunction<KW_GAMMA>,
    OpKeywordFunction<KW_SWAPRGBA>, OpKeywordFunction<KW_HISTO>, OpKeywordFunction<KW_REMAP>,
    OpKeywordFunction<KW_CHANMAP>, OpKeywordFunction<KW_SAMPLE>, OpKeywordFunction<KW_COLORFILL>,
    OpKeywordFunction<KW_BALANCE>, OpKeywordFunction<KW_COLORIZE>, OpKeywordFunction<KW_BUILDPAL>,
    OpKeywordFunction<KW_MAKEAREA>, OpKeywordFunction<KW_SAMPLEA>, OpKeywordFunction<KW_SHAVEALPHA>,
    OpKeywordFunction<KW_SOFTALPHA>, OpKeywordFunction<KW_HARDALPHA>, OpKeywordFunction<KW_CLIPALPHA>,
    OpKeywordFunction<KW_MAKEALPHA>, OpKeywordFunction<KW_PROMOTERGB>, OpKeywordFunction<KW_KEYTOALPHA>,
    OpKeywordFunction<KW_MONOCHROME>, OpKeywordFunction<KW_HUE>, OpKeywordFunction<KW_SAT>,
    OpKeywordFunction<KW_VALUE>, OpKeywordFunction<KW_ANTIQUE>, OpKeywordFunction<KW_GLARE>,
    OpKeywordFunction<KW_GEL>, OpKeywordFunction<KW_NEGATIVE>, OpKeywordFunction<KW_REMOVE>,
    OpKeywordFunction<KW_BLUR>, OpKeywordFunction<KW_RELIEF>, OpKeywordFunction<KW_ENCRYPT>,
    OpKeywordFunction<KW_MINIMUM>, OpKeywordFunction<KW_MAXIMUM>, OpKeywordFunction<KW_ADDTEXTURE>,
    OpKeywordFunction<KW_SHARPEN>, OpKeywordFunction<KW_SHAVE>, OpKeywordFunction<KW_RIS>,
    OpKeywordFunction<KW_RIC>, OpKeywordFunction<KW_ELEVATIONS>, OpKeywordFunction<KW_DITHER>,
    OpKeywordFunction<KW_HREMOVE>, OpKeywordFunction<KW_VREMOVE>, OpKeywordFunction<KW_CANVAS>,
    OpKeywordFunction<KW_CONTOUR>, OpKeywordFunction<KW_RIP>, OpKeywordFunction<KW_EXPBLUR>,
    OpKeywordFunction<KW_MOTIONBLUR>, OpKeywordFunction<KW_SPIRALBLUR>, OpKeywordFunction<KW_TURN90>,
    OpKeywordFunction<KW_MIRROR>, OpKeywordFunction<KW_SWIRL>, OpKeywordFunction<KW_CARIC>,
    OpKeywordFunction<KW_DOME>, OpKeywordFunction<KW_FLIP>, OpKeywordFunction<KW_ROTATE>,
    OpKeywordFunction<KW_ROLL>, OpKeywordFunction<KW_KALEIDO>, OpKeywordFunction<KW_TURBULENCE>,
    OpKeywordFunction<KW_SURFWARP>, OpKeywordFunction<KW_SHEAR>, OpKeywordFunction<KW_BEND>,
    OpKeywordFunction<KW_MELT>, OpKeywordFunction<KW_RADWAVE>, OpKeywordFunction<KW_PERSPECTIVE>,
    OpKeywordFunction<KW_WAVES>, OpKeywordFunction<KW_LINFILL>, OpKeywordFunction<KW_CONCENTRIC>,
    OpKeywordFunction<KW_RADIAL>, OpKeywordFunction<KW_PIXELIZE>, OpKeywordFunction<KW_OUTFILL>,
    OpKeywordFunction<KW_NET>, OpKeywordFunction<KW_CELL>, OpKeywordFunction<KW_LINED>,
    OpKeywordFunction<KW_RTILE>, OpKeywordFunction<KW_WATERCOLOR>, OpKeywordFunction<KW_GOUACHE>,
    OpKeywordFunction<KW_ADD>, OpKeywordFunction<KW_SUBTRACT>, OpKeywordFunction<KW_COMBINE>,
    OpKeywordFunction<KW_NLOG>, OpKeywordFunction<KW_DERIVATIVE>, OpKeywordFunction<KW_VARIANCE>,
    OpKeywordFunction<KW_CONVOLVE>, OpKeywordFunction<KW_PLACE>, OpKeywordFunction<KW_DOF>,
    OpKeywordFunction<KW_CLIP>, OpKeywordFunction<KW_MERGE>, OpKeywordFunction<KW_SPERCENT>,
    OpKeywordFunction<KW_SPIXEL>, OpKeywordFunction<KW_TRANSITION>, OpKeywordFunction<KW_TILER>,
    OpKeywordFunction<KW_EXTEND>, OpKeywordFunction<KW_KEYIN>, OpKeywordFunction<KW_STROKE>,
    OpKeywordFunction<KW_STPOS>, OpKeywordFunction<KW_STAPP>, OpKeywordFunction<KW_STPAL>,
    OpKeywordFunction<KW_STFADE>, OpKeywordFunction<KW_STFLIP>, OpKeywordFunction<KW_STROTATE>,
    OpKeywordFunction<KW_STSIZING>, OpKeywordFunction<KW_STSHADOW>, OpKeywordFunction<KW_STBARREL>,
    OpKeywordFunction<KW_REFRACT>, OpKeywordFunction<KW_SHINE>, OpKeywordFunction<KW_ANNULAR>,
    OpKeywordFunction<KW_ASTERIZE>, OpKeywordFunction<KW_LIGHTNING>, OpKeywordFunction<KW_AURA>,
    OpKeywordFunction<KW_FIRE>, OpKeywordFunction<KW_PARTICLES>, OpKeywordFunction<KW_FLATMAP>,
    OpKeywordFunction<KW_EXFOLIATE>, OpKeywordFunction<KW_ENTRAIN>, OpKeywordFunction<KW_RAYTRACE>,
    OpKeywordFunction<KW_CRATER>, OpKeywordFunction<KW_MANDELBROT>, OpKeywordFunction<KW_JULIA>,
    OpKeywordFunction<KW_PAGECURL>, OpKeywordFunction<KW_TEXTURE>, OpKeywordFunction<KW_BANG>,
    OpKeywordFunction<KW_RULER>, OpKeywordFunction<KW_GRID>, OpKeywordFunction<KW_LANDSCAPE>,
    OpKeywordFunction<KW_LANDROT>, OpKeywordFunction<KW_LANDTEXT>, OpKeywordFunction<KW_LANDSCALE>,
    OpKeywordFunction<KW_LANDCLIFF>, OpKeywordFunction<KW_LANDWATER>, OpKeywordFunction<KW_LANDHAZE>,
    OpKeywordFunction<KW_MAKEFIELDS>, OpKeywordFunction<KW_SCANLINE>, OpKeywordFunction<KW_NTSC>,
    OpKeywordFunction<KW_FRATE>, OpKeywordFunction<KW_FLICKER>, OpKeywordFunction<KW_FILMGRAIN>,
    OpKeywordFunction<KW_JITTER>, OpKeywordFunction<KW_STABILIZE>,
};

const OpStatementRow OpStatementTable[OP_STATEMENT_COUNT] = {
    {"MULTIPLY", 3202}, {"WONK", 3239},    {"CIRCE", 3241},  {"POLARREC", 3238}, {"FORCED", 3219},
    {"INVALPHA", 3194}, {"TOONIZE", 3218}, {"PSEUDO", 3712}, {"FALSEC", 3714},   {"SOLARIZE", 3715},
};

// ---- Running an operation from a script ----

// What a nested run of the execution driver overwrites of the run that the script is part of.
// The image roles are kept by the run state itself, which clears an image that the step
// closes; the saved set is let go however the step ends.
struct SavedRunState {
    OpSavedImages Images;
    OpRunSlots Run;
    uint16_t MapCapable, MadeNewImage, ResizedImage;
    int32_t AlphaMode, Applying, Running, ViewsBusy;
    OpRegionRect Region;
    bool Restored = false;
    ~SavedRunState()
    {
        if (!Restored) OpStateRestoreImages(&Images);
    }
};

static void SaveRunState(SavedRunState& s)
{
    OpStateSaveImages(&s.Images);
    s.Run = RunOp;
    s.MapCapable = RunMapCapable;
    s.MadeNewImage = OpMadeNewImage;
    s.ResizedImage = OpResizedImage;
    s.AlphaMode = OpAlphaMode;
    s.Applying = OperationApplying;
    s.Running = OperationRunning;
    s.ViewsBusy = ViewOperationBusy;
    s.Region = OpRegion;
}

static void RestoreRunState(SavedRunState& s)
{
    OpStateRestoreImages(&s.Images);
    s.Restored = true;
    RunOp = s.Run;
    RunMapCapable = s.MapCapable;
    OpMadeNewImage = s.MadeNewImage;
    OpResizedImage = s.ResizedImage;
    OpAlphaMode = s.AlphaMode;
    OperationApplying = s.Applying;
    OperationRunning = s.Running;
    ViewOperationBusy = s.ViewsBusy;   // the views stay deaf to the mouse for the rest of the run
    OpRegion = s.Region;
}

// The run's own capture published again for the U functions, or nothing when it is gone.
static void RepublishRunCapture(void)
{
    ImageRecord* level = UndoIsLevel(ScriptRunCapture) ? ScriptRunCapture : nullptr;
    ScriptRunCapture = level;
    CurrentUndoCapture = level;
    UndoCopyPixels = level ? level->Pixels : nullptr;
    UndoCopyRows = level ? level->RowOffsets : nullptr;
    UndoWidth = level ? level->Width : 0;
    UndoHeight = level ? level->Height : 0;
    UndoX0 = level && level->OriginX >= 0 ? level->OriginX : 0;
    UndoY0 = level && level->OriginY >= 0 ? level->OriginY : 0;
}

void SetScriptTarget(ImageRecord* image)
{
    ScriptTargetImage = image;
    ScriptTargetClosed = 0;
}

void ScriptForgetImage(const ImageRecord* image)
{
    if (!image || image != ScriptTargetImage) return;
    ScriptTargetImage = nullptr;
    ScriptRunCapture = nullptr;   // a level of the image, dropped with it
    if (ScriptRun.Running) ScriptTargetClosed = 1;
}

// The view a keyword runs on: the one the driver last ran on while it shows the script's
// image, else another view of it (the last one may have closed, moving the others up); 1 when
// no view shows it. Without a target image the last view is taken as it is.
static int ViewOfScriptTarget(HostWindow* window, int32_t* view)
{
    *window = ExecuteLastWindow;
    *view = ExecuteLastView;
    if (!ScriptTargetImage) return 0;
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Window == ExecuteLastWindow && ViewTable[i].Image == ScriptTargetImage) {
            *view = i;
            return 0;
        }
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == ScriptTargetImage) {
            *window = ViewTable[i].Window;
            *view = i;
            return 0;
        }
    return 1;
}

int RunOperationById(int32_t opId)
{
    HostWindow window;
    int32_t view;
    if (ScriptTargetClosed || ViewOfScriptTarget(&window, &view)) return 1;
    int32_t savedOp = CurrentOpId;
    SavedRunState saved;
    SaveRunState(saved);
    // Only a level this run adds is dropped: when the operation is refused or rolls itself
    // back, the newest level is the script's own and must stay.
    ImageRecord* before = UndoNewestLevel(ScriptTargetImage);
    CurrentOpId = opId;
    int result = OpKeywordRunner(window, view);
    ImageRecord* after = UndoNewestLevel(ScriptTargetImage);
    if (after && after != before) UndoDropNewest(ScriptTargetImage);
    CurrentOpId = savedOp;
    RestoreRunState(saved);
    RepublishRunCapture();
    // The nested run released the mask; the script goes on working under it.
    if (ScriptTargetImage && ScriptTargetImage->Width > 0 && !SelectionMask && SelectionMaskHandle)
        EnsureSelectionMask(ScriptTargetImage->Width, ScriptTargetImage->Height);
    return result;
}

// ---- Storing arguments ----

void* OpKeywordRowValue(int32_t opId, int32_t row, int32_t* kind)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    if (!d || row < 0 || row >= OP_PARAM_ROWS) return nullptr;
    if (kind) *kind = d->ParamKind[row];
    return d->ParamValue[row];
}

static int32_t NumberAsInt(const OpKeywordArg& a, double value)
{
    int32_t v = ScriptTruncToInt(value);
    switch (a.Kind) {
    case KWA_FLAG: return v == 1 ? 1 : 0;
    case KWA_BYTE: return v & 0xFF;
    case KWA_CLAMP: return v < a.Low ? a.Low : v > a.High ? a.High : v;
    case KWA_IN_RANGE: return v < a.Low || v > a.High ? 0 : v;
    case KWA_CLASS: return v == 0 ? 1 : v == 1 ? 0 : v;
    default: return v;
    }
}

static void StoreText(char* field, ScriptValue* argument)
{
    const ScriptString* s = VariableAsString(argument);
    size_t n = s && s->Text ? s->Length : 0;
    if (n > OP_TEXT_PARAM_SIZE - 1) n = OP_TEXT_PARAM_SIZE - 1;
    if (n) memcpy(field, s->Text, n);
    field[n] = 0;
}

static void StoreArgument(const OpKeywordRow& row, const OpKeywordArg& a, ScriptValue* argument)
{
    if (a.Kind == KWA_SPECIAL || a.Kind == KWA_NONE) return;
    int32_t kind = a.Kind == KWA_REAL ? PARAM_FLOAT : a.Kind == KWA_BYTE ? PARAM_COLOR : a.Kind == KWA_TEXT ? PARAM_TEXT1 : PARAM_INT;
    void* target = a.Global;
    if (a.Row >= 0) target = OpKeywordRowValue(row.OpId, a.Row, &kind);
    if (!target) return;
    if (a.Kind == KWA_TEXT) {
        if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) StoreText((char*)target, argument);
        return;
    }
    double value = VariableAsDouble(argument);
    if (a.Kind == KWA_REAL || kind == PARAM_FLOAT) {
        *(float*)target = a.Kind == KWA_REAL ? (float)value : (float)NumberAsInt(a, value);
    } else if (a.Kind == KWA_BYTE) {
        ((uint8_t*)target)[a.Row >= 0 ? a.Part : 0] = (uint8_t)NumberAsInt(a, value);
    } else if (kind == PARAM_INT || kind == PARAM_PLAIN) {
        *(int32_t*)target = NumberAsInt(a, value);
    }
}

static double KeywordResult;

ScriptValue* RunOpKeyword(int32_t index, int32_t count, ScriptValue* arguments, ScriptValue* result)
{
    if (index < 0 || index >= OP_KEYWORD_COUNT) return nullptr;
    const OpKeywordRow& row = OpKeywordTable[index];
    if (row.Count >= 0 && CheckExactArgCount(count, arguments, row.Count)) return nullptr;
    int32_t n = row.Count >= 0 ? row.Count : 0;
    for (int32_t i = 0; i < n && i < OP_KEYWORD_MAX_ARGS; i++) StoreArgument(row, row.Args[i], &arguments[i]);
    // The open panel shows the values the script gave its operation.
    if (n > 0 && row.OpId == CurrentOpId) OpHost.PanelRefresh();
    KeywordResult = 0;
    int skipRun = row.Special ? row.Special(row, count, arguments) : 0;
    if (row.Runs && !skipRun) RunOperationById(row.OpId);
    return ScriptResultDouble(result, KeywordResult);
}

ScriptLine* OpKeywordStatement(ScriptLine* line)
{
    const char* keyword = line->StatementIndex >= 0 && line->StatementIndex < SCRIPT_STATEMENT_COUNT
                              ? ScriptStatementTable[line->StatementIndex].Keyword
                              : "";
    for (int32_t i = 0; i < OP_STATEMENT_COUNT; i++)
        if (strcmp(OpStatementTable[i].Keyword, keyword) == 0) RunOperationById(OpStatementTable[i].OpId);
    return ScriptSuccessor(line);
}

// ---- The keywords that differ from the common pattern ----

static int32_t IntArgument(ScriptValue* arguments, int32_t i)
{
    return ScriptTruncToInt(VariableAsDouble(&arguments[i]));
}

// The Independent R,G,B switch is cleared for the run and put back after it.
static int HistogramGatherOnly(const OpKeywordRow& row, int32_t, ScriptValue*)
{
    uint16_t independent = HistogramIndependent;
    HistogramIndependent = 0;
    RunOperationById(row.OpId);
    HistogramIndependent = independent;
    return 1;
}

static int SampledAlphaResult(const OpKeywordRow& row, int32_t, ScriptValue*)
{
    RunOperationById(row.OpId);
    KeywordResult = SampleAMethod >= 0 && SampleAMethod <= 2 ? SampledAlphaLevel : 128;
    return 1;
}

// The option goes to Affect Only Alpha for the alpha channel, else to Replace Alpha.
static int MinimumOption(const OpKeywordRow&, int32_t, ScriptValue* arguments)
{
    int32_t option = IntArgument(arguments, 1);
    *(MinimumChannel == 3 ? &MinimumAlphaOnly : &MinimumReplaceAlpha) = option;
    return 0;
}

static int MaximumOption(const OpKeywordRow&, int32_t, ScriptValue* arguments)
{
    int32_t option = IntArgument(arguments, 1) == 1 ? 1 : 0;
    *(MaximumChannel == 3 ? &MaximumAlphaOnly : &MaximumReplaceAlpha) = option;
    return 0;
}

// HSV (mode not 0) takes three switches into Remove Hue, Saturation, Value; RGBA four into
// Remove Red, Green, Blue, Alpha.
static int LineRemoveChannels(const OpKeywordRow& row, int32_t, ScriptValue* arguments)
{
    int hsv = IntArgument(arguments, 0) != 0;
    int32_t first = hsv ? 4 : 0, n = hsv ? 3 : 4;
    for (int32_t i = 0; i < n; i++) {
        int32_t kind = 0;
        int32_t* value = (int32_t*)OpKeywordRowValue(row.OpId, first + i, &kind);
        if (value && (kind == PARAM_INT || kind == PARAM_PLAIN)) *value = IntArgument(arguments, 1 + i) == 1 ? 1 : 0;
    }
    return 0;
}

// Horizontal 0, 1, 2 give the low nibble 0, 1, 4; vertical 0, 1, 2 the high nibble 0x10,
// 0x20, 0x40; any other value leaves its half alone.
static int StrokeFlipHalves(const OpKeywordRow&, int32_t, ScriptValue* arguments)
{
    static const int32_t horizontal[3] = {0x00, 0x01, 0x04};
    static const int32_t vertical[3] = {0x10, 0x20, 0x40};
    int32_t h = IntArgument(arguments, 2), v = IntArgument(arguments, 3);
    if (h >= 0 && h <= 2) StrokeFlipMode = (StrokeFlipMode & ~0x0F) | horizontal[h];
    if (v >= 0 && v <= 2) StrokeFlipMode = (StrokeFlipMode & ~0xF0) | vertical[v];
    return 0;
}

// Grid keeps a 32-bit copy of its four colours beside the byte colours of its rows.
static int GridColorCopy(const OpKeywordRow& row, int32_t, ScriptValue*)
{
    for (int32_t c = 0; c < 4; c++) {
        const uint8_t* colour = (const uint8_t*)OpKeywordRowValue(row.OpId, 8 + c, nullptr);
        for (int32_t k = 0; k < 4; k++) GridColorTable32[c * 4 + k] = colour ? colour[k] : 0;
    }
    return 0;
}
