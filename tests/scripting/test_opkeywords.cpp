// The operation keywords: the table against the keyword list and the registry, what the keywords
// with exceptions store, the op ids they run, and the undo level of a script run on a headless
// view when its operations apply, are refused or fail.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "areas/areahooks.h"
#include "areas/feather.h"
#include "core/hooks.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "opframework/ophooks.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/opstrings.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/convolve.h"
#include "scene3d/terrainops.h"
#include "scripting/opkeywords.h"
#include "scripting/script.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptop.h"
#include "scripting/scriptops.h"
#include "tests/catalogue/catalogue_table.h"
#include "display/displaysettings.h"
#include "scripting/scriptsettings.h"
#include "services/opids.h"
#include "services/shellstate.h"
#include "tests/ops/runfixture.h"
#include "tests/scripting/scripttest.h"

namespace {

// Checks the keywords that run image operations, from their registry rows down to the pixels they
// change. Programs go through the real interpreter. In OpKeywordTest the step runner is replaced,
// so a keyword only stores its arguments and its operation id lands in RanOps, in call order. In
// OpKeywordRunTest the real runner works on a small view, and pixels, undo levels and image roles
// are compared. The registry, the runner, the message box and the run's state are globals: a test
// that changes one must put it back or set it anew before it is used again.
std::vector<int32_t> RanOps;
// Takes the place of RunOperationStep. The id is read at the moment of the call, so it records
// what the keyword had set as the current operation by then; the 0 lets the run count as done.
int RecordRun(HostWindow, int32_t)
{
    RanOps.push_back(CurrentOpId);
    return 0;
}

// Shared by the message box functions of several tests. RunProgram empties it before each run; a
// test that starts a script in another way must clear it itself.
std::vector<std::string> Boxes;
// Keeps only boxes with the script's output caption, so a box raised under another caption does
// not show up in a result. The return value 1 is what a Windows message box gives for OK.
int RecordBox(const char* text, const char* caption, int)
{
    if (strcmp(caption, "Script Output") == 0) Boxes.push_back(text);
    return 1;
}

// Runs a program as a script file; the "Script Output" boxes it raised, joined with '|'.
std::string RunProgram(const std::string& program)
{
    // Writes the program to a temporary file, runs it with arguments laid out as on a command line
    // and removes the file again. Error reports come back among the boxes too, so an empty result
    // means that the program neither printed nor reported an error. RecordBox stays installed
    // afterwards.
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, program);
    Boxes.clear();
    Host.MessageBox = RecordBox;
    const char* vector[2] = {"qv", path.c_str()};
    RunScript(2, vector);
    remove(path.c_str());
    std::string joined;
    for (size_t i = 0; i < Boxes.size(); i++) joined += (i ? "|" : "") + Boxes[i];
    return joined;
}

// Puts the script file's folder (with its separator) and its name into the two slots of the
// Script operation or of a function key.
void NameScript(const std::string& path, char* folder, size_t folderSize, char* name, size_t nameSize)
{
    // For "/tmp/a.lvs" the folder becomes "/tmp/" and the name "a.lvs". Without a slash rfind
    // gives npos, npos + 1 wraps to 0, and so the folder is empty and the name is the whole path.
    size_t slash = path.rfind('/');
    snprintf(folder, folderSize, "%s", path.substr(0, slash + 1).c_str());
    snprintf(name, nameSize, "%s", path.substr(slash + 1).c_str());
}

// Indexed by the kind of a keyword argument, so the letters must stand in the order of the KWA_
// values. A kind added there needs its letter at the same place here, or the comparison with
// KeywordList goes wrong.
const char KindLetter[] = "-IFRBTCZXS";

// The keywords in their order, each with its operation, its argument count (-1 any), whether
// it runs the operation (0: it only stores) and whether it has code of its own; then its
// arguments in order: the kind (I integer, F flag, R real, B byte of a colour, T text,
// C clamped, Z fade mode, X class with 0 and 1 exchanged, S stored by the keyword's own code),
// the parameter row it goes to with the byte of a colour row after a dot, and the row's caption
// (none where the row has no text); or "-" and the setting it goes to where no row takes it.
struct ListedKeyword {
    const char* Keyword;
    int32_t OpId, Count, Runs, Special;
    // In EXTEND, "B4.1 Edge Color" means a colour byte that goes to row 4, byte 1, of the row
    // captioned Edge Color. "I- MakeAlphaLevel" means an integer that no row takes and that goes
    // to that variable.
    const char* Args;
};

