// The operation keywords: each row of OpKeywordTable stores a keyword's arguments into the
// parameter variables of its operation and runs it on the script's view, one undo level for the
// whole script. The few settings without a parameter row are named by their owner's variable.
#include "scripting/opkeywords.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/selection.h"
#include "core/image.h"
#include "display/colorusage.h"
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
#include "services/opids.h"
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
    // keyword      op id             count runs special  arguments in order
    // Standard
    {"BRIGHT",      OP_BRIGHTNESS,     1, 1, nullptr, {RI(0)}},
    {"CONTRAST",    OP_CONTRAST,       1, 1, nullptr, {RI(0)}},
    {"GAMMA",       OP_GAMMA,          1, 1, nullptr, {RI(0)}},
    {"SWAPRGBA",    OP_SWAPRGBA,       1, 1, nullptr, {RI(0)}},
    {"HISTO",       OP_HISTOGRAM,      1, 1, HistogramGatherOnly, {RF(0)}},
    {"REMAP",       OP_REMAP,          2, 1, nullptr, {RI(0), RI(1)}},
    {"CHANMAP",     OP_CHANNELMAP,     2, 1, nullptr, {RI(1), RI(2)}},
    {"SAMPLE",      OP_SAMPLE,         2, 1, nullptr, {RF(0), RF(1)}},
    {"COLORFILL",   OP_COLOR_FILL,     3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"BALANCE",     OP_BALANCE,        4, 1, nullptr, {RI(1), RI(2), RI(3), RF(0)}},
    {"COLORIZE",    OP_COLORIZE,       4, 1, nullptr, {RI(0), RI(1), GI(ColorizeLuminance), RF(2)}},
    {"BUILDPAL",    OP_BUILD_PALETTE,  4, 1, nullptr, {RF(0), RF(1), RF(2), GF(BuildPaletteTransparent)}},
    // Alpha
    {"MAKEAREA",    OP_MAKE_AREA,      1, 1, nullptr, {GF(MakeAreaUpdateTimeLine)}},
    {"SAMPLEA",     OP_SAMPLE_A,       1, 1, SampledAlphaResult, {RI(0)}},
    {"SHAVEALPHA",  OP_SHAVE_ALPHA,    1, 1, nullptr, {RI(0)}},
    {"SOFTALPHA",   OP_SOFTEN_ALPHA,   1, 1, nullptr, {RI(0)}},
    {"HARDALPHA",   OP_HARDEN_ALPHA,   2, 1, nullptr, {RI(0), RI(1)}},
    {"CLIPALPHA",   OP_CLIP_ALPHA,     3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"MAKEALPHA",   OP_MAKE_ALPHA,     4, 1, nullptr, {RF(1), RF(0), RI(2), GI(MakeAlphaLevel)}},
    {"PROMOTERGB",  OP_PROMOTE_RGB,    5, 1, nullptr, {GF(PromoteRed), GF(PromoteGreen), GF(PromoteBlue), GF(PromoteGreyscale), GF(PromoteInvert)}},
    {"KEYTOALPHA",  OP_KEY_TO_ALPHA,   8, 1, nullptr, {RF(6), RF(7), RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    // Photo
    {"MONOCHROME",  OP_MONOCHROME,     1, 1, nullptr, {RF(0)}},
    {"HUE",         OP_ADJUST_HUE,     1, 1, nullptr, {RI(0)}},
    {"SAT",         OP_SATURATION,     1, 1, nullptr, {RI(0)}},
    {"VALUE",       OP_ADJUST_VALUE,   1, 1, nullptr, {RI(0)}},
    {"ANTIQUE",     OP_ANTIQUE,        1, 1, nullptr, {RF(0)}},
    {"GLARE",       OP_GLARE,          2, 1, nullptr, {RF(0), RI(1)}},
    {"GEL",         OP_COLOR_GEL,      3, 1, nullptr, {GF(GelRed), GF(GelGreen), GF(GelBlue)}},
    {"NEGATIVE",    OP_NEGATIVE,       5, 1, nullptr, {RI(0), GF(NegativeChannel[0]), GF(NegativeChannel[1]), GF(NegativeChannel[2]), GF(NegativeBlack)}},
    // Filter
    {"REMOVE",      OP_REMOVE,         1, 1, nullptr, {RI(0)}},
    {"BLUR",        OP_BLUR,           1, 1, nullptr, {RI(0)}},
    {"RELIEF",      OP_RELIEF,         1, 1, nullptr, {RI(0)}},
    {"ENCRYPT",     OP_ENCRYPT_IMAGE,  1, 1, nullptr, {RT(0)}},
    {"MINIMUM",     OP_MINIMUM,        2, 1, MinimumOption, {RI(0), SKIP}},
    {"MAXIMUM",     OP_MAXIMUM,        2, 1, MaximumOption, {RI(0), SKIP}},
    {"ADDTEXTURE",  OP_ADD_TEXTURE,    2, 1, nullptr, {RI(0), RF(1)}},
    {"SHARPEN",     OP_SHARPEN,        2, 1, nullptr, {RI(0), RI(1)}},
    {"SHAVE",       OP_SHAVE,          2, 1, nullptr, {RI(0), RI(1)}},
    {"RIS",         OP_RIS,            2, 1, nullptr, {RC(0, 1, 100), RC(1, 1, 100)}},
    {"RIC",         OP_RIC,            2, 1, nullptr, {RC(0, 1, 100), RC(1, 1, INT32_MAX)}},
    {"ELEVATIONS",  OP_ELEVATIONS,     3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"DITHER",      OP_DITHER,         5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"HREMOVE",     OP_HREMOVE,        5, 1, LineRemoveChannels, {RI(7), SKIP, SKIP, SKIP, SKIP}},
    {"VREMOVE",     OP_VREMOVE,        5, 1, LineRemoveChannels, {RI(7), SKIP, SKIP, SKIP, SKIP}},
    {"CANVAS",      OP_APPLY_CANVAS,   6, 1, nullptr, {RI(0), RI(1), RF(2), RI(3), RI(4), RF(5)}},
    {"CONTOUR",     OP_CONTOUR,        9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RF(6), RI(7), RF(8)}},
    {"RIP",         OP_RIP,           19, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15), RI(16), RI(17), RF(18)}},
    // Blur
    {"EXPBLUR",     OP_EXPLODE,        2, 1, nullptr, {RI(0), RI(1)}},
    {"MOTIONBLUR",  OP_MOTION_BLUR,    3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"SPIRALBLUR",  OP_SPIRAL_BLUR,    3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    // Geom
    {"TURN90",      OP_TURN_90,        1, 1, nullptr, {RI(0)}},
    {"MIRROR",      OP_MIRROR,         1, 1, nullptr, {RI(0)}},
    {"SWIRL",       OP_SWIRL,          1, 1, nullptr, {RI(0)}},
    {"CARIC",       OP_CARICATURE,     1, 1, nullptr, {RI(0)}},
    {"DOME",        OP_DOME,           1, 1, nullptr, {RI(0)}},
    {"FLIP",        OP_FLIP,           2, 1, nullptr, {RF(1), RF(0)}},
    {"ROTATE",      OP_ROTATE,         2, 1, nullptr, {RI(0), RF(1)}},
    {"ROLL",        OP_ROLL,           3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"KALEIDO",     OP_KALEIDOSCOPE,   3, 1, nullptr, {RI(0), RF(1), RI(2)}},
    {"TURBULENCE",  OP_TURBULENCE,     4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"SURFWARP",    OP_SURFACE_WARP,   4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"SHEAR",       OP_SHEAR,          4, 1, nullptr, {RR(0), RI(1), RF(2), RF(3)}},
    {"BEND",        OP_BEND,           4, 1, nullptr, {RR(0), RI(1), RF(2), RF(3)}},
    {"MELT",        OP_MELT,           4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"RADWAVE",     OP_RADIAL_WAVE,    6, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"PERSPECTIVE", OP_PERSPECTIVE,    8, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7)}},
    {"WAVES",       OP_WAVES,          9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8)}},
    // Pattern
    {"LINFILL",     OP_LINEAR_FILL,    3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"CONCENTRIC",  OP_CONCENTRIC,     4, 1, nullptr, {RI(0), RI(1), RI(2), RF(3)}},
    {"RADIAL",      OP_RADIATING,      4, 1, nullptr, {RI(0), RI(1), RI(2), RF(3)}},
    {"PIXELIZE",    OP_PIXELIZE,       6, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"OUTFILL",     OP_OUTLINE,        7, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RF(4), RF(5), RF(6)}},
    {"NET",         OP_3_D_NET,        8, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7)}},
    {"CELL",        OP_CELLULAR,       8, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RF(4), RI(5), RI(6), RI(7)}},
    {"LINED",       OP_LINED,          8, 1, nullptr, {RI(0), RI(1), RI(2), RF(3), RI(4), RI(5), RI(6), RI(7)}},
    {"RTILE",       OP_RANDOM_TILE,    9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8)}},
    // Art
    {"WATERCOLOR",  OP_WATERCOLOR,     1, 1, nullptr, {RI(0)}},
    {"GOUACHE",     OP_GOUACHE,        2, 1, nullptr, {RI(0), RI(1)}},
    // Math
    {"ADD",         OP_ADD_IMAGES,     1, 1, nullptr, {RI(0)}},
    {"SUBTRACT",    OP_SUBTRACT,       1, 1, nullptr, {RI(0)}},
    {"COMBINE",     OP_COMBINE,        1, 1, nullptr, {RI(0)}},
    {"NLOG",        OP_NLOG,           1, 1, nullptr, {RI(0)}},
    {"DERIVATIVE",  OP_DERIVATIVE,     3, 1, nullptr, {RI(1), RF(0), RF(2)}},
    {"VARIANCE",    OP_VARIANCE,       3, 1, nullptr, {RI(0), RI(1), RF(2)}},
    {"CONVOLVE",    OP_CONVOLVE,      13, 1, nullptr, {RR(0), RR(3), RR(6), RR(1), RR(4), RR(7), RR(2), RR(5), RR(8), GR(ConvolveThresholdLevel), GF(ConvolveUseThreshold), GR(ConvolveBias), GF(ConvolveTwoPass)}},
    // Collage
    {"PLACE",       OP_PLACE,          1, 1, nullptr, {RI(0)}},
    {"DOF",         OP_DOF,            1, 1, nullptr, {RI(0)}},
    {"CLIP",        OP_CLIP,           3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"MERGE",       OP_MERGE,          3, 1, nullptr, {RF(0), RF(1), RF(2)}},
    {"SPERCENT",    OP_SPERCENT,       4, 1, nullptr, {RI(0), RI(1), RF(2), RI(3)}},
    {"SPIXEL",      OP_SPIXEL,         4, 1, nullptr, {RI(0), RI(1), RF(2), RI(3)}},
    {"TRANSITION",  OP_TRANSITION,     5, 1, nullptr, {RR(0), RI(1), RF(2), RT(3), RT(4)}},
    {"TILER",       OP_TILER,          7, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6)}},
    {"EXTEND",      OP_EXTEND,         7, 1, nullptr, {RF(0), RF(1), RI(2), RI(3), RB(4, 0), RB(4, 1), RB(4, 2)}},
    {"KEYIN",       OP_KEY_IN,         9, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RF(6), RF(7), RF(8)}},
    {"STROKE",      OP_STROKE,        -1, 1, nullptr, {}},
    // Stroke settings
    {"STPOS",       OP_STROKE,         5, 0, nullptr, {RI(31), RI(32), RI(33), RF(34), RF(35)}},
    {"STAPP",       OP_STROKE,         3, 0, nullptr, {RF(28), RF(29), RF(30)}},
    {"STPAL",       OP_STROKE,         2, 0, nullptr, {RF(26), RF(27)}},
    {"STFADE",      OP_STROKE,         1, 0, nullptr, {RZ(25, 0, 4)}},
    {"STFLIP",      OP_STROKE,         4, 0, StrokeFlipHalves, {RI(23), RF(24), SKIP, SKIP}},
    {"STROTATE",    OP_STROKE,         5, 0, nullptr, {RR(18), RR(19), RI(20), RF(21), RI(22)}},
    {"STSIZING",    OP_STROKE,         5, 0, nullptr, {RR(13), RR(14), RI(15), RF(16), RI(17)}},
    {"STSHADOW",    OP_STROKE,         5, 0, nullptr, {RF(8), RI(9), RI(10), RI(11), RI(12)}},
    {"STBARREL",    OP_STROKE,         7, 0, nullptr, {RF(1), RF(2), RF(3), RF(4), RF(5), RF(6), RI(7)}},
    // Lighting
    {"REFRACT",     OP_REFRACT,        1, 1, nullptr, {RI(0)}},
    {"SHINE",       OP_SHINE,          4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"ANNULAR",     OP_ANNULAR,        5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"ASTERIZE",    OP_ASTERIZE,      10, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RF(7), RF(8), RF(9)}},
    // Plasma
    {"LIGHTNING",   OP_LIGHTNING,     12, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), GF(LightningAdditive)}},
    {"AURA",        OP_AURA,          16, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15)}},
    {"FIRE",        OP_FIRE,          24, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), GF(FireAdditive), RB(4, 0), RB(4, 1), RB(4, 2), RB(5, 0), RB(5, 1), RB(5, 2), RB(6, 0), RB(6, 1), RB(6, 2), RB(7, 0), RB(7, 1), RB(7, 2)}},
    // Render
    {"PARTICLES",   OP_PARTICLES,      1, 1, nullptr, {RT(0)}},
    {"FLATMAP",     OP_FLAT_MAP,       2, 1, nullptr, {RI(0), RI(1)}},
    {"EXFOLIATE",   OP_EXFOLIATION,    2, 1, nullptr, {RI(0), RI(1)}},
    {"ENTRAIN",     OP_ENTRAINMENT,    4, 1, nullptr, {RI(0), RI(1), RI(2), RI(3)}},
    {"RAYTRACE",    OP_RAY_TRACE,      4, 1, nullptr, {RI(0), RI(1), RT(2), RT(3)}},
    {"CRATER",      OP_CRATER,         5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), GI(CraterBurrowing)}},
    {"MANDELBROT",  OP_MANDELBROT,     6, 1, nullptr, {RR(0), RR(1), RR(2), RR(3), RR(4), RI(5)}},
    {"JULIA",       OP_JULIA,          7, 1, nullptr, {RR(0), RR(1), RR(2), RR(3), RR(4), RI(5), GF(JuliaLambda)}},
    {"PAGECURL",    OP_PAGECURL,      11, 1, nullptr, {RF(1), RF(3), RI(2), RI(0), GB(PageCurlExposureColor[0]), GB(PageCurlExposureColor[1]), GB(PageCurlExposureColor[2]), GB(PageCurlHighlightColor[0]), GB(PageCurlHighlightColor[1]), GB(PageCurlHighlightColor[2]), GI(PageCurlAlpha)}},
    {"TEXTURE",     OP_TEXTURE,       15, 1, nullptr, {RI(0), RI(1), RF(2), RR(3), RR(4), RI(5), RI(6), RI(7), RI(8), RX(9), RI(10), RI(11), RF(12), RF(13), GF(TextureOverwrite)}},
    {"BANG",        OP_BANG,          18, 1, nullptr, {RI(0), RI(1), RR(2), RR(3), RR(4), RR(5), RI(6), RI(7), RI(8), RI(9), RI(10), RX(11), RI(12), RI(13), RI(14), RI(15), RI(17), RI(16)}},
    {"RULER",       OP_RULER,         21, 1, nullptr, {RI(0), RI(1), RI(2), GF(RulerNumberPriority), RF(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9), RI(10), RI(11), RI(12), RI(13), RI(14), RI(15), RI(16), RI(17), RI(18), RI(19)}},
    {"GRID",        OP_GRID,          24, 1, GridColorCopy, {RI(0), RI(1), RI(2), RI(3), RI(4), RF(5), RF(6), RF(7), RB(8, 0), RB(8, 1), RB(8, 2), RB(8, 3), RB(9, 0), RB(9, 1), RB(9, 2), RB(9, 3), RB(10, 0), RB(10, 1), RB(10, 2), RB(10, 3), RB(11, 0), RB(11, 1), RB(11, 2), RB(11, 3)}},
    {"LANDSCAPE",   OP_LANDSCAPE,      4, 1, nullptr, {RI(6), RI(7), RI(11), RF(13)}},
    // Landscape settings
    {"LANDROT",     OP_LANDSCAPE,      6, 0, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5)}},
    {"LANDTEXT",    OP_LANDSCAPE,      7, 0, nullptr, {RI(23), RI(24), RI(25), RF(16), RF(17), RF(18), RI(20)}},
    {"LANDSCALE",   OP_LANDSCAPE,      3, 0, nullptr, {RI(8), RI(9), RI(10)}},
    {"LANDCLIFF",   OP_LANDSCAPE,      2, 0, nullptr, {RF(19), RI(15)}},
    {"LANDWATER",   OP_LANDSCAPE,      3, 0, nullptr, {RF(14), RI(12), RI(22)}},
    {"LANDHAZE",    OP_LANDSCAPE,      2, 0, nullptr, {RI(21), RI(26)}},
    // Video
    {"MAKEFIELDS",  OP_MAKEFIELDS,     2, 1, nullptr, {RF(0), RF(1)}},
    {"SCANLINE",    OP_SCANLINE,       2, 1, nullptr, {RF(1), RI(0)}},
    {"NTSC",        OP_NTSC_FILTER,    2, 1, nullptr, {RF(0), RF(1)}},
    {"FRATE",       OP_FRAME_RATES,    3, 1, nullptr, {RI(0), RI(1), RI(2)}},
    {"FLICKER",     OP_FLICKER,        4, 1, nullptr, {RI(0), RC(1, 1, INT32_MAX), RI(2), RI(3)}},
    {"FILMGRAIN",   OP_FILM_GRAIN,     5, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RF(4)}},
    {"JITTER",      OP_JITTER,        10, 1, nullptr, {RI(0), RI(1), RI(2), RI(3), RI(4), RI(5), RI(6), RI(7), RI(8), RI(9)}},
    {"STABILIZE",   OP_STABILIZE,     10, 1, nullptr, {RI(0), RI(1), RR(2), RR(3), RI(4), RC(5, INT32_MIN, 255), RC(6, INT32_MIN, 255), RC(7, INT32_MIN, 255), RC(8, INT32_MIN, 255), RF(9)}},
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
    {"MULTIPLY", OP_MULTIPLY},
    {"WONK",     OP_WONK},
    {"CIRCE",    OP_CIRCE},
    {"POLARREC", OP_POLAR_REC},
    {"FORCED",   OP_FORCEDYN},
    {"INVALPHA", OP_INVERT_ALPHA},
    {"TOONIZE",  OP_TOONIZE},
    {"PSEUDO",   OP_PSEUDO_COLOR},
    {"FALSEC",   OP_FALSE_COLOR},
    {"SOLARIZE", OP_SOLARIZE},
};

// ---- Running an operation from a script ----

// What a nested run of the execution driver overwrites of the run that the script is part of.
// The image roles are kept by the run state itself, which clears an image that the step
// closes; the saved set is let go however the step ends.
struct SavedRunState {
    OpSavedImages Images;
    OpRunRecord Run;
    int32_t Running, ViewsBusy;   // OperationRunning and ViewOperationBusy, the program's own
    bool Restored = false;
    ~SavedRunState()
    {
        if (!Restored) OpStateRestoreImages(&Images);
    }
};

static void SaveRunState(SavedRunState& s)
{
    OpStateSaveImages(&s.Images);
    s.Run = OpRun;
    s.Running = OperationRunning;
    s.ViewsBusy = ViewOperationBusy;
}

static void RestoreRunState(SavedRunState& s)
{
    OpStateRestoreImages(&s.Images);
    s.Restored = true;
    OpRun = s.Run;
    OperationRunning = s.Running;
    ViewOperationBusy = s.ViewsBusy;   // the views stay deaf to the mouse for the rest of the run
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
