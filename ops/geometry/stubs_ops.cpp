// Stand-ins for the geometry, blur and compositing operations that are not built yet: each operation's
// parameter variables with their start values, its descriptor row and registration, and
// callbacks that refuse (setups), fail (workers) or change nothing. Execute Operation refuses
// these operations before their setup runs; each operation's own file replaces its block.
#include "ops/geometry/geometryops.h"

#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "ops/colour/blur.h"
#include "shell/globaltables.h"
#include "display/outputpalette.h"
#include "shell/settings.h"
#include "display/undoneighbours.h"
#include "imagefiles/neighbours.h"

// ---- Motion Blur (3121) ----

int32_t MotionBlurLength = 50;
int32_t MotionBlurDirection;
int32_t MotionBlurAmount = 70;
int MotionBlurSetup(ImageRecord*, int32_t)
{
    return 1;
}
void MotionBlurWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec MotionBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MotionBlurLength, nullptr, 10510, 0, 0, 200, 0, 2000, 0, ""},   // "Length"
    {&MotionBlurDirection, nullptr, 10520, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&MotionBlurAmount, nullptr, 10530, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
};
const OpSpec MotionBlurOpRow = {
    3121, "C3Dlg", OPF_WHOLE_IMAGE,
    {MotionBlurSetup, nullptr, ApplyGenerations, MotionBlurWorker, nullptr, nullptr, nullptr},
    {},
    MotionBlurRows, 3};

// ---- Spiral Blur (3122) ----

int32_t SpiralBlurLength = 50;
int32_t SpiralBlurRotation = 120;
int32_t SpiralBlurAmount = 70;
int SpiralBlurSetup(ImageRecord*, int32_t)
{
    return 1;
}
void SpiralBlurWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec SpiralBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SpiralBlurLength, nullptr, 10610, 0, 0, 200, 0, 2000, 0, ""},   // "Length"
    {&SpiralBlurRotation, nullptr, 10620, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&SpiralBlurAmount, nullptr, 10630, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
};
const OpSpec SpiralBlurOpRow = {
    3122, "SpirDlg", OPF_WHOLE_IMAGE,
    {SpiralBlurSetup, nullptr, ApplyGenerations, SpiralBlurWorker, nullptr, nullptr, nullptr},
    {},
    SpiralBlurRows, 3};

// ---- Explode (3123) ----

int32_t ExplodeLength = 25;
int32_t ExplodeAmount = 80;
int ExplodeSetup(ImageRecord*, int32_t)
{
    return 1;
}
void ExplodeWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec ExplodeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExplodeLength, nullptr, 10710, 0, -200, 200, -2000, 2000, 0, ""},   // "Length"
    {&ExplodeAmount, nullptr, 10720, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
};
const OpSpec ExplodeOpRow = {
    3123, "ExpDlg", OPF_WHOLE_IMAGE,
    {ExplodeSetup, nullptr, ApplyGenerations, ExplodeWorker, nullptr, nullptr, nullptr},
    {},
    ExplodeRows, 2};

// ---- Perspective (3136) ----

int32_t PerspectiveRotX;
int32_t PerspectiveRotY;
int32_t PerspectiveRotZ;
int32_t PerspectiveDistX;
int32_t PerspectiveDistY;
int32_t PerspectiveDistZ = 480;
int32_t PerspectiveMagH = 200;
int32_t PerspectiveMagV = 200;
int PerspectiveSetup(ImageRecord*, int32_t)
{
    return 1;
}
int PerspectiveWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec PerspectiveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PerspectiveRotX, nullptr, 11310, 0, 0, 360, -99999, 99999, 360, ""},   // "X Rot"
    {&PerspectiveRotY, nullptr, 11320, 0, 0, 360, -99999, 99999, 360, ""},   // "Y Rot"
    {&PerspectiveRotZ, nullptr, 11330, 0, 0, 360, -99999, 99999, 360, ""},   // "Z Rot"
    {&PerspectiveDistX, nullptr, 11340, 0, -500, 500, -99999, 99999, 0, ""},   // "X Dist"
    {&PerspectiveDistY, nullptr, 11350, 0, -500, 500, -99999, 99999, 0, ""},   // "Y Dist"
    {&PerspectiveDistZ, nullptr, 11360, 0, -500, 500, -99999, 99999, 0, ""},   // "Z Dist"
    {&PerspectiveMagH, nullptr, 11370, 0, 0, 1000, 0, 9000, 0, ""},   // "X Mag"
    {&PerspectiveMagV, nullptr, 11380, 0, 0, 1000, 0, 9000, 0, ""},   // "Y Mag"
};
const OpSpec PerspectiveOpRow = {
    3136, "PersDlg", OPF_NEEDS_SOURCE | OPF_ALPHA,
    {PerspectiveSetup, nullptr, ApplyWholeImage, PerspectiveWorker, nullptr, nullptr, nullptr},
    {},
    PerspectiveRows, 8};

