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

// ---- Stroke (3801) ----

int32_t StrokeImageBarrel;
int32_t StrokeFlipMode;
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