// Written out by hand as the expected side and not built from the registry, so that a changed row
// shows as a difference. Arguments stand in the order a script gives them, which need not be the
// row order: FLIP fills row 1 before row 0. Several keywords may share one operation, as STROKE,
// which runs 3801, does with STPOS and others that only store for it.
const ListedKeyword KeywordList[] = {
    {"BRIGHT", 3182, 1, 1, 0, "I0 Amount"},
    {"CONTRAST", 3181, 1, 1, 0, "I0 Amount"},
    {"GAMMA", 3183, 1, 1, 0, "I0 Amount"},
    {"SWAPRGBA", 3228, 1, 1, 0, "I0 Swap Type"},
    {"HISTO", 3185, 1, 1, 1, "F0 Gather"},
    {"REMAP", 3189, 2, 1, 0, "I0 Nearness; I1 Offset"},
    {"CHANMAP", 3247, 2, 1, 0, "I1 Mode; I2 Smooth"},
    {"SAMPLE", 3187, 2, 1, 0, "F0 Make Key Color; F1 Include Extremes"},
    {"COLORFILL", 3186, 3, 1, 0, "I0 Red; I1 Green; I2 Blue"},
    {"BALANCE", 3184, 4, 1, 0, "I1 Red; I2 Green; I3 Blue; F0 Dynamic Range"},
    {"COLORIZE", 3188, 4, 1, 0, "I0 Hue; I1 Saturation; I- ColorizeLuminance; F2 Apply Sat"},
    {"BUILDPAL", 3178, 4, 1, 0, "F0 Clear; F1 Accumulate; F2 Select; F- BuildPaletteTransparent"},
    {"MAKEAREA", 3191, 1, 1, 0, "F- MakeAreaUpdateTimeLine"},
    {"SAMPLEA", 3726, 1, 1, 1, "I0 Mode"},
    {"SHAVEALPHA", 3197, 1, 1, 0, "I0 Bump Size"},
    {"SOFTALPHA", 3196, 1, 1, 0, "I0 Radius"},
    {"HARDALPHA", 3195, 2, 1, 0, "I0 Threshold; I1 Amount"},
    {"CLIPALPHA", 3176, 3, 1, 0, "F0; F1 Display Clip; F2"},
    {"MAKEALPHA", 3192, 4, 1, 0, "F1 With Source; F0 With Existing; I2 Add/subtract; I- MakeAlphaLevel"},
    {"PROMOTERGB", 3223, 5, 1, 0,
     "F- PromoteRed; F- PromoteGreen; F- PromoteBlue; F- PromoteGreyscale; F- PromoteInvert"},
    {"KEYTOALPHA", 3193, 8, 1, 0,
     "F6 Inverse; F7 Soft Match; I0 Red; I1 Green; I2 Blue; I3 Red Range; I4 Green Range; I5 Blue Range"},
    {"MONOCHROME", 3179, 1, 1, 0, "F0 Luminance"},
    {"HUE", 3722, 1, 1, 0, "I0 Hue Adjust"},
    {"SAT", 3723, 1, 1, 0, "I0 Saturation Adjust"},
    {"VALUE", 3724, 1, 1, 0, "I0"},
    {"ANTIQUE", 3713, 1, 1, 0, "F0 Antique Mode"},
    {"GLARE", 3717, 2, 1, 0, "F0 Glare Setting; I1 Glare Amount"},
    {"GEL", 3725, 3, 1, 0, "F- GelRed; F- GelGreen; F- GelBlue"},
    {"NEGATIVE", 3115, 5, 1, 0,
     "I0 Mode; F- NegativeChannel[0]; F- NegativeChannel[1]; F- NegativeChannel[2]; F- NegativeBlack"},
    {"REMOVE", 3156, 1, 1, 0, "I0 Amount"},
    {"BLUR", 3155, 1, 1, 0, "I0 Radius /10"},
    {"RELIEF", 3151, 1, 1, 0, "I0 Multiply"},
    {"ENCRYPT", 3227, 1, 1, 0, "T0 Password"},
    {"MINIMUM", 3249, 2, 1, 1, "I0 Channel; S-"},
    {"MAXIMUM", 3252, 2, 1, 1, "I0 Channel; S-"},
    {"ADDTEXTURE", 3719, 2, 1, 0, "I0 Intensity; F1 Tile"},
    {"SHARPEN", 3154, 2, 1, 0, "I0 Amount; I1 Radius /10"},
    {"SHAVE", 3157, 2, 1, 0, "I0 Severity; I1 Direction"},
    {"RIS", 3262, 2, 1, 0, "C0 Vertical %; C1 Horizontal %"},
    {"RIC", 3261, 2, 1, 0, "C0 Replace %; C1 Size"},
    {"ELEVATIONS", 3153, 3, 1, 0, "I0 Sea Level; I1 Shading; F2 Use Palette"},
    {"DITHER", 3152, 5, 1, 0, "I0 X spacing; I1 Y spacing; I2 Amount; I3 Seed; F4 Gray"},
    {"HREMOVE", 3234, 5, 1, 1, "I7 RGBA/HSV; S-; S-; S-; S-"},
    {"VREMOVE", 3235, 5, 1, 1, "I7 RGBA/HSV; S-; S-; S-; S-"},
    {"CANVAS", 3158, 6, 1, 0, "I0 Radius /10; I1 Amount; F2 Tile; I3 Transparency; I4 Emboss; F5 B+W Emboss"},
    {"CONTOUR", 3159, 9, 1, 0,
     "I0 Red; I1 Green; I2 Blue; I3 Red backgound; I4 Green background; I5 Blue background; F6 Apply Background; "
     "I7 Interval; F8 Edge Detection"},
    {"RIP", 3248, 19, 1, 0,
     "I0 Metric TL; I1 Metric ML; I2 Metric TR; I3 Metric R; I4 Metric BR; I5 Metric BM; I6 Metric BL; "
     "I7 Metric L; I8 Rebuild TL; I9 Rebuild TM; I10 Rebuild TR; I11 Rebuild R; I12 Rebuild BR; I13 Rebuild BM; "
     "I14 Rebuild BL; I15 Rebuild L; I16 RIP Threshold; I17 RIP Mode; F18 Exclude Worst"},
    {"EXPBLUR", 3123, 2, 1, 0, "I0 Length; I1 Amount"},
    {"MOTIONBLUR", 3121, 3, 1, 0, "I0 Length; I1 Direction; I2 Amount"},
    {"SPIRALBLUR", 3122, 3, 1, 0, "I0 Length; I1 Direction; I2 Amount"},
    {"TURN90", 3139, 1, 1, 0, "I0 Steps"},
    {"MIRROR", 3117, 1, 1, 0, "I0 Mirror Angle"},
    {"SWIRL", 3133, 1, 1, 0, "I0 Angle"},
    {"CARIC", 3132, 1, 1, 0, "I0 Distortion"},
    {"DOME", 3131, 1, 1, 0, "I0 Distortion"},
    {"FLIP", 3138, 2, 1, 0, "F1 Horizontal; F0 Vertical"},
    {"ROTATE", 3137, 2, 1, 0, "I0 Angle; F1 In Place"},
    {"ROLL", 3221, 3, 1, 0, "I0 Roll X; I1 Roll Y; I2 Scroll Warps"},
    {"KALEIDO", 3116, 3, 1, 0, "I0 Mirror; F1 Rotate; I2 Rotation"},
    {"TURBULENCE", 3129, 4, 1, 0, "I0 Whorls; I1 Swirliness; I2 Movement; I3 Seed"},
    {"SURFWARP", 3128, 4, 1, 0, "I0 Direction; I1 Amount; I2 Mid Level; I3 Shading"},
    {"SHEAR", 3728, 4, 1, 0, "R0 Shear Amount; I1 Shear Base; F2 Shear Wrap; F3 Alpha Insertion"},
    {"BEND", 3729, 4, 1, 0, "R0 Bend Amount; I1 Bend Base; F2 Bend Wrap; F3 Alpha Insertion"},
    {"MELT", 3237, 4, 1, 0, "I0 Melt Amount; I1 Melt Direction; I2 Starting Gradient; I3 Ending Gradient"},
    {"RADWAVE", 3135, 6, 1, 0, "I0 Distortion; I1 Length; I2 Half-waves; I3 Radius; I4 Phase; I5 Shading"},
    {"PERSPECTIVE", 3136, 8, 1, 0, "I0 X Rot; I1 Y Rot; I2 Z Rot; I3 X Dist; I4 Y Dist; I5 Z Dist; I6 X Mag; I7 Y Mag"},
    {"WAVES", 3134, 9, 1, 0,
     "I0 X Length; I1 X Front; I2 X Side; I3 Y Length; I4 Y Front; I5 Y Side; I6 Shading; I7 X Phase; I8 Y Phase"},
    {"LINFILL", 3146, 3, 1, 0, "I0 Angle; I1 Cycle; F2 Smooth"},
    {"CONCENTRIC", 3147, 4, 1, 0, "I0 Cycle; I1 X Bias; I2 Y Bias; F3 Smooth"},
    {"RADIAL", 3148, 4, 1, 0, "I0 Cycle; I1 X Bias; I2 Y Bias; F3 Smooth"},
    {"PIXELIZE", 3143, 6, 1, 0, "I0 Red; I1 Green; I2 Blue; I3 X size; I4 Y size; I5 Width"},
    {"OUTFILL", 3149, 7, 1, 0, "I0 Width; I1 Generations; I2 Cycle; F3 Inside; F4 Smooth; F5 Repeat; F6 Crystal"},
    {"NET", 3141, 8, 1, 0,
     "I0 Red; I1 Green; I2 Blue; I3 X Spacing; I4 Y Spacing; I5 X movement; I6 Y movement; I7 Line Width"},
    {"CELL", 3144, 8, 1, 0,
     "I0 Red; I1 Green; I2 Blue; F3 Discrete Edge; F4 Translucent; I5 Width; I6 Height; I7 Edge Fade In"},
    {"LINED", 3145, 8, 1, 0,
     "I0 Red; I1 Green; I2 Blue; F3 Place Background; I4 Background Red; I5 Background Green; I6 Background Blue; "
     "I7 Height"},
    {"RTILE", 3142, 9, 1, 0,
     "I0 Red; I1 Green; I2 Blue; I3 Width; I4 Height; I5 X movement; I6 Y movement; I7 Amount; I8 Border"},
    {"WATERCOLOR", 3259, 1, 1, 0, "I0 Watercolor Value"},
    {"GOUACHE", 3166, 2, 1, 0, "I0 Radius; I1 Intensity"},
    {"ADD", 3163, 1, 1, 0, "I0 On Gray"},
    {"SUBTRACT", 3164, 1, 1, 0, "I0 On Gray"},
    {"COMBINE", 3165, 1, 1, 0, "I0 Mode"},
    {"NLOG", 3226, 1, 1, 0, "I0 Logarithmatize Colors"},
    {"DERIVATIVE", 3161, 3, 1, 0, "I1 Multiply; F0 On Gray; F2 Add"},
    {"VARIANCE", 3162, 3, 1, 0, "I0 Multiply; I1 Radius; F2 Add"},
    {"CONVOLVE", 3574, 13, 1, 0,
     "R0 Cell 1; R3 Cell 4; R6 Cell 7; R1 Cell 2; R4 Cell 5; R7 Cell 8; R2 Cell 3; R5 Cell 6; R8 Cell 9; "
     "R- ConvolveThresholdLevel; F- ConvolveUseThreshold; R- ConvolveBias; F- ConvolveTwoPass"},
    {"PLACE", 3175, 1, 1, 0, "I0 Only in Area"},
    {"DOF", 3254, 1, 1, 0, "I0 Aperature"},
    {"CLIP", 3171, 3, 1, 0, "F0 As Source; F1 Display Clip; F2"},
    {"MERGE", 3172, 3, 1, 0, "F0 Warp to Shape; F1; F2 Tile Source"},
    {"SPERCENT", 3242, 4, 1, 0,
     "I0 Scale Percent, X percent; I1 Scale Percent, Y percent; F2 Replace Image; I3 Priority"},
    {"SPIXEL", 3243, 4, 1, 0, "I0 Scale Pixelwise, Xwidth; I1 Scale Pixelwise, Y width; F2 Replace Image; I3 Priority"},
    {"TRANSITION", 3231, 5, 1, 0, "R0 Transition Time; I1 Priority; F2 Scale To Transition; T3 Path; T4 Filename"},
    {"TILER", 3236, 7, 1, 0,
     "I0 # of Cells, X; I1 # of Cells, Y; I2 Current Cell, X (Not Trendable); I3 Current Cell, Y (Not Trendable); "
     "I4 Priority; I5 Scaling; I6 Align"},
    {"EXTEND", 3214, 7, 1, 0,
     "F0 Replicate; F1 Replace Image; I2 Direction; I3 Amount; B4.0 Edge Color; B4.1 Edge Color; B4.2 Edge Color"},
    {"KEYIN", 3177, 9, 1, 0,
     "I0 Red; I1 Green; I2 Blue; I3 Red Range; I4 Green Range; I5 Blue Range; F6 On Source; F7 Inverse; "
     "F8 Soft Replace"},
    {"STROKE", 3801, -1, 1, 0, ""},
    {"STPOS", 3801, 5, 0, 0,
     "I31 Interval; I32 Roughness; I33 Displacement Seed; F34 Zero Displacement; F35 Ghost Write"},
    {"STAPP", 3801, 3, 0, 0, "F28 Transparency Mode; F29 Hue Lock; F30 Smooth Absolute Transparency"},
    {"STPAL", 3801, 2, 0, 0, "F26 Smooth Mode; F27 Wrap"},
    {"STFADE", 3801, 1, 0, 0, "Z25 Fade Mode"},
    {"STFLIP", 3801, 4, 0, 1, "I23 Brush Flip Seed; F24 Brush Flip Reseed; S-; S-"},
    {"STROTATE", 3801, 5, 0, 0,
     "R18 Upsize Value; R19 Downsize Value; I20 Size Seed; F21 Size Reseed; I22 Brush Size Mode"},
    {"STSIZING", 3801, 5, 0, 0,
     "R13 Rotate Amount 1; R14 Rotate Amount 2; I15 Rotate Seed; F16 Rotate Reseed; I17 Brush Rotation"},
    {"STSHADOW", 3801, 5, 0, 0,
     "F8 Shadow; I9 Blend; I10 Shadow Diffusion; I11 Shadow Offset, X; I12 Shadow Offset, Y"},
    {"STBARREL", 3801, 7, 0, 0,
     "F1 Image Barrel; F2 Barrel Random; F3 No Random; F4 Barrel Reverse; F5 Barrel Zero; F6 Barrel Random; "
     "I7 Barrel Seed"},
    {"REFRACT", 3113, 1, 1, 0, "I0 Rotation"},
    {"SHINE", 3114, 4, 1, 0, "I0 Width; I1 Height; I2 Amount; I3 Threshold"},
    {"ANNULAR", 3112, 5, 1, 0, "I0 Red; I1 Green; I2 Blue; I3 Saturation; F4 Additive"},
    {"ASTERIZE", 3111, 10, 1, 0,
     "I0 Arm Red; I1 Arm Green; I2 Arm Blue; I3 Center Saturation; I4 Arm Width; I5 Rotation; I6 Number of Arms; "
     "F7 Center Spot; F8 Additive; F9 Taper Arms"},
    {"LIGHTNING", 3211, 12, 1, 0,
     "I0 Width; I1 Direction; I2 Branching; I3 Seed; I4 Zagging; I5 Red; I6 Green; I7 Blue; I8 Saturation; "
     "I9 Glow; I10 Taper; F- LightningAdditive"},
    {"AURA", 3212, 16, 1, 0,
     "I0 Width; I1 Connect; I2 Radiate; I3 Seed; I4 Spokes; I5 Spoke Var; I6 Rings; I7 Ring Var; I8 Inner Fade; "
     "I9 Inner Red; I10 Inner Green; I11 Inner Blue; I12 Outer Fade; I13 Outer Red; I14 Outer Green; I15 Outer Blue"},
    {"FIRE", 3213, 24, 1, 0,
     "I0 Length; I1 Direction; I2 Propagate; I3 Seed; I8 Lat Structure; I9 Lat Turb; I10 Long Structure; "
     "I11 Long Turb; I12 Wobbles; I13 Wobble Amount; I14 Distortion; F- FireAdditive; B4.0 Base Color; "
     "B4.1 Base Color; B4.2 Base Color; B5.0 Mid Color; B5.1 Mid Color; B5.2 Mid Color; B6.0 End Color; "
     "B6.1 End Color; B6.2 End Color; B7.0 Tip Color; B7.1 Tip Color; B7.2 Tip Color"},
    {"PARTICLES", 3701, 1, 1, 0, "T0 File"},
    {"FLATMAP", 3573, 2, 1, 0, "I0 Sea Level; I1 Steepness"},
    {"EXFOLIATE", 3571, 2, 1, 0, "I0 Thermal Stress; I1 Angle Of Rill"},
    {"ENTRAIN", 3759, 4, 1, 0, "I0 Amount of Rain; I1 Sea Level; I2 Amount of Erosion; I3 Sediment Deposition"},
    {"RAYTRACE", 3215, 4, 1, 0, "I0 Antialias; I1 Recusion; T2 Path; T3 Filename"},
    {"CRATER", 3572, 5, 1, 0, "I0 Impact; I1 Variance; I2 Random Seed; I3 Leveling; I- CraterBurrowing"},
    {"MANDELBROT", 3217, 6, 1, 0,
     "R0 Mandelbrot p1; R1 Mandelbrot p2; R2 Mandel Zoom; R3 Mandel X Pan; R4 Mandel Y Pan; I5 Palette Offset"},
    {"JULIA", 3216, 7, 1, 0,
     "R0 Julia P1; R1 Julia P2; R2 Julia Zoom; R3 Julia X Pan; R4 Julia Y Pan; I5 Palette Offset; F- JuliaLambda"},
    {"PAGECURL", 3727, 11, 1, 0,
     "F1 Shading; F3 HorV; I2 Corner; I0 Transparency; B- PageCurlExposureColor[0]; B- PageCurlExposureColor[1]; "
     "B- PageCurlExposureColor[2]; B- PageCurlHighlightColor[0]; B- PageCurlHighlightColor[1]; "
     "B- PageCurlHighlightColor[2]; I- PageCurlAlpha"},
    {"TEXTURE", 3245, 15, 1, 0,
     "I0 Texture Type; I1 Scroll Direction; F2 Illuminated; R3 T-Variance; R4 Detail; I5 Texture Detail; I6 Seed; "
     "I7 Depth; I8 Turbulance; X9 Texture Class; I10 Lo Threshold; I11 Hi Threshold; F12 Max Dynamic; "
     "F13 Inversion; F- TextureOverwrite"},
    {"BANG", 3246, 18, 1, 0,
     "I0 Scroll Direction; I1 Peaking; R2 T-Variance; R3 Minimum Radius; R4 Maximum Radius; R5 Detail; "
     "I6 Texture Resolution; I7 Transparency; I8 Seed; I9 Depth; I10 Turbulance; X11 Class; I12 Lo Threshold; "
     "I13 Hi Threshold; I14 Max Dynamic; I15 Inversion; I17 Overfill; I16 Lock Palette"},
    {"RULER", 3244, 21, 1, 0,
     "I0 Ruler Align; I1 Ruler Offset; I2 Ruler Start; F- RulerNumberPriority; F3 New Image; I4 Number Color Red; "
     "I5 Number Color Green; I6 Number Color Blue; I7 Number Color Alpha; I8 Gradient Color Red; "
     "I9 Gradient Color Green; I10 Gradient Color Blue; I11 Gradient Color Alpha; I12 Background Color Red; "
     "I13 Background Color Green; I14 Background Color Blue; I15 Background Color Alpha; I16 Border Color Red; "
     "I17 Border Color Green; I18 Border Color Blue; I19 Border Color Alpha"},
    {"GRID", 3253, 24, 1, 1,
     "I0 Xwidth; I1 Ywidth; I2 X,Y,XY Priority; I3 Line Weight; I4 Starting Number; F5 Number Priority; "
     "F6 New Image (not operative in timeline); F7 Number Every Intersection; B8.0 Number Colors; "
     "B8.1 Number Colors; B8.2 Number Colors; B8.3 Number Colors; B9.0 Gradient Colors; B9.1 Gradient Colors; "
     "B9.2 Gradient Colors; B9.3 Gradient Colors; B10.0 Background Colors; B10.1 Background Colors; "
     "B10.2 Background Colors; B10.3 Background Colors; B11.0 Border Colors; B11.1 Border Colors; "
     "B11.2 Border Colors; B11.3 Border Colors"},
    {"LANDSCAPE", 3251, 4, 1, 0, "I6 Elevation; I7 Mixture; I11 Grid Scale; F13 Solid"},
    {"LANDROT", 3251, 6, 0, 0,
     "I0 X Rotation; I1 Y Rotation; I2 Z Rotation; I3 Light X Rot; I4 Light Y Rot; I5 Light Z Rot"},
    {"LANDTEXT", 3251, 7, 0, 0,
     "I23 Z Delta; I24 Texture Depth; I25 Camera Depth; F16 Texturing; F17 Stereo; F18 Perspective; "
     "I20 Land Ambient Lighting"},
    {"LANDSCALE", 3251, 3, 0, 0, "I8 Land XS; I9 Land YS; I10 Land ZS"},
    {"LANDCLIFF", 3251, 2, 0, 0, "F19 Cliff Threshold; I15 Steepness"},
    {"LANDWATER", 3251, 3, 0, 0, "F14 Steepness; I12 Sea Level; I22 Sky Reflection"},
    {"LANDHAZE", 3251, 2, 0, 0, "I21 Haze Level; I26 Fog Linearity"},
    {"MAKEFIELDS", 3222, 2, 1, 0, "F0 Even Field Dominant; F1 Replace Frame"},
    {"SCANLINE", 3232, 2, 1, 0, "F1 Scanline State; I0 Scanline Width"},
    {"NTSC", 3751, 2, 1, 0, "F0 NTSC Filter; F1 NTSC Limit"},
    {"FRATE", 3752, 3, 1, 0, "I0 Method; I1 NTSC/PAL; I2 Interlace Method"},
    {"FLICKER", 3256, 4, 1, 0, "I0 Seed; C1 Probability 1/X; I2 Max Change (%); I3 Min Change (%)"},
    {"FILMGRAIN", 3753, 5, 1, 0, "I0 Grain Width; I1 Grain Height; I2 Intensity; I3 Seed Value; F4"},
    {"JITTER", 3255, 10, 1, 0,
     "I0 Seed; I1 Jitter Direction (0=up, 1=down, 2=rand); I2 Probablilty (1/ X); I3 Spoke Interval; "
     "I4 Max Spokes; I5 Interstatial Region (width); I6 Interstatial Region (Red); I7 Interstatial Region (Green); "
     "I8 Interstatial Region (Blue); I9 Interstatial Region (Alpha)"},
    {"STABILIZE", 3257, 10, 1, 0,
     "I0 Point Of Interest (X); I1 Point of Interest (Y); R2 Displacement (X); R3 Displacement (Y); I4 Gather; "
     "C5 Red; C6 Green; C7 Blue; C8 Alpha; F9 Edge Type"},
};