// ---- Multiply (3202) ----

int MultiplyWorker(uint8_t*, uint8_t*)
{
    return 1;
}

const OpSpec MultiplyOpRow = {
    3202, "MulDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, MultiplyWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Add Images (3163) ----

int32_t AddImagesMode;
int AddImagesWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec AddImagesRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AddImagesMode, nullptr, 13010, 0, 0, 2, 0, 2, 0, ""},   // "On Gray"
};
const OpSpec AddImagesOpRow = {
    3163, "AddDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, AddImagesWorker, nullptr, nullptr, nullptr},
    {},
    AddImagesRows, 1};

// ---- Subtract (3164) ----

int32_t SubtractOnGray;
int SubtractWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec SubtractRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SubtractOnGray, nullptr, 13110, 0, 0, 1, 0, 1, 0, ""},   // "On Gray"
};
const OpSpec SubtractOpRow = {
    3164, "SubDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, SubtractWorker, nullptr, nullptr, nullptr},
    {},
    SubtractRows, 1};

// ---- Combine (3165) ----

int32_t CombineMode;
uint32_t CombineWorker(uint32_t pixel, int32_t x, int32_t y)
{
    return pixel;
}

static const OpRowSpec CombineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CombineMode, nullptr, 13120, 0, 0, 1, 0, 1, 0, ""},   // "Mode"
};
const OpSpec CombineOpRow = {
    3165, "ComDlg", OPF_NEEDS_SOURCE,
    {nullptr, nullptr, ApplyColorFunctionAt, CombineWorker, nullptr, nullptr, nullptr},
    {},
    CombineRows, 1};

// ---- Clip (3171) ----

int32_t ClipAssignSource = 1;
int32_t ClipDisplay = 1;
int ClipSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ClipWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ClipRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ClipAssignSource, nullptr, 13210, 0, 0, 1, 0, 1, 0, ""},   // "As Source"
    {&ClipDisplay, nullptr, 13220, 0, 0, 1, 0, 1, 0, ""},   // "Display Clip"
    {&ClipReplaceImage, nullptr, 13230, 0, 0, 1, 0, 1, 0, ""},   // (id 13230, no caption text)
};
const OpSpec ClipOpRow = {
    3171, "ClipDlg", 0,
    {ClipSetup, nullptr, ApplyWholeImage, ClipWorker, nullptr, nullptr, nullptr},
    {},
    ClipRows, 3};

// ---- Transition (3231) ----

float TransitionTime = 0.5f;
int32_t TransitionPriority;
float ScaleToTransition;
char TransitionFolder[OP_TEXT_PARAM_SIZE];
char TransitionFileName[OP_TEXT_PARAM_SIZE];
int StoreTransitionOpImage(ImageRecord*, int32_t)
{
    return 1;
}
int TransitionWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec TransitionRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TransitionTime, nullptr, 17196, 1, 0, 1, 0, 1, 0, ""},   // "Transition Time"
    {&TransitionPriority, nullptr, 17327, 0, 0, 2, 0, 2, 0, ""},   // "Priority"
    {&ScaleToTransition, nullptr, 17326, 1, 0, 1, 0, 1, 0, ""},   // "Scale To Transition"
    {TransitionFolder, nullptr, 17370, 17, 0, 0, 0, 0, 0, ""},   // "Path"
    {TransitionFileName, nullptr, 17371, 18, 0, 0, 0, 0, 0, ""},   // "Filename"
};
const OpSpec TransitionOpRow = {
    3231, "TRGENDLG", OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, TransitionWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TransitionDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(TransitionCommand), nullptr, nullptr},
    TransitionRows, 5};

int TransitionRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TransitionOpRow);
}

// ---- Tiler (3236) ----

