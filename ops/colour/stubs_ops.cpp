// Stand-ins for the colour, alpha and filter operations that are not built yet: each operation's
// parameter variables with their start values, its descriptor row and registration, and
// callbacks that refuse (setups), fail (workers) or change nothing. Execute Operation refuses
// these operations before their setup runs; each operation's own file replaces its block.
#include "ops/colour/colourops.h"

#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "ops/colour/blur.h"
#include "shell/globaltables.h"
#include "display/outputpalette.h"
#include "shell/settings.h"
#include "display/undoneighbours.h"

// ---- Apply Canvas (3158) ----

int32_t CanvasRadius = 20;
int32_t CanvasAmount = 10;
int32_t CanvasTile = 1;
int32_t CanvasTransparency = 10;
int32_t CanvasEmboss = 10;
int32_t CanvasGrayEmboss;
int ApplyCanvasSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ApplyCanvasWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ApplyCanvasRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CanvasRadius, nullptr, 12710, 0, 0, 200, 0, 800, 0, ""},   // "Radius /10"
    {&CanvasAmount, nullptr, 12720, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
    {&CanvasTile, nullptr, 12730, 0, 0, 100, 0, 1, 0, ""},   // "Tile"
    {&CanvasTransparency, nullptr, 12740, 0, 0, 100, 0, 100, 0, ""},   // "Transparency"
    {&CanvasEmboss, nullptr, 12750, 0, 0, 1, 0, 1, 0, ""},   // "Emboss"
    {&CanvasGrayEmboss, nullptr, 12760, 0, 0, 1, 0, 1, 0, ""},   // "B+W Emboss"
};
const OpSpec ApplyCanvasOpRow = {
    3158, "AppDlg", OPF_NEEDS_SOURCE,
    {ApplyCanvasSetup, nullptr, ApplyWholeImage, ApplyCanvasWorker, nullptr, nullptr, GaussKernelFree},
    {},
    ApplyCanvasRows, 6};

// ---- Add Texture (3719) ----

int32_t TextureIntensity = 100;
int32_t TextureTile;
int AddTextureWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec AddTextureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TextureIntensity, nullptr, 12520, 0, 0, 100, 0, 100, 0, ""},   // "Intensity"
    {&TextureTile, nullptr, 12521, 0, 0, 100, 0, 1, 0, ""},   // "Tile"
};
const OpSpec AddTextureOpRow = {
    3719, "TEXTDlg", OPF_NEEDS_SOURCE,
    {SourcePlacementSetup, nullptr, ApplyWholeImage, AddTextureWorker, nullptr, nullptr, nullptr},
    {},
    AddTextureRows, 2};

// ---- encrypt image (3227) ----

char EncryptPassword[OP_TEXT_PARAM_SIZE] = "<kwm>";
int EncryptImageSetup(ImageRecord*, int32_t)
{
    return 1;
}
int EncryptImageWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec EncryptImageRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {EncryptPassword, nullptr, 17369, 17, 0, 0, 0, 0, 0, ""},   // "Password"
};
const OpSpec EncryptImageOpRow = {
    3227, "encryptDLG", OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE,
    {EncryptImageSetup, nullptr, ApplyWholeImage, EncryptImageWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(EncryptImageDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(EncryptImageCommand), nullptr, nullptr},
    EncryptImageRows, 1};

int EncryptImageRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, EncryptImageOpRow);
}

// ---- Build Palette (3178) ----

int32_t PaletteClear;
int32_t PaletteAccumulate = 1;
int32_t PaletteGenerate;
int BuildPalette(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec BuildPaletteRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PaletteClear, nullptr, 15070, 0, 0, 1, 0, 1, 0, ""},   // "Clear"
    {&PaletteAccumulate, nullptr, 15080, 0, 0, 1, 0, 1, 0, ""},   // "Accumulate"
    {&PaletteGenerate, nullptr, 15090, 0, 0, 1, 0, 1, 0, ""},   // "Select"
    {nullptr, &RenderPalette, 17251, 3, 0, 255, -360, 360, 0, "renderpal"},   // "Palette"
};
const OpSpec BuildPaletteOpRow = {
    3178, "PlbDlg", 0,
    {nullptr, nullptr, ApplyAnalysis, BuildPalette, nullptr, nullptr, nullptr},
    {},
    BuildPaletteRows, 4};

// ---- Make Alpha (3192) ----

int32_t MakeAlphaWithExisting;
int32_t MakeAlphaWithSource;
int32_t MakeAlphaMode;
int MakeAlphaSetup(ImageRecord*, int32_t)
{
    return 1;
}
int MakeAlphaWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec MakeAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MakeAlphaWithExisting, nullptr, 14610, 0, 0, 1, 0, 1, 0, ""},   // "With Existing"
    {&MakeAlphaWithSource, nullptr, 14620, 0, 0, 1, 0, 1, 0, ""},   // "With Source"
    {&MakeAlphaMode, nullptr, 14590, 0, 0, 2, 0, 2, 0, ""},   // "Add/subtract"
};
const OpSpec MakeAlphaOpRow = {
    3192, "AlphaDlg", OPF_NEEDS_SOURCE | OPF_ALPHA,
    {MakeAlphaSetup, nullptr, ApplyWholeImage, MakeAlphaWorker, nullptr, nullptr, nullptr},
    {},
    MakeAlphaRows, 3};

// ---- Key to Alpha (3193) ----

int32_t KeyInverse;
int32_t KeySoftMatch;
int AlphaOpSetup(ImageRecord*, int32_t)
{
    return 1;
}
void KeyToAlphaWorker(uint8_t*, int32_t) {}