// The listed arguments of a keyword, split at "; ".
std::vector<std::string> ListedArgs(const std::string& text)
{
    std::vector<std::string> out;
    // The step of 2 skips the separator. For the last argument end is the text's size, so at
    // passes the size and the loop stops. An empty text gives no arguments, which is what STROKE
    // needs.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("; ", at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Fixture for tests that look at storing and at operation ids and not at pixels: no operation
// really runs while RecordRun is installed.
class OpKeywordTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // RanOps is a global and would still hold the ids of the test before.
        RanOps.clear();
        OpKeywordRunner = RecordRun;
    }
    void TearDown() override
    {
        // The runner is a global, so leaving the recorder in place would keep the real operations
        // from running in later tests. The script's target and capture are cleared before the base
        // fixture takes down its own state.
        OpKeywordRunner = RunOperationStep;
        SetScriptTarget(nullptr);
        ScriptRunCapture = nullptr;
        RunTest::TearDown();
    }
};

// Every operation keyword, found by its name in the registry, and its operation's id.
struct FoundKeyword {
    // Points at the keyword row that the registry uses and is not a copy, so it is good only as
    // long as that row exists.
    const OpKeywordSpec* Row;
    int32_t OpId;
};
// A statement keyword is marked by its Count. A nonzero argument selects those rows and 0 selects
// all the others, which include STROKE with its count of -1 for any number of arguments.
std::vector<FoundKeyword> RegisteredKeywords(int statements)
{
    std::vector<FoundKeyword> found;
    for (int32_t i = 0; i < OpCount; i++)
        for (int32_t k = 0; k < OpTable[i].KeywordCount; k++)
            if ((OpTable[i].Keywords[k].Count == OP_KEYWORD_STATEMENT) == (statements != 0))
                found.push_back({&OpTable[i].Keywords[k], OpTable[i].OpId});
    return found;
}