int32_t TilerCellsX = 1;
int32_t TilerCellsY = 1;
int32_t TilerCellX = 1;
int32_t TilerCellY = 1;
int32_t TilerPriority;
int32_t TilerScaling = 100;
int32_t TilerAlign;
int TilerWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec TilerRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TilerCellsX, nullptr, 17303, 0, 1, 50, 1, 999, 0, ""},   // "# of Cells, X"
    {&TilerCellsY, nullptr, 17304, 0, 1, 50, 1, 999, 0, ""},   // "# of Cells, Y"
    {&TilerCellX, nullptr, 17305, 0, 1, 50, 1, 999, 0, ""},   // "Current Cell, X (Not Trendable)"
    {&TilerCellY, nullptr, 17306, 0, 1, 50, 1, 999, 0, ""},   // "Current Cell, Y (Not Trendable)"
    {&TilerPriority, nullptr, 17307, 0, 0, 4, 0, 4, 0, ""},   // "Priority"
    {&TilerScaling, nullptr, 17308, 0, 1, 100, 1, 9999, 0, ""},   // "Scaling"
    {&TilerAlign, nullptr, 17309, 0, 0, 1, 0, 1, 0, ""},   // "Align"
};
const OpSpec TilerOpRow = {
    3236, "TILERDLG", OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, TilerWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TilerDialogInit), nullptr, nullptr, OP_PANEL(TilerParamLookup), nullptr, OP_PANEL(TilerCommand), nullptr, nullptr},
    TilerRows, 7};

int TilerRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TilerOpRow);
}

// ---- Merge (3172) ----

int32_t MergeWarpToShape;
int32_t MergeReflect;
int MergeWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec MergeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MergeWarpToShape, nullptr, 13310, 0, 0, 1, 0, 1, 0, ""},   // "Warp to Shape"
    {&MergeReflect, nullptr, 13311, 0, 0, 1, 0, 1, 0, ""},   // (id 13311, no caption text)
    {&TextureTile, nullptr, 13320, 0, 0, 100, 0, 1, 0, ""},   // "Tile Source"
};
const OpSpec MergeOpRow = {
    3172, "MergDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, MergeWorker, nullptr, nullptr, nullptr},
    {},
    MergeRows, 3};

// ---- Key In (3177) ----

int32_t KeyInOnSource = 1;
int32_t KeyInInverse;
int32_t KeyInSoftReplace = 1;
int KeyInWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec KeyInRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KeyColor[0], nullptr, 13810, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&KeyColor[1], nullptr, 13820, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&KeyColor[2], nullptr, 13830, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&KeyRgbRange[0], nullptr, 13840, 0, 0, 255, 0, 255, 0, ""},   // "Red Range"
    {&KeyRgbRange[1], nullptr, 13850, 0, 0, 255, 0, 255, 0, ""},   // "Green Range"
    {&KeyRgbRange[2], nullptr, 13860, 0, 0, 255, 0, 255, 0, ""},   // "Blue Range"
    {&KeyInOnSource, nullptr, 13870, 0, 0, 1, 0, 1, 0, ""},   // "On Source"
    {&KeyInInverse, nullptr, 13880, 0, 0, 1, 0, 1, 0, ""},   // "Inverse"
    {&KeyInSoftReplace, nullptr, 13890, 0, 0, 1, 0, 1, 0, ""},   // "Soft Replace"
};
const OpSpec KeyInOpRow = {
    3177, "KeyinDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, KeyInWorker, nullptr, nullptr, nullptr},
    {},
    KeyInRows, 9};

// ---- Place (3175) ----

int32_t PlaceOnlyInArea;
int PlaceSetup(ImageRecord*, int32_t)
{
    return 1;
}
int PlaceWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec PlaceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PlaceOnlyInArea, nullptr, 13410, 0, 0, 1, 0, 1, 0, ""},   // "Only in Area"
};
const OpSpec PlaceOpRow = {
    3175, "PlaceDlg", OPF_NEEDS_SOURCE,
    {PlaceSetup, nullptr, ApplyWholeImage, PlaceWorker, nullptr, nullptr, nullptr},
    {},
    PlaceRows, 1};

// ---- Stroke (3801) ----