static const OpRowSpec KeyToAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KeyColor[0], nullptr, 13810, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&KeyColor[1], nullptr, 13820, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&KeyColor[2], nullptr, 13830, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&KeyRgbRange[0], nullptr, 13840, 0, 0, 255, 0, 255, 0, ""},   // "Red Range"
    {&KeyRgbRange[1], nullptr, 13850, 0, 0, 255, 0, 255, 0, ""},   // "Green Range"
    {&KeyRgbRange[2], nullptr, 13860, 0, 0, 255, 0, 255, 0, ""},   // "Blue Range"
    {&KeyInverse, nullptr, 14650, 0, 0, 1, 0, 1, 0, ""},   // "Inverse"
    {&KeySoftMatch, nullptr, 14660, 0, 0, 1, 0, 1, 0, ""},   // "Soft Match"
};
const OpSpec KeyToAlphaOpRow = {
    3193, "KalDlg", OPF_ALPHA,
    {AlphaOpSetup, nullptr, ApplyPerPixel, KeyToAlphaWorker, nullptr, nullptr, nullptr},
    {},
    KeyToAlphaRows, 8};

// ---- Invert Alpha (3194) ----

void InvertAlphaWorker(uint8_t*, int32_t) {}

const OpSpec InvertAlphaOpRow = {
    3194, "NoneDlg", OPF_ALPHA,
    {AlphaOpSetup, nullptr, ApplyPerPixel, InvertAlphaWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Harden Alpha (3195) ----

int32_t HardenThreshold = 127;
int32_t HardenAmount = 100;
void HardenAlphaWorker(uint8_t*, int32_t) {}

static const OpRowSpec HardenAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HardenThreshold, nullptr, 14630, 0, 0, 255, 0, 255, 0, ""},   // "Threshold"
    {&HardenAmount, nullptr, 14640, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
};
const OpSpec HardenAlphaOpRow = {
    3195, "C2Dlg", OPF_ALPHA,
    {AlphaOpSetup, nullptr, ApplyPerPixel, HardenAlphaWorker, nullptr, nullptr, nullptr},
    {},
    HardenAlphaRows, 2};

// ---- Soften Alpha (3196) ----

int32_t SoftenRadius = 5;
int SoftenAlphaSetup(ImageRecord*, int32_t)
{
    return 1;
}
void SoftenAlphaWorker(uint8_t*, int32_t, int32_t, int32_t) {}
int SoftenAlphaFinish(ImageRecord*, int32_t)
{
    return 0;
}

static const OpRowSpec SoftenAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SoftenRadius, nullptr, 14670, 0, 1, 20, 1, 20, 0, ""},   // "Radius"
};
const OpSpec SoftenAlphaOpRow = {
    3196, "A1Dlg", OPF_ALPHA,
    {SoftenAlphaSetup, nullptr, ApplyPerPixelAt, SoftenAlphaWorker, nullptr, nullptr, SoftenAlphaFinish},
    {},
    SoftenAlphaRows, 1};

// ---- Promote RGB (3223) ----

int PromoteRgbSetup(ImageRecord*, int32_t)
{
    return 1;
}
int PromoteRgbWorker(uint8_t*, uint8_t*)
{
    return 1;
}

const OpSpec PromoteRGBOpRow = {
    3223, "PROMOTERGB", OPF_ALPHA,
    {PromoteRgbSetup, nullptr, ApplyWholeImage, PromoteRgbWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Sample A (3726) ----

int32_t SampleAMethod;
int SampleASetup(ImageRecord*, int32_t)
{
    return 1;
}
int SampleAWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec SampleARows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SampleAMethod, nullptr, 3730, 0, 0, 2, 0, 2, 0, ""},   // "Mode"
};
const OpSpec SampleAOpRow = {
    3726, "SAMPLEALPHA", 0,
    {SampleASetup, nullptr, ApplyWholeImage, SampleAWorker, nullptr, nullptr, nullptr},
    {},
    SampleARows, 1};

// ---- Shave Alpha (3197) ----

int32_t ShaveBumpSize = 4;
void ShaveAlphaWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec ShaveAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShaveBumpSize, nullptr, 14680, 0, 1, 20, 1, 20, 0, ""},   // "Bump Size"
};
const OpSpec ShaveAlphaOpRow = {
    3197, "ShaveaDlg", OPF_ALPHA,
    {AlphaOpSetup, nullptr, ApplyPerPixelAt, ShaveAlphaWorker, nullptr, nullptr, nullptr},
    {},
    ShaveAlphaRows, 1};

// ---- Clip Alpha (3176) ----

int32_t ClipAlphaAssignSource;
int32_t ClipAlphaDisplay = 1;
int32_t ClipReplaceImage;
int ClipAlphaWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ClipAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ClipAlphaAssignSource, nullptr, 13710, 0, 0, 1, 0, 1, 0, ""},   // (id 13710, no caption text)
    {&ClipAlphaDisplay, nullptr, 13720, 0, 0, 1, 0, 1, 0, ""},   // "Display Clip"
    {&ClipReplaceImage, nullptr, 13730, 0, 0, 1, 0, 1, 0, ""},   // (id 13730, no caption text)
};
const OpSpec ClipAlphaOpRow = {
    3176, "ClipADlg", OPF_ALPHA,
    {SelectionBoxSetup, nullptr, ApplyWholeImage, ClipAlphaWorker, nullptr, nullptr, nullptr},
    {},
    ClipAlphaRows, 3};

// ---- Make Area (3191) ----

int MakeAreaSetup(ImageRecord*, int32_t)
{
    return 1;
}
int MakeAreaWorker(uint8_t*, uint8_t*)
{
    return 1;
}

const OpSpec MakeAreaOpRow = {
    3191, "AreDlg", 0,
    {MakeAreaSetup, nullptr, ApplyAnalysis, MakeAreaWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