// The keywords of the catalogue's operations (an operation added since carries its own).
std::vector<FoundKeyword> CatalogueKeywords(int statements)
{
    std::vector<FoundKeyword> found;
    // Tests against the fixed list and the two script tables use this narrower set, so a newly
    // added operation does not break them. Checks that must hold for added operations as well use
    // RegisteredKeywords directly.
    for (const FoundKeyword& k : RegisteredKeywords(statements))
        if (CatalogueListsOp(k.OpId)) found.push_back(k);
    return found;
}

TEST_F(OpKeywordTest, TableMatchesTheKeywordListAndTheRegistry)
{
    // Equal sizes work together with the lookups below: if each listed name is found and the
    // counts agree, the registry has no keyword that the list lacks.
    ASSERT_EQ(CatalogueKeywords(0).size(), sizeof KeywordList / sizeof KeywordList[0]);
    for (const ListedKeyword& listed : KeywordList) {
        SCOPED_TRACE(listed.Keyword);
        int32_t op = 0;
        const OpKeywordSpec* found = FindOpKeyword(listed.Keyword, &op);
        ASSERT_NE(found, nullptr);
        const OpKeywordSpec& row = *found;
        EXPECT_EQ(op, listed.OpId);
        EXPECT_EQ(row.Count, listed.Count);
        EXPECT_EQ(row.Runs, listed.Runs);
        EXPECT_EQ(OpKeywordSpecial(listed.Keyword) != nullptr, listed.Special != 0);
        const std::vector<std::string> args = ListedArgs(listed.Args);
        // A count of -1 stands for any number of arguments and has to go with an empty list. The
        // assertion stops here on a mismatch, because the loop below indexes the registry's
        // arguments by the listed ones.
        ASSERT_EQ((int32_t)args.size(), row.Count < 0 ? 0 : row.Count);
        const OperationDescriptor* d = OpDescriptorById(op);
        ASSERT_NE(d, nullptr);
        for (size_t a = 0; a < args.size(); a++) {
            const OpKeywordArg& arg = row.Args[a];
            const std::string& want = args[a];
            SCOPED_TRACE(want);
            EXPECT_EQ(KindLetter[arg.Kind], want[0]) << a;
            const size_t blank = want.find(' ');
            const std::string name = blank == std::string::npos ? "" : want.substr(blank + 1);
            // A dash in place of the row number means that no parameter row takes the argument. It
            // must then name the variable it goes to, except for kind S, where the keyword's own
            // code stores the value and the row must name none.
            if (want[1] == '-') {
                EXPECT_LT(arg.Row, 0) << a;
                if (want[0] == 'S') EXPECT_EQ(arg.Global, nullptr) << a;
                else EXPECT_STREQ(arg.Global ? arg.GlobalName : "(none)", name.c_str()) << a;
                continue;
            }
            // atoi stops at the first character that is no digit, so "B4.1 Edge Color" gives 4
            // here and the byte number 1 is read after the dot.
            const int32_t target = atoi(want.c_str() + 1);
            EXPECT_EQ(arg.Row, target) << a;
            const size_t dot = want.find('.');
            // The dot counts only when it comes before the first blank, as part of the target; a
            // dot inside a caption must not be read as a byte number. With no caption blank is
            // npos and any dot qualifies.
            if (dot != std::string::npos && dot < blank) EXPECT_EQ(arg.Part, atoi(want.c_str() + dot + 1)) << a;
            const char* caption = arg.Row >= 0 ? OpStringText(d->ParamId[arg.Row]) : nullptr;
            // A row without text is listed without a caption, so a missing string and an empty one
            // compare as equal.
            EXPECT_STREQ(caption ? caption : "", name.c_str()) << a;
        }
    }
    // Every row target exists with a kind that takes the argument.
    for (const FoundKeyword& k : RegisteredKeywords(0)) {
        const OpKeywordSpec& row = *k.Row;
        SCOPED_TRACE(row.Keyword);
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            if (arg.Row < 0) {
                // An argument without a row needs another place to go: a named variable or the
                // keyword's own code.
                EXPECT_TRUE(arg.Global || arg.Kind == KWA_SPECIAL) << a;
                continue;
            }
            // Starts at -1 so that a lookup that sets no kind cannot match one of the kinds tested
            // below by accident.
            int32_t kind = -1;
            EXPECT_NE(OpKeywordRowValue(k.OpId, arg.Row, &kind), nullptr) << a;
            // The stored form must fit the row: text needs one of the text kinds, a byte a colour
            // row and a real a float row. Integer-like arguments may also go to a float row, where
            // the value is converted on storing.
            if (arg.Kind == KWA_TEXT) EXPECT_TRUE(kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) << a;
            else if (arg.Kind == KWA_BYTE) EXPECT_EQ(kind, PARAM_COLOR) << a;
            else if (arg.Kind == KWA_REAL) EXPECT_EQ(kind, PARAM_FLOAT) << a;
            else EXPECT_TRUE(kind == PARAM_INT || kind == PARAM_PLAIN || kind == PARAM_FLOAT) << a;
        }
    }
}

// The function list and the statement table name the keywords that the catalogue's operations
// carry, and no other: a row of the list that names no operation's keyword runs nothing. Every
// keyword an operation carries is found, those of an operation added since too, as itself.
TEST_F(OpKeywordTest, TheFunctionListAndStatementsNameTheOperationsKeywords)
{
    std::vector<std::string> listed, statements;
    // The shared handler marks the rows that belong to operation keywords; functions and
    // statements with other handlers are passed over.
    for (const ScriptFunctionEntry& f : ScriptFunctionTable)
        if (f.Handler == OpKeywordFunction) listed.push_back(f.Name);
    for (const ScriptStatementRow& s : ScriptStatementTable)
        if (s.Handler == OpKeywordStatement) statements.push_back(s.Keyword);
    std::vector<std::string> carried, carriedStatements;
    for (const FoundKeyword& k : CatalogueKeywords(0)) carried.push_back(k.Row->Keyword);
    for (const FoundKeyword& k : CatalogueKeywords(1)) carriedStatements.push_back(k.Row->Keyword);
    // The tables and the registry keep their own orders, so both sides are sorted first. Comparing
    // the whole vectors also shows a name that stands twice on one side.
    std::sort(listed.begin(), listed.end());
    std::sort(carried.begin(), carried.end());
    std::sort(statements.begin(), statements.end());
    std::sort(carriedStatements.begin(), carriedStatements.end());
    EXPECT_EQ(listed, carried);
    EXPECT_EQ(statements, carriedStatements);
    for (const FoundKeyword& k : RegisteredKeywords(0)) {
        const ScriptFunctionEntry* f = FindScriptFunction(k.Row->Keyword);
        ASSERT_NE(f, nullptr) << k.Row->Keyword;
        // The name is compared again because a lookup could return a row that only resembles the
        // keyword.
        EXPECT_STREQ(f->Name, k.Row->Keyword);
        EXPECT_EQ(f->Handler, OpKeywordFunction) << k.Row->Keyword;
    }
    for (const FoundKeyword& k : RegisteredKeywords(1)) {
        // FindStatement gets a writable copy, since the registry's keyword text is constant. A
        // match is told by the return value -1 together with a valid index; without a match it
        // returns 0 and sets the index to -1.
        char word[SCRIPT_TEXT_SIZE];
        snprintf(word, sizeof word, "%s", k.Row->Keyword);
        int32_t index = -1;
        EXPECT_EQ(FindStatement(word, &index), -1) << k.Row->Keyword;
        const ScriptStatementRow* s = ScriptStatementAt(index);
        ASSERT_NE(s, nullptr) << k.Row->Keyword;
        EXPECT_STREQ(s->Keyword, k.Row->Keyword) << "a statement before it begins the keyword";
        EXPECT_EQ(s->Handler, OpKeywordStatement) << k.Row->Keyword;
    }
}