int32_t StrokeImageBarrel;
int32_t StrokeBarrelReseed;
int32_t StrokeBarrelNoRepeat = 1;
int32_t StrokeBarrelReverse;
int32_t StrokeBarrelZero;
int32_t StrokeBarrelRandom = 1;
int32_t StrokeBarrelSeed = 1;
int32_t StrokeShadow;
int32_t StrokeShadowBlend = 50;
int32_t StrokeShadowSoftness = 50;
int32_t StrokeShadowOffsetX = 4;
int32_t StrokeShadowOffsetY = 4;
float StrokeRotate1;
float StrokeRotate2;
int32_t StrokeRotateSeed = 1;
int32_t StrokeRotateReseed;
int32_t StrokeRotationMode;
float StrokeSize1 = 1.0f;
float StrokeSize2 = 1.0f;
int32_t StrokeSizeSeed = 1;
int32_t StrokeSizeReseed;
int32_t StrokeSizeMode;
int32_t StrokeFlipSeed = 1;
int32_t StrokeFlipReseed;
int32_t StrokeFadeMode;
int32_t StrokePaletteSmooth;
int32_t StrokePaletteWrap;
int32_t StrokeAbsTransparency;
int32_t StrokeHueLock;
int32_t StrokeSmoothAbsTransparency = 1;
int32_t StrokeInterval = 1;
int32_t StrokeRoughness;
int32_t StrokeDisplacementSeed = 1;
int32_t StrokeDisplacementReseed;
int32_t StrokeGhostWrite;
int32_t StrokeColorMode;
int StrokeWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec StrokeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {nullptr, &StrokePalette, 17250, 3, 0, 255, -360, 360, 0, "paintpal"},   // "Palette"
    {&StrokeImageBarrel, nullptr, 17334, 0, 0, 1, 0, 1, 0, ""},   // "Image Barrel"
    {&StrokeBarrelReseed, nullptr, 17335, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Random"
    {&StrokeBarrelNoRepeat, nullptr, 17336, 0, 0, 1, 0, 1, 0, ""},   // "No Random"
    {&StrokeBarrelReverse, nullptr, 17337, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Reverse"
    {&StrokeBarrelZero, nullptr, 17338, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Zero"
    {&StrokeBarrelRandom, nullptr, 17339, 0, 0, 1, 0, 1, 0, ""},   // "Barrel Random"
    {&StrokeBarrelSeed, nullptr, 17340, 0, 1, 200, 1, 1000, 0, ""},   // "Barrel Seed"
    {&StrokeShadow, nullptr, 17341, 0, 0, 1, 0, 1, 0, ""},   // "Shadow"
    {&StrokeShadowBlend, nullptr, 17342, 0, 0, 100, 0, 100, 0, ""},   // "Blend"
    {&StrokeShadowSoftness, nullptr, 17343, 0, 0, 100, 0, 100, 0, ""},   // "Shadow Diffusion"
    {&StrokeShadowOffsetX, nullptr, 17344, 0, 0, 100, 0, 1000, 0, ""},   // "Shadow Offset, X"
    {&StrokeShadowOffsetY, nullptr, 17345, 0, 0, 100, 0, 1000, 0, ""},   // "Shadow Offset, Y"
    {&StrokeRotate1, nullptr, 17346, 1, 0, 100, 0, 1000, 0, ""},   // "Rotate Amount 1"
    {&StrokeRotate2, nullptr, 17347, 1, 0, 100, 0, 1000, 0, ""},   // "Rotate Amount 2"
    {&StrokeRotateSeed, nullptr, 17348, 0, 1, 200, 1, 1000, 0, ""},   // "Rotate Seed"
    {&StrokeRotateReseed, nullptr, 17349, 0, 0, 1, 0, 1, 0, ""},   // "Rotate Reseed"
    {&StrokeRotationMode, nullptr, 17350, 0, 0, 5, 0, 5, 0, ""},   // "Brush Rotation"
    {&StrokeSize1, nullptr, 17351, 1, 0, 5, 0, 5, 0, ""},   // "Upsize Value"
    {&StrokeSize2, nullptr, 17352, 1, 0, 5, 0, 5, 0, ""},   // "Downsize Value"
    {&StrokeSizeSeed, nullptr, 17353, 0, 1, 200, 1, 1000, 0, ""},   // "Size Seed"
    {&StrokeSizeReseed, nullptr, 17354, 0, 0, 1, 0, 1, 0, ""},   // "Size Reseed"
    {&StrokeSizeMode, nullptr, 17355, 0, 0, 5, 0, 5, 0, ""},   // "Brush Size Mode"
    {&StrokeFlipSeed, nullptr, 17356, 0, 1, 200, 1, 1000, 0, ""},   // "Brush Flip Seed"
    {&StrokeFlipReseed, nullptr, 17357, 0, 0, 1, 0, 1, 0, ""},   // "Brush Flip Reseed"
    {&StrokeFadeMode, nullptr, 17358, 0, 0, 2, 0, 2, 0, ""},   // "Fade Mode"
    {&StrokePaletteSmooth, nullptr, 17359, 0, 0, 1, 0, 1, 0, ""},   // "Smooth Mode"
    {&StrokePaletteWrap, nullptr, 17360, 0, 0, 1, 0, 1, 0, ""},   // "Wrap"
    {&StrokeAbsTransparency, nullptr, 17361, 0, 0, 1, 0, 1, 0, ""},   // "Transparency Mode"
    {&StrokeHueLock, nullptr, 17362, 0, 0, 1, 0, 1, 0, ""},   // "Hue Lock"
    {&StrokeSmoothAbsTransparency, nullptr, 17363, 0, 0, 1, 0, 1, 0, ""},   // "Smooth Absolute Transparency"
    {&StrokeInterval, nullptr, 17364, 0, 1, 50, 1, 50, 0, ""},   // "Interval"
    {&StrokeRoughness, nullptr, 17365, 0, 0, 50, 0, 50, 0, ""},   // "Roughness"
    {&StrokeDisplacementSeed, nullptr, 17366, 0, 0, 200, 0, 1000, 0, ""},   // "Displacement Seed"
    {&StrokeDisplacementReseed, nullptr, 17367, 0, 0, 1, 0, 1, 0, ""},   // "Zero Displacement"
    {&StrokeGhostWrite, nullptr, 17368, 0, 0, 1, 0, 1, 0, ""},   // "Ghost Write"
};
const OpSpec StrokeOpRow = {
    3801, "StrokeDlg", OPF_WHOLE_IMAGE | OPF_NEEDS_BRUSH,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, StrokeWorker, nullptr, nullptr, nullptr},
    {},
    StrokeRows, 36};

// ---- Extend (3214) ----

int32_t ExtendReplicate;
int32_t ExtendReplace = 1;
int32_t ExtendDirection = 2;
int32_t ExtendAmount = 20;
uint8_t ExtendEdgeColor[4] = {0, 0, 255, 0};
int ExtendSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ExtendWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ExtendRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExtendReplicate, nullptr, 17080, 0, 0, 1, 0, 1, 0, ""},   // "Replicate"
    {&ExtendReplace, nullptr, 17100, 0, 0, 1, 0, 1, 0, ""},   // "Replace Image"
    {&ExtendDirection, nullptr, 17090, 0, 0, 3, 0, 3, 0, ""},   // "Direction"
    {&ExtendAmount, nullptr, 17110, 0, 1, 99999, 1, 99999, 0, ""},   // "Amount"
    {ExtendEdgeColor, nullptr, 17120, 2, 0, 0, 0, 0, 0, ""},   // "Edge Color"
};
const OpSpec ExtendOpRow = {
    3214, "ExtendDlg", 0,
    {ExtendSetup, nullptr, ApplyWholeImage, ExtendWorker, nullptr, nullptr, nullptr},
    {},
    ExtendRows, 5};