// An operation added with keywords that neither table names: its function keyword stores its
// argument and runs it, its statement runs it, and a word that only begins like neither stays
// unknown.
TEST_F(OpKeywordTest, TheKeywordsOfAnAddedOperationAreCalledByTheirNames)
{
    // Static, like the rows and keywords, because their addresses go into the registry and must
    // stay valid for as long as the entry does.
    static int32_t slot;
    static const OpRowSpec rows[] = {{&slot, nullptr, 10450, PARAM_INT, 0, 5, 0, 5, 0, ""}};
    static const OpKeywordSpec keywords[] = {
        {"ZZNEGATE", 1, 1, {KwInt(0)}},
        {"ZZSOLAR", OP_KEYWORD_STATEMENT, 1, {}},
    };
    const int32_t index = FindOpIndex(OP_NEGATIVE);
    // The entry is copied whole before it is replaced. The added operation takes over the place
    // and id of OP_NEGATIVE, so the number of operations stays as it is and every lookup by id
    // still finds an entry.
    const OperationDescriptor saved = OpTable[index];
    OpSpec added = {OP_NEGATIVE, "", 0, {}, {}, rows, keywords};
    RegisterOp(index, saved.GroupId, added);
    slot = 0;
    RanOps.clear();
    EXPECT_EQ(RunProgram("10 X = ZZNEGATE(4)\n20 ZZSOLAR\n30 X = ZZNEGATE(2)\n"), "");
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(RanOps, (std::vector<int32_t>{OP_NEGATIVE, OP_NEGATIVE, OP_NEGATIVE}));
    // Lookup wants the whole name: the keyword less its last letter finds nothing.
    EXPECT_EQ(FindScriptFunction("ZZNEGAT"), nullptr);
    char word[] = "ZZSOLA";
    // Set to 0 first, so that the -1 expected below shows that the search wrote the index.
    int32_t statement = 0;
    EXPECT_EQ(FindStatement(word, &statement), 0);
    EXPECT_EQ(statement, -1);
    // Putting the copy back removes the added names. The lookups that follow must then fail, which
    // shows that names are searched in the current registry and not in a list kept from before.
    OpTable[index] = saved;
    // Without the operation the names are gone again.
    EXPECT_EQ(FindScriptFunction("ZZNEGATE"), nullptr);
    char again[] = "ZZSOLAR";
    EXPECT_EQ(FindStatement(again, &statement), 0);
}

// With a registry of stand-in operations whose rows point at our own slots, every keyword
// stores argument k (the number 10 k + 1, or 1 for flags) into its row and runs its op id.
TEST_F(OpKeywordTest, EveryKeywordStoresIntoItsRowsAndRunsItsOperation)
{
    // Each slot is as large as a text parameter, the widest kind, so any argument can be written
    // without running into the slot of the next row.
    enum { SLOT_BYTES = OP_TEXT_PARAM_SIZE };
    static uint8_t slots[OP_PARAM_ROWS][SLOT_BYTES];
    for (const FoundKeyword& k : RegisteredKeywords(0)) {
        const OpKeywordSpec& row = *k.Row;
        SCOPED_TRACE(row.Keyword);
        // STROKE takes any number of arguments and has no rows listed for them, so there is
        // nothing to trace into a slot.
        if (row.Count <= 0) continue;
        // The fake operation: the real kinds and keywords, our slots.
        const OperationDescriptor* real = OpDescriptorById(k.OpId);
        ASSERT_NE(real, nullptr);
        OpRowSpec rows[OP_PARAM_ROWS] = {};
        int32_t used = 0;
        // The first row with a text id of 0 ends the operation's rows. The row numbers and kinds
        // of the real operation are kept, so the keyword's targets mean the same here; only the
        // addresses change.
        while (used < OP_PARAM_ROWS && real->ParamId[used]) {
            rows[used] = {slots[used], nullptr, real->ParamId[used], real->ParamKind[used], 0, 0, 0, 0, 0, ""};
            used++;
        }
        // Cleared for each keyword, or a value left by the one before could pass for a stored
        // argument.
        memset(slots, 0, sizeof slots);
        // The operation needs no setup or worker because RecordRun is installed and only notes the
        // id.
        OpSpec fake = {k.OpId, "", 0, {}, {}, {rows, used}};
        fake.Keywords.Rows = real->Keywords;
        fake.Keywords.Count = real->KeywordCount;
        int32_t index = FindOpIndex(k.OpId);
        // Copied before RegisterOp overwrites the entry; this copy is what brings the real
        // operation back at the end of the pass.
        OperationDescriptor saved = OpTable[index];
        RegisterOp(index, saved.GroupId, fake);
        std::string call = std::string("10 X = ") + row.Keyword + "(";
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            // Arguments get 11, 21, 31 and so on, so two that change places show up. The longest
            // keywords take 24 arguments, and 10 * 24 + 1 = 241 still fits a colour byte. Flags
            // get 1, since another value may not be stored as given.
            int32_t v = arg.Kind == KWA_FLAG ? 1 : 10 * (a + 1) + 1;
            call += (a ? "," : "") + (arg.Kind == KWA_TEXT ? "\"T" + std::to_string(a) + "\"" : std::to_string(v));
        }
        RanOps.clear();
        EXPECT_EQ(RunProgram(call + ")\n"), "");
        for (int32_t a = 0; a < row.Count; a++) {
            const OpKeywordArg& arg = row.Args[a];
            // These arguments go to the program's own variables and not to a slot; the table test
            // checks their names.
            if (arg.Row < 0) continue;
            const uint8_t* slot = slots[arg.Row];
            int32_t v = arg.Kind == KWA_FLAG ? 1 : 10 * (a + 1) + 1;
            // The expected value follows the kind of the argument. A clamped one is pulled to its
            // nearest limit, while one that must lie in a range becomes 0 outside it: STFADE gets
            // 11 here and has to store 0.
            if (arg.Kind == KWA_CLAMP) v = v < arg.Low ? arg.Low : v > arg.High ? arg.High : v;
            if (arg.Kind == KWA_IN_RANGE && (v < arg.Low || v > arg.High)) v = 0;
            int32_t kind = real->ParamKind[arg.Row];
            // The slot is raw memory and is read by the kind of the row. An integer argument that
            // goes to a float row must have been stored as a float, so reading it as an integer
            // would give another number.
            if (arg.Kind == KWA_TEXT) EXPECT_STREQ((const char*)slot, ("T" + std::to_string(a)).c_str()) << a;
            else if (arg.Kind == KWA_BYTE) EXPECT_EQ(slot[arg.Part], v) << a;
            else if (kind == PARAM_FLOAT) EXPECT_EQ(*(const float*)slot, (float)v) << a;
            else EXPECT_EQ(*(const int32_t*)slot, v) << a;
        }
        // A keyword that only stores must leave the record empty; one that runs must do so exactly
        // once.
        if (row.Runs) EXPECT_EQ(RanOps, std::vector<int32_t>{k.OpId});
        else EXPECT_TRUE(RanOps.empty());
        RegisterOp(index, saved.GroupId, OpSpec{});
        // Put back last, so that it replaces what registering the empty spec left in the entry.
        // The next pass may need the same operation, as several keywords share one.
        OpTable[index] = saved;
    }
}

// The keywords' own exceptions, with the real operations' variables.
TEST_F(OpKeywordTest, ExceptionsOfTheCommonPattern)
{
    // Targets and Expected go by index and must have the same length. Each target is set to Start
    // before the run, so a variable the keyword does not touch still holds Start afterwards.
    struct Case {
        const char* Program;
        std::vector<int32_t*> Targets;
        std::vector<int32_t> Expected;
        int32_t Start;
    };
    // FLIP(2, 1) stores 0 for the 2, since only 1 sets a flag. Channel 3 sends the second argument
    // of MINIMUM and MAXIMUM to the alpha-only variable, the other channels tried to the replace
    // variable. HREMOVE in mode 1 fills channels 4 to 6 and leaves channel 3 at -99. BANG
    // exchanges class 0 and 1 and keeps 2. STABILIZE limits colours only upwards: 300 becomes 255
    // while -5 stays. STFLIP packs two arguments into one value, and starting from 0x0F shows that
    // the old bits are dropped.
    const Case cases[] = {
        {"10 X = FLIP(2, 1)", {&FlipHorizontal, &FlipVertical}, {0, 1}, -99},
        {"10 X = BRIGHT(250)", {&BrightnessAmount}, {250}, -99},
        {"10 X = MINIMUM(3, 1)", {&MinimumChannel, &MinimumAlphaOnly}, {3, 1}, -99},
        {"10 X = MINIMUM(0, 7)", {&MinimumChannel, &MinimumReplaceAlpha}, {0, 7}, -99},
        {"10 X = MAXIMUM(3, 2)", {&MaximumChannel, &MaximumAlphaOnly}, {3, 0}, -99},
        {"10 X = MAXIMUM(1, 1)", {&MaximumReplaceAlpha}, {1}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0)", {&BangClass}, {1}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,1,0,0,0,0,0,0)", {&BangClass}, {0}, -99},
        {"10 X = BANG(0,0,0,0,0,0,4,0,0,0,0,2,0,0,0,0,0,0)", {&BangClass}, {2}, -99},
        {"10 X = TEXTURE(0,0,0,0,0,4,0,0,0,0,0,0,0,0,0)", {&TextureClass}, {1}, -99},
        {"10 X = RIS(150, 0)", {&RisVertical, &RisHorizontal}, {100, 1}, -99},
        {"10 X = STFADE(5)", {&StrokeFadeMode}, {0}, -99},
        {"10 X = STFADE(3)", {&StrokeFadeMode}, {3}, -99},
        {"10 X = STFLIP(1, 0, 2, 0)", {&StrokeFlipSeed, &StrokeFlipReseed, &StrokeFlipMode}, {1, 0, 0x14}, 0},
        {"10 X = STFLIP(1, 0, 1, 2)", {&StrokeFlipMode}, {0x41}, 0x0F},
        {"10 X = STROTATE(0, 0, 7, 1, 3)", {&StrokeSizeSeed, &StrokeSizeReseed, &StrokeSizeMode}, {7, 1, 3}, -99},
        {"10 X = STSIZING(0, 0, 9, 1, 2)", {&StrokeRotateSeed, &StrokeRotateReseed, &StrokeRotationMode}, {9, 1, 2}, -99},
        {"10 X = HREMOVE(1, 1, 0, 1, 1)", {&HRemoveMode, &HRemoveChannels[4], &HRemoveChannels[5], &HRemoveChannels[6], &HRemoveChannels[3]}, {1, 1, 0, 1, -99}, -99},
        {"10 X = VREMOVE(0, 1, 1, 0, 1)", {&VRemoveMode, &VRemoveChannels[0], &VRemoveChannels[1], &VRemoveChannels[2], &VRemoveChannels[3]}, {0, 1, 1, 0, 1}, -99},
        {"10 X = STABILIZE(1, 2, 0, 0, 1, 300, 255, -5, 999, 1)", {&StabilizeEdgeColor[0], &StabilizeEdgeColor[1], &StabilizeEdgeColor[2], &StabilizeEdgeColor[3]}, {255, 255, -5, 255}, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        // All targets are set before the program runs, because one keyword call fills them
        // together.
        for (int32_t* t : c.Targets) *t = c.Start;
        EXPECT_EQ(RunProgram(std::string(c.Program) + "\n"), "");
        for (size_t k = 0; k < c.Targets.size(); k++) EXPECT_EQ(*c.Targets[k], c.Expected[k]) << k;
    }
}

TEST_F(OpKeywordTest, KeyInSharesItsKeyColourWithKeyToAlpha)
{
    EXPECT_EQ(RunProgram("10 X = KEYIN(10, 20, 30, 4, 5, 6, 1, 0, 2)\n20 X = KEYTOALPHA(1, 0, 10, 20, 30, 4, 5, 6)\n"), "");
    // Both operations run in program order although the two keywords write to the same variables.
    EXPECT_EQ(RanOps, (std::vector<int32_t>{3177, 3193}));
    const OperationDescriptor* keyIn = OpDescriptorById(3177);
    const OperationDescriptor* keyToAlpha = OpDescriptorById(3193);
    // Compares addresses and not values: rows 0 to 5 of the two operations must be the same
    // variables, so that a key colour set through either keyword is seen by the other. The values
    // read below then hold for both.
    for (int32_t r = 0; r < 6; r++) EXPECT_EQ(keyIn->ParamValue[r], keyToAlpha->ParamValue[r]) << r;
    EXPECT_EQ(*(int32_t*)keyIn->ParamValue[1], 20);
    EXPECT_EQ(*(int32_t*)keyIn->ParamValue[5], 6);
}

TEST_F(OpKeywordTest, ConvolveTakesItsKernelColumnByColumn)
{
    EXPECT_EQ(RunProgram("10 X = CONVOLVE(1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5, 1, 0.25, 1)\n"), "");
    // The second argument goes to cell 4, index 3, and the fourth to cell 2, index 1. The
    // arguments 1 to 9 thus read 1, 4, 7 along the first row of the kernel.
    const float expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int k = 0; k < 9; k++) EXPECT_EQ(ConvolveKernel[k], expected[k]) << k;
}

TEST_F(OpKeywordTest, GridKeepsItsThirtyTwoBitCopy)
{
    std::string args = "20, 20, 0, 1, 0, 0, 0, 0";
    // The sixteen colour bytes follow the eight other arguments and run from 1 to 15 * 16 + 1 =
    // 241, each different and each within a byte.
    for (int k = 0; k < 16; k++) args += ", " + std::to_string(k * 16 + 1);
    EXPECT_EQ(RunProgram("10 X = GRID(" + args + ")\n"), "");
    // The keyword writes the colours twice, into the byte rows and into this table of wider
    // values. Both must agree, so the last border byte is checked as well.
    for (int k = 0; k < 16; k++) EXPECT_EQ(GridColorTable32[k], k * 16 + 1) << k;
    EXPECT_EQ(GridBorderColor[3], 15 * 16 + 1);
}

TEST_F(OpKeywordTest, StatementsRunTheirOperations)
{
    EXPECT_EQ(RunProgram("10 MULTIPLY\n20 WONK\n30 CIRCE\n40 POLARREC\n50 FORCED\n60 INVALPHA\n70 TOONIZE\n80 PSEUDO\n"
                         "90 FALSEC\n100 SOLARIZE\n"),
              "");
    // A statement takes no arguments, so the ids in their order are all there is to check; each
    // one shows that the word led to its own operation.
    EXPECT_EQ(RanOps, (std::vector<int32_t>{3202, 3239, 3241, 3238, 3219, 3194, 3218, 3712, 3714, 3715}));
}

TEST_F(OpKeywordTest, ArgumentFaults)
{
    // A wrong number of arguments must be found before anything is stored. The radius is set to 5
    // first, so a stored 1 or 2 would be seen.
    int32_t blur = BlurRadius = 5;
    EXPECT_EQ(RunProgram("10 X = BLUR(1, 2)\n"), ErrorReport(10, "Syntax error"));
    EXPECT_EQ(BlurRadius, blur);
    EXPECT_TRUE(RanOps.empty());
    // A string where a number is read stores 0 and still runs, when the trap handles it.
    EXPECT_EQ(RunProgram("10 ON ERROR GOSUB 100\n20 X = BLUR(\"A\")\n30 END\n100 RETURN\n"), "");
    EXPECT_EQ(BlurRadius, 0);
    EXPECT_EQ(RanOps, std::vector<int32_t>{3155});
    // Text longer than nothing is copied whole within the field.
    EXPECT_EQ(RunProgram("10 X = ENCRYPT(STRING$(255, \"k\"))\n"), "");
    // All 255 characters have to arrive, with room left in the field for the ending zero.
    EXPECT_EQ(strlen((const char*)OpDescriptorById(3227)->ParamValue[0]), 255u);
}

// ---- On a headless view with the real execution driver ----

class OpKeywordRunTest : public RunTest {
protected:
    // View is an index into the view table and Image the picture of that view. Before holds the
    // pixels as they were made and is what an undo has to bring back.
    int32_t View = 0;
    ImageRecord* Image = nullptr;
    std::string Before;
    // Red is the lowest byte of a pixel, so the cast drops the other three channels.
    uint8_t Red(int32_t x, int32_t y) { return (uint8_t)At(Image, x, y); }
    void SetUp() override
    {
        RunTest::SetUp();
        // The program's entries: a destroyed image is let go by the run state and the script,
        // and the run's end empties the script's image stack.
        CoreHooks.ImageDestroyed = [](ImageRecord* image) { OpStateForgetImage(image); };
        OpHooks.ForgetImage = ScriptForgetImage;
        ScriptMaskEventsInstall();
        // Red grows with x up to 15 * 15 = 225 and green with y up to 11 * 20 = 220, so neither
        // runs over into the next channel. Each pixel differs from its neighbours, so a flip
        // changes the picture and a wrong undo shows.
        View = MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 15) | (uint32_t)(y * 20) << 8 | 0x400000u; });
        Image = ImageOf(View);
        SelectAll(View);
        // Taken after the view is complete and before any script runs.
        Before = Pixels(Image);
    }
    void TearDown() override
    {
        SetScriptTarget(nullptr);
        ScriptRunCapture = nullptr;
        RunTest::TearDown();
    }
    // What the Script operation does around a run: one whole-image capture of its own.
    void BeginScriptRun(void)
    {
        // The bounds are inclusive, hence the - 1. A failed assertion leaves this function only
        // and not the test that called it.
        ASSERT_EQ(CaptureUndo(0, 0, Image->Width - 1, Image->Height - 1, Image), 0);
        // Marks the capture just taken as the run's own. The keywords that follow then add no
        // level of their own, which is what keeps a whole script to one undo.
        ScriptRunCapture = CurrentUndoCapture;
        ScriptTargetImage = Image;
        // A keyword has no view argument, so the operation goes to the view that the execution
        // driver used last. Both the window and the index have to name the same view.
        ExecuteLastWindow = ViewTable[View].Window;
        ExecuteLastView = View;
    }
};

// A nonzero result from the setup step refuses the operation before its worker is reached.
int RefuseSetup(ImageRecord*, int32_t)
{
    return 1;
}
// Changes a byte before it reports failure, so the image really is touched when the operation
// fails and the undo at the end of the test has something to repair.
int FailWorker(uint8_t* pixels, uint8_t*)
{
    pixels[0] ^= 0xFF;
    return 1;
}

TEST_F(OpKeywordRunTest, ARunLeavesOneUndoLevelThatRestoresTheImage)
{
    BeginScriptRun();
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = FLIP(1, 0)\n30 MULTIPLY\n"), "");
    EXPECT_NE(Pixels(Image), Before);
    // Three operations ran, yet only the level of BeginScriptRun exists, and it is still the
    // current capture. One undo must therefore go back past all three.
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(CurrentUndoCapture, ScriptRunCapture);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
}