// ---- Enlarge (3173) ----

int32_t EnlargeXSize = 200;
int32_t EnlargeYSize = 200;
int32_t EnlargeXDim = 640;
int32_t EnlargeYDim = 480;
int32_t EnlargeConstantZoom;
int32_t EnlargeOldWidth = 1;
int32_t EnlargeOldHeight = 1;
int EnlargeSetup(ImageRecord*, int32_t)
{
    return 1;
}
int EnlargeWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec EnlargeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&EnlargeXSize, nullptr, 13510, 0, 100, 1000, 1, 9000, 0, ""},   // "X Size"
    {&EnlargeYSize, nullptr, 13520, 0, 100, 1000, 1, 9000, 0, ""},   // "Y Size"
    {&EnlargeXDim, nullptr, 13530, 0, 1, 2048, 1, 99999, 0, ""},   // "X Dim"
    {&EnlargeYDim, nullptr, 13540, 0, 1, 2048, 1, 99999, 0, ""},   // "Y Dim"
    {&EnlPlace, nullptr, 13550, 0, 0, 1, 0, 1, 0, ""},   // "Replace"
    {&EnlargeConstantZoom, nullptr, 13560, 0, 0, 1, 0, 1, 0, ""},   // "Constant zoom"
};
const OpSpec EnlargeOpRow = {
    3173, "SizeDlg", OPF_ALPHA,
    {EnlargeSetup, nullptr, ApplyWholeImage, EnlargeWorker, nullptr, nullptr, nullptr},
    {},
    EnlargeRows, 6};