TEST_F(OpKeywordRunTest, ARefusedOrFailedOperationKeepsTheScriptsLevel)
{
    // BRIGHT is refused in its setup and CONTRAST fails in its worker, while FLIP keeps its real
    // code. Neither failure may end the script or remove the level taken for the whole run.
    const OpSpec refusing = {3182, "", 0, {RefuseSetup, nullptr, ApplyWholeImage, FailWorker, nullptr, nullptr, nullptr}, {}, nullptr};
    const OpSpec failing = {3181, "", 0, {nullptr, nullptr, ApplyWholeImage, FailWorker, nullptr, nullptr, nullptr}, {}, nullptr};
    Substitute(refusing);
    Substitute(failing);
    // Stands for the Script operation itself, whose id has to be current again after the keywords
    // have set their own.
    CurrentOpId = 3124;
    BeginScriptRun();
    ImageRecord* own = ScriptRunCapture;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = CONTRAST(40)\n30 X = FLIP(1, 0)\n"), "");
    EXPECT_EQ(CurrentOpId, 3124);
    EXPECT_EQ(UndoLevelCount(), 1);
    // The capture is compared by identity: a level dropped and taken anew would keep the count at
    // 1 but would no longer hold the picture from before the script.
    EXPECT_TRUE(UndoIsLevel(own));
    EXPECT_EQ(ScriptRunCapture, own);
    EXPECT_NE(Pixels(Image), Before);   // the flip applied
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
}

// The image that the functions closing an image discard. It must be set before a run that uses
// them, and the record may not be used afterwards.
ImageRecord* Closing;
// Returns 0, so the operation goes on to its later steps after the image is gone; that is the path
// under test.
int CloseImageSetup(ImageRecord*, int32_t)
{
    ImageDiscard(Closing);
    return 0;
}
int KeepWorker(uint8_t*, uint8_t*)
{
    return 0;
}

// A step whose operation closes an image that the run around it holds: its roles pass to the
// first open image instead of naming the freed record, the result image and the run's copies
// of the closed one's fields come back empty, and the script goes on.
TEST_F(OpKeywordRunTest, AStepThatClosesAnImageLeavesNoFreedRecordBehind)
{
    const OpSpec closing = {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr};
    Substitute(closing);
    ImageRecord* second = ImageOf(MakeView(8, 6, [](int32_t, int32_t) { return 0xFF102030u; }));
    // both open, as the views' pictures are in the program
    ASSERT_EQ(ImageListAppend(Image), 0);
    ASSERT_EQ(ImageListAppend(second), 0);
    CurrentOpId = 3124;
    BeginScriptRun();
    // the run around the script took the second picture as its source, brush and result
    ActionImage = Image;
    SourceImage = BrushImage = OpResultImage = second;
    // Locked so that its pixels and row offsets can be read into the run's copies.
    ASSERT_EQ(ImageLock(second), 0);
    SourceWidth = BrushWidth = second->Width;
    SourceHeight = BrushHeight = second->Height;
    // The run keeps these pointers and sizes apart from the record. Closing the image has to clear
    // them as well, since resetting SourceImage alone would leave them pointing into freed memory.
    SourcePixels = BrushPixels = second->Pixels;
    SourceRows = BrushRows = second->RowOffsets;
    Closing = second;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 X = PUTRED(1, 1, 9)\n"), "");
    EXPECT_EQ(SourceImage, Image);
    EXPECT_EQ(BrushImage, Image);
    EXPECT_EQ(OpResultImage, nullptr);
    EXPECT_EQ(SourcePixels, nullptr);
    EXPECT_EQ(BrushRows, nullptr);
    EXPECT_EQ(SourceWidth, 0);
    EXPECT_EQ(ActionImage, Image);
    EXPECT_EQ(ScriptTargetImage, Image);
    EXPECT_EQ(Red(1, 1), 9);
}

std::vector<int32_t> BusyAtKeywords;
// Notes the busy flag at the start of each keyword's step and then runs the real step, so the flag
// is seen under the conditions of a true run.
int RecordBusyAndRun(HostWindow window, int32_t view)
{
    BusyAtKeywords.push_back(ViewOperationBusy);
    return RunOperationStep(window, view);
}

// The Script operation's run keeps the views busy (no mouse) from its first keyword to its end.
TEST_F(OpKeywordRunTest, TheViewsStayBusyBetweenKeywords)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = BRIGHT(40)\n20 X = FLIP(1, 0)\n30 SOLARIZE\n");
    NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
    BusyAtKeywords.clear();
    OpKeywordRunner = RecordBusyAndRun;
    CurrentOpId = 3124;
    EXPECT_EQ(RunOperationOnView(ViewTable[View].Window, View), 0);
    // This fixture's TearDown does not reset the runner, so it is put back here.
    OpKeywordRunner = RunOperationStep;
    // One entry for each of the three lines, each of them 1. A flag cleared by the end of one
    // keyword would show as 0 at the next.
    EXPECT_EQ(BusyAtKeywords, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(ViewOperationBusy, 0);
    remove(path.c_str());
}

// The run's record and the program's busy flags by the names the program knows them by.
std::string RunStateText(void)
{
    // Functions and drivers are written as their addresses. The text is therefore good only for
    // comparing two states within the same process, which is how it is used.
    auto at = [](auto f) { return std::to_string((uintptr_t)f); };
    // A worker slot holds a form number and three possible functions; all four are written, so a
    // change of form alone is seen too.
    auto worker = [&](const OpWorkerSlot& w) {
        return std::to_string(w.Form) + ":" + at(w.Whole) + ":" + at(w.Row) + ":" + at(w.RowAt);
    };
    const OpRunSlots& r = RunOp;
    // One text for the whole state lets a single comparison cover every field and shows in a
    // failure which one differs.
    return "slots " + at(r.Setup) + " " + at(r.Prepare) + " " + at(r.ApplyDriver) + " " + worker(r.Worker) + " " +
           worker(r.MapWorker) + " " + at(r.MapCoords) + " " + at(r.Finish) + "; map capable " +
           std::to_string(RunMapCapable) + "; new image " + std::to_string(OpMadeNewImage) + "; resized " +
           std::to_string(OpResizedImage) + "; alpha " + std::to_string(OpAlphaMode) + "; applying " +
           std::to_string(OperationApplying) + "; region " + std::to_string(OpRegion.Left) + "," +
           std::to_string(OpRegion.Top) + "," + std::to_string(OpRegion.Right) + "," + std::to_string(OpRegion.Bottom) +
           "; running " + std::to_string(OperationRunning) + "; views busy " + std::to_string(ViewOperationBusy);
}

int NestedRuns;
// Gives the opposite value to each flag that the test sets and another region, driver and workers,
// so a field that is not given back differs from the outer run's text.
int OverwriteTheRun(HostWindow, int32_t)
{
    NestedRuns++;
    RunOp = {nullptr, nullptr, ApplyPerPixel, KeepWorker, FailWorker, nullptr, nullptr};
    RunMapCapable = 0, OpMadeNewImage = 1, OpResizedImage = 0, OpAlphaMode = 0, OperationApplying = 0;
    OpRegion = {0, 0, 15, 11};
    OperationRunning = 0, ViewOperationBusy = 0;
    return 0;
}

// A keyword's run is nested in the run the script is part of: whatever the nested run sets of
// the run's record (the slots, the region, the flags) and of the program's busy flags, the
// script's run goes on with its own.
TEST_F(OpKeywordRunTest, AKeywordsRunGivesBackTheRunItIsPartOf)
{
    BeginScriptRun();
    // These values describe no real run; they only have to differ from those of OverwriteTheRun.
    // All of them must be set before the outer text is taken.
    RunOp = {RefuseSetup, nullptr, ApplyWholeImage, FailWorker, nullptr, nullptr, nullptr};
    RunMapCapable = 1, OpMadeNewImage = 0, OpResizedImage = 1, OpAlphaMode = 1, OperationApplying = 1;
    OpRegion = {1, 2, 13, 9};
    OperationRunning = 1, ViewOperationBusy = 1;
    const std::string outer = RunStateText();
    NestedRuns = 0;
    OpKeywordRunner = OverwriteTheRun;
    EXPECT_EQ(RunOperationById(OP_NEGATIVE), 0);
    OpKeywordRunner = RunOperationStep;
    // Shows that the nested runner was really called. Without that, the equal texts below would
    // prove nothing.
    EXPECT_EQ(NestedRuns, 1);
    EXPECT_EQ(RunStateText(), outer);
    // The invented run must not outlive the test: its slots and busy flags would look like a run
    // still going on.
    OpRun = OpRunRecord{};
    OperationRunning = ViewOperationBusy = 0;
}

TEST_F(OpKeywordRunTest, WithoutACaptureOfItsOwnTheRunLeavesNoLevel)
{
    // The same set-up as BeginScriptRun without its capture. The keywords still change the image,
    // but with no capture named as the run's own, none of them may leave a level behind.
    ScriptTargetImage = Image;
    ExecuteLastWindow = ViewTable[View].Window;
    ExecuteLastView = View;
    EXPECT_EQ(RunProgram("10 X = BRIGHT(40)\n20 SOLARIZE\n"), "");
    EXPECT_EQ(UndoLevelCount(), 0);
    EXPECT_NE(Pixels(Image), Before);
}

// The Script operation through the execution driver: one level for the whole run, the
// stacks emptied, no target left behind.
TEST_F(OpKeywordRunTest, TheScriptOperationRunsTheCurrentScriptWithOneUndoLevel)
{
    std::string path = TempPath(".lvs");
    // PUSHIMAGE and PUSHMASK have no matching pop, so the stacks can be empty afterwards only if
    // the end of the run clears them.
    WriteWholeFile(path, "10 X = BRIGHT(40)\n20 X = PUTRED(0, 0, 1)\n30 PUSHIMAGE\n40 PUSHMASK\n50 PRINT GETREDU(0, 0)\n");
    NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
    Boxes.clear();
    Host.MessageBox = RecordBox;
    CurrentOpId = 3124;
    EXPECT_EQ(RunOperationOnView(ViewTable[View].Window, View), 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{" " + std::to_string((uint8_t)Before[0])});
    EXPECT_EQ(Red(0, 0), 1);
    EXPECT_EQ(UndoLevelCount(), 1);
    // The counters hold the free places, so a count equal to the number of slots means an empty
    // stack.
    EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
    EXPECT_EQ(MaskStackFree, MASK_STACK_SLOTS);
    EXPECT_EQ(ScriptTargetImage, nullptr);
    EXPECT_EQ(CurrentOpId, 3124);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

TEST_F(OpKeywordRunTest, KeyScriptsRunTheirSlotAndLeaveTheCurrentScript)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = PUTRED(2, 2, 5)\n");
    // Keys count from 1 and the slots from 0: key 3 reads slot 2.
    NameScript(path, FunctionKeyFolders[2], QV_MAX_PATH, FunctionKeyScripts[2], QV_MAX_PATH);
    // The names of the current script are set to known text, because a key script must leave them
    // as it found them. Neither is a file that exists for the test.
    snprintf(ScriptName, sizeof ScriptName, "panel.lvs");
    snprintf(ScriptFolder, sizeof ScriptFolder, "C:\\scripts");
    EXPECT_EQ(RunKeyScriptOnImage(3, Image), 0);
    EXPECT_EQ(Red(2, 2), 5);
    EXPECT_STREQ(ScriptName, "panel.lvs");
    EXPECT_STREQ(ScriptFolder, "C:\\scripts");
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(ScriptTargetImage, nullptr);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    // A key with no script says so, names the key, and takes no undo level.
    UndoReset();
    Boxes.clear();
    // The lambda captures nothing, as it must to become a plain function pointer, and writes to
    // the global Boxes. The comma expression stores the text and then returns 1.
    Host.MessageBox = [](const char* text, const char* caption, int) {
        return Boxes.push_back(std::string(caption) + ": " + text), 1;
    };
    // An empty name is what marks a key as having no script. The folder is still filled in, so a
    // test of the folder alone would miss the case.
    FunctionKeyScripts[4][0] = 0;
    snprintf(FunctionKeyFolders[4], QV_MAX_PATH, "C:\\scripts");
    EXPECT_EQ(RunKeyScriptOnImage(5, Image), 1);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Script Engine Error: No script is assigned to the function key F5.\r\n"
                                              "The Shifted Function Key Scripts dialog assigns one."});
    EXPECT_EQ(UndoLevelCount(), 0);
    EXPECT_EQ(Pixels(Image), Before);
    // Immediate Painting refuses with the box.
    Boxes.clear();
    std::vector<std::string> captions;
    // The pointer is static because a lambda without captures can reach static variables but not
    // the local vector.
    static std::vector<std::string>* seen;
    seen = &captions;
    Host.MessageBox = [](const char*, const char* caption, int) { return seen->push_back(caption), 1; };
    WorkMethod = 0;
    // Key 3 has a script, so the refusal comes from the work method alone; the image must stay as
    // it was.
    EXPECT_EQ(RunKeyScriptOnImage(3, Image), 1);
    EXPECT_EQ(captions, std::vector<std::string>{"Script Engine Error"});
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

// The driver last ran on another picture: a key script's keywords still change the image of
// the key's view, inside its one undo level.
TEST_F(OpKeywordRunTest, KeyScriptKeywordsActOnTheKeysImage)
{
    int32_t otherView = MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF203040u | (uint32_t)(x + y); });
    ImageRecord* other = ImageOf(otherView);
    std::string otherBefore = Pixels(other);
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = BRIGHT(40)\n");
    NameScript(path, FunctionKeyFolders[3], QV_MAX_PATH, FunctionKeyScripts[3], QV_MAX_PATH);
    // Names the wrong view on purpose. If the key's run took over the last view of the driver, the
    // other picture would change and this one would not.
    ExecuteLastWindow = ViewTable[otherView].Window;
    ExecuteLastView = otherView;
    EXPECT_EQ(RunKeyScriptOnImage(4, Image), 0);
    EXPECT_NE(Pixels(Image), Before);
    EXPECT_EQ(Pixels(other), otherBefore);
    EXPECT_EQ(UndoLevelCount(), 1);
    EXPECT_EQ(UndoImage(Image), 0);
    EXPECT_EQ(Pixels(Image), Before);
    remove(path.c_str());
}

// Closes the image while the driver is working on it, which is later than CloseImageSetup: by then
// the run has already prepared itself for this picture.
int CloseImageWorker(uint8_t*, uint8_t*)
{
    ImageDiscard(Closing);
    return 0;
}
// The same, but with a failure reported, so the path that cleans up after a failed operation also
// meets the closed image.
int CloseImageAndFailWorker(uint8_t*, uint8_t*)
{
    ImageDiscard(Closing);
    return 1;
}

// A step that closes the script's own image, from the Script operation or a key: the
// script goes on without an image (pixel functions give 0, later keywords run nothing),
// and no step touches the freed record or the picture that takes the closed view's place.
TEST_F(OpKeywordRunTest, AStepThatClosesTheScriptsOwnImageLeavesTheScriptWithoutAnImage)
{
    struct Case {
        const char* what;
        OpSpec closing;
        // Chooses how the script is started: 1 through a function key, 0 through the Script
        // operation.
        int byKey;
    } cases[] = {
        {"setup, Script operation", {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"worker, Script operation", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"failing worker, Script operation", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageAndFailWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {"setup, key", {3182, "", 0, {CloseImageSetup, nullptr, ApplyWholeImage, KeepWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 1},
        {"worker, key", {3182, "", 0, {nullptr, nullptr, ApplyWholeImage, CloseImageWorker, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 1},
    };
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 X = PUTRED(0, 0, 1)\n20 X = BRIGHT(40)\n30 PRINT PUTRED(1, 1, 7); GETRED(1, 1); GETXW(0)\n"
                         "40 X = FLIP(1, 0)\n50 SOLARIZE\n60 PUSHIMAGE\n70 PRINT \"on\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without undo levels and without views. The views are closed from the
        // last to the first, so the new picture gets index 0.
        UndoReset();
        while (ViewCount > 0) ImageDiscard(ViewTable[ViewCount - 1].Image);
        Image = ImageOf(MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 15 + y); }));
        // the picture that takes the closed view's place in the view table
        ImageRecord* other = ImageOf(MakeView(16, 12, [](int32_t x, int32_t y) { return 0xFF203040u | (uint32_t)(x + y); }));
        // With the script's image first and the other second, closing the first leaves the other
        // as the first open image, which takes over the roles.
        ASSERT_EQ(ImageListAppend(Image), 0);
        ASSERT_EQ(ImageListAppend(other), 0);
        std::string otherBefore = Pixels(other);
        // View 0 is the one made first in this pass and shows Image.
        SelectAll(0);
        Substitute(c.closing);
        Closing = Image;
        Boxes.clear();
        Host.MessageBox = RecordBox;
        if (c.byKey) {
            NameScript(path, FunctionKeyFolders[0], QV_MAX_PATH, FunctionKeyScripts[0], QV_MAX_PATH);
            ExecuteLastWindow = ViewTable[0].Window;
            ExecuteLastView = 0;
            // The script runs through, yet the result is 1 because its image no longer exists at
            // the end.
            EXPECT_EQ(RunKeyScriptOnImage(1, Image), 1);
        } else {
            NameScript(path, ScriptFolder, sizeof ScriptFolder, ScriptName, sizeof ScriptName);
            CurrentOpId = 3124;
            EXPECT_EQ(RunOperationOnView(ViewTable[0].Window, 0), 1);
        }
        // Two boxes and no error report: working without an image is no script error.
        EXPECT_EQ(Boxes, (std::vector<std::string>{" 0 0 0", "on"}));
        EXPECT_EQ(ScriptTargetImage, nullptr);
        // The Script operation ran on the image: its action role passes to the first image
        // still open. A key's run leaves the role as it found it.
        EXPECT_EQ(ActionImage, c.byKey ? nullptr : other);
        // The other view has moved up to index 0. A step that still used the old index would have
        // changed this picture, so its pixels are compared too.
        ASSERT_EQ(ViewCount, 1);
        EXPECT_EQ(ImageOf(0), other);
        EXPECT_EQ(Pixels(other), otherBefore);
        // The level taken at the start belonged to the closed image and has to go with it.
        EXPECT_EQ(UndoLevelCount(), 0);
        EXPECT_EQ(ScriptImageStackFree, SCRIPT_IMAGE_STACK_SLOTS);
        // The record is freed, so the fixture must not keep its address.
        Image = nullptr;
    }
    remove(path.c_str());
}

TEST(ScriptPath, AFolderWithOrWithoutItsSeparatorGivesTheSamePath)
{
    char a[64], b[64], c[64];
    // The separator is added only where the folder lacks one, and an empty folder adds none: a
    // leading backslash would turn the plain name into a path from the root.
    ScriptPathOf(a, sizeof a, "C:\\lvs", "x.lvs");
    ScriptPathOf(b, sizeof b, "C:\\lvs\\", "x.lvs");
    ScriptPathOf(c, sizeof c, "", "x.lvs");
    EXPECT_STREQ(a, "C:\\lvs\\x.lvs");
    EXPECT_STREQ(b, a);
    EXPECT_STREQ(c, "x.lvs");
}

}  // namespace