// ---- Reduce (3174) ----

int32_t ReduceXSize = 50;
int32_t ReduceYSize = 50;
int32_t ReduceXDim = 160;
int32_t ReduceYDim = 120;
int32_t ReduceConstantZoom;
int32_t ReduceOldWidth = 1;
int32_t ReduceOldHeight = 1;
int ReduceSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ReduceWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ReduceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ReduceXSize, nullptr, 13610, 0, 1, 100, 1, 800, 0, ""},   // "X Size"
    {&ReduceYSize, nullptr, 13620, 0, 1, 100, 1, 800, 0, ""},   // "Y Size"
    {&ReduceXDim, nullptr, 13630, 0, 1, 2048, 1, 99999, 0, ""},   // "X Dim"
    {&ReduceYDim, nullptr, 13640, 0, 1, 2048, 1, 99999, 0, ""},   // "Y Dim"
    {&RedPlace, nullptr, 13650, 0, 0, 1, 0, 1, 0, ""},   // "Replace"
    {&ReduceConstantZoom, nullptr, 13660, 0, 0, 1, 0, 1, 0, ""},   // "Constant zoom"
};
const OpSpec ReduceOpRow = {
    3174, "Size2Dlg", OPF_ALPHA,
    {ReduceSetup, nullptr, ApplyWholeImage, ReduceWorker, nullptr, nullptr, nullptr},
    {},
    ReduceRows, 6};

// ---- SPercent (3242) ----

int32_t ScalePercentX = 100;
int32_t ScalePercentY = 100;
int32_t ScalePercentPriority = 1;
int SPercentWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec SPercentRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ScalePercentX, nullptr, 17204, 0, 1, 1000, 1, 999999, 0, ""},   // "Scale Percent, X percent"
    {&ScalePercentY, nullptr, 17205, 0, 1, 1000, 1, 999999, 0, ""},   // "Scale Percent, Y percent"
    {&SPercentInPlace, nullptr, 17330, 0, 0, 1, 0, 1, 0, ""},   // "Replace Image"
    {&ScalePercentPriority, nullptr, 17331, 0, 0, 2, 0, 2, 0, ""},   // "Priority"
};
const OpSpec SPercentOpRow = {
    3242, "SPERCENTDLG", OPF_WHOLE_IMAGE,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, SPercentWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SPercentDialogInit), nullptr, nullptr, OP_PANEL(SPercentParamLookup), nullptr, OP_PANEL(SPercentCommand), nullptr, nullptr},
    SPercentRows, 4};

int SPercentRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SPercentOpRow);
}

// ---- SPixel (3243) ----

int32_t ScalePixelX = 256;
int32_t ScalePixelY = 256;
int32_t ScalePixelPriority = 1;
int SPixelWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec SPixelRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ScalePixelX, nullptr, 17206, 0, 4, 2048, 4, 999999, 0, ""},   // "Scale Pixelwise, Xwidth"
    {&ScalePixelY, nullptr, 17207, 0, 4, 2048, 4, 999999, 0, ""},   // "Scale Pixelwise, Y width"
    {&SPixelInPlace, nullptr, 17328, 0, 0, 1, 0, 1, 0, ""},   // "Replace Image"
    {&ScalePixelPriority, nullptr, 17329, 0, 0, 2, 0, 2, 0, ""},   // "Priority"
};
const OpSpec SPixelOpRow = {
    3243, "SPIXELDLG", OPF_WHOLE_IMAGE,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, SPixelWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SPixelDialogInit), nullptr, nullptr, OP_PANEL(SPixelParamLookup), nullptr, OP_PANEL(SPixelCommand), nullptr, nullptr},
    SPixelRows, 4};

int SPixelRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SPixelOpRow);
}

// ---- DOF (3254) ----

int32_t DofAperture = 20;
int StoreDofOpImage(ImageRecord*, int32_t)
{
    return 1;
}
int DofWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec DofRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DofAperture, nullptr, 17379, 0, 0, 100, 0, 100, 0, ""},   // "Aperature"
};
const OpSpec DofOpRow = {
    3254, "DOFDLG", OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {StoreDofOpImage, nullptr, ApplyWholeImage, DofWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(DofDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(DofCommand), nullptr, nullptr},
    DofRows, 1};

int DofRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, DofOpRow);
}

// ---- Shared with operations of other groups ----

int SourcePlacementSetup(ImageRecord*, int32_t)
{
    return 1;
}
