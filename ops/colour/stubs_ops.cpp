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

// ---- Contour (3159) ----

int32_t ContourLineColor[3];
int32_t ContourBackground[3] = {255, 255, 255};
int32_t ContourApplyBackground;
int32_t ContourInterval = 20;
int32_t ContourEdgeDetection;
int ContourSetup(ImageRecord*, int32_t)
{
    return 1;
}
void ContourWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec ContourRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContourLineColor[0], nullptr, 12770, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&ContourLineColor[1], nullptr, 12780, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&ContourLineColor[2], nullptr, 12790, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&ContourBackground[0], nullptr, 12840, 0, 0, 255, 0, 255, 0, ""},   // "Red backgound"
    {&ContourBackground[1], nullptr, 12850, 0, 0, 255, 0, 255, 0, ""},   // "Green background"
    {&ContourBackground[2], nullptr, 12860, 0, 0, 255, 0, 255, 0, ""},   // "Blue background"
    {&ContourApplyBackground, nullptr, 12870, 0, 0, 1, 0, 1, 0, ""},   // "Apply Background"
    {&ContourInterval, nullptr, 12880, 0, 1, 256, 1, 256, 0, ""},   // "Interval"
    {&ContourEdgeDetection, nullptr, 12690, 0, 0, 1, 0, 1, 0, ""},   // "Edge Detection"
};
const OpSpec ContourOpRow = {
    3159, "ContourDlg", 0,
    {ContourSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    ContourRows, 9};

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

// ---- SwapRGBA (3228) ----

int32_t SwapType = 1;
int SwapRgbaSetup(ImageRecord*, int32_t)
{
    return 1;
}
void SwapRgbaWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec SwapRgbaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SwapType, nullptr, 17195, 0, 1, 6, 1, 6, 0, ""},   // "Swap Type"
};
const OpSpec SwapRgbaOpRow = {
    3228, "SWAPDIALOG", 0,
    {SwapRgbaSetup, nullptr, ApplyGenerations, SwapRgbaWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SwapRgbaDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(SwapRgbaCommand), nullptr, nullptr},
    SwapRgbaRows, 1};

int SwapRgbaRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SwapRgbaOpRow);
}

// ---- Measure (3258) ----

float MeasureXScale = 1.0f;
float MeasureYScale = 1.0f;
int MeasureWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec MeasureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MeasureXScale, nullptr, 17416, 1, 0, 0, 0, 0, 0, ""},   // "X Scale"
    {&MeasureYScale, nullptr, 17417, 1, 0, 0, 0, 0, 0, ""},   // "Y Scale"
};
const OpSpec MeasureOpRow = {
    3258, "measureDLG", OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, MeasureWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(MeasureDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(MeasureCommand), nullptr, nullptr},
    MeasureRows, 2};

int MeasureRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, MeasureOpRow);
}

// ---- Colorize (3188) ----

int32_t ColorizeHue;
int32_t ColorizeSaturation = 100;
int32_t ColorizeApplySaturation = 1;
int32_t ColorizeLuminance = 50;
void ColorizeWorker(uint8_t*, int32_t) {}

static const OpRowSpec ColorizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ColorizeHue, nullptr, 14010, 0, 0, 360, 0, 360, 360, ""},   // "Hue"
    {&ColorizeSaturation, nullptr, 14020, 0, 0, 100, 0, 100, 0, ""},   // "Saturation"
    {&ColorizeApplySaturation, nullptr, 14030, 0, 0, 1, 0, 1, 0, ""},   // "Apply Sat"
};
const OpSpec ColorizeOpRow = {
    3188, "HueDlg", 0,
    {NoOpCallback, nullptr, ApplyPerPixel, ColorizeWorker, nullptr, nullptr, nullptr},
    {},
    ColorizeRows, 3};

// ---- ForceDyn (3219) ----

int ForceDynSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ForceDynWorker(uint8_t*, uint8_t*)
{
    return 1;
}

const OpSpec ForceDynOpRow = {
    3219, "FORCEDDLG", 0,
    {ForceDynSetup, nullptr, ApplyWholeImage, ForceDynWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Balance (3184) ----

int32_t BalanceForceRange;
int32_t BalanceTarget[3];
int BalanceSetup(ImageRecord*, int32_t)
{
    return 1;
}

static const OpRowSpec BalanceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BalanceForceRange, nullptr, 14410, 0, 0, 1, 0, 1, 0, ""},   // "Dynamic Range"
    {&BalanceTarget[0], nullptr, 14420, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&BalanceTarget[1], nullptr, 14430, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&BalanceTarget[2], nullptr, 14440, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
};
const OpSpec BalanceOpRow = {
    3184, "BalDlg", 0,
    {BalanceSetup, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    BalanceRows, 4};

// ---- Histogram (3185) ----

int32_t HistogramGather;
int32_t HistogramBrightness;
int32_t HistogramContrast;
int HistogramWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec HistogramRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HistogramGather, nullptr, 14510, 0, 0, 1, 0, 1, 0, ""},   // "Gather"
};
const OpSpec HistogramOpRow = {
    3185, "HistDlg", 0,
    {NoOpCallback, nullptr, ApplyAnalysis, HistogramWorker, nullptr, nullptr, nullptr},
    {},
    HistogramRows, 1};

// ---- Sample (3187) ----

int32_t SampleMakeKey = 1;
int32_t SampleExtremes;
int32_t SampleColor[3];
int SampleWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec SampleRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SampleMakeKey, nullptr, 14810, 0, 0, 1, 0, 1, 0, ""},   // "Make Key Color"
    {&SampleExtremes, nullptr, 14820, 0, 0, 1, 0, 1, 0, ""},   // "Include Extremes"
};
const OpSpec SampleOpRow = {
    3187, "SamDlg", 0,
    {NoOpCallback, nullptr, ApplyAnalysis, SampleWorker, nullptr, nullptr, nullptr},
    {},
    SampleRows, 2};

// ---- Remap (3189) ----

int32_t RemapFirstShown;

int32_t RemapNearness;
int32_t RemapOffset;
void RemapWorker(uint8_t*, int32_t) {}

static const OpRowSpec RemapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RemapNearness, nullptr, 15640, 0, 0, 255, 0, 255, 0, ""},   // "Nearness"
    {&RemapOffset, nullptr, 17141, 0, 0, 255, 0, 255, 0, ""},   // "Offset"
    {&RemapFromPalette, nullptr, 17253, 3, 0, 255, -360, 360, 0, "remappal1"},   // "Palette"
    {&RemapToPalette, nullptr, 17252, 4, 0, 255, -360, 360, 0, "remappal2"},   // "Palette"
};
const OpSpec RemapOpRow = {
    3189, "RemapDlg", 0,
    {NoOpCallback, nullptr, ApplyPerPixel, RemapWorker, nullptr, nullptr, nullptr},
    {},
    RemapRows, 4};

// ---- ChannelMap (3247) ----

int32_t ChannelMapMode;
int32_t ChannelMapSmooth = 1;
int ChannelMapWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ChannelMapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {nullptr, &ChannelMapPalette, 17259, 3, 0, 1, 0, 1, 0, "cmappal"},   // "Palette"
    {&ChannelMapMode, nullptr, 17258, 0, 0, 5, 0, 5, 0, ""},   // "Mode"
    {&ChannelMapSmooth, nullptr, 17278, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
};
const OpSpec ChannelMapOpRow = {
    3247, "cmapDLG", OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, ChannelMapWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(ChannelMapDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(ChannelMapCommand), nullptr, nullptr},
    ChannelMapRows, 3};

int ChannelMapRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, ChannelMapOpRow);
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

// ---- Gouache (3166) ----

int32_t GouacheRadius = 12;
int32_t GouacheIntensity = 10;
int GouacheSetup(ImageRecord*, int32_t)
{
    return 1;
}
void GouacheWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec GouacheRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GouacheRadius, nullptr, 12420, 0, 0, 20, 0, 80, 0, ""},   // "Radius"
    {&GouacheIntensity, nullptr, 12430, 0, 0, 100, 0, 500, 0, ""},   // "Intensity"
};
const OpSpec GouacheOpRow = {
    3166, "GUADLG", 0,
    {GouacheSetup, nullptr, ApplyGenerations, GouacheWorker, nullptr, nullptr, nullptr},
    {},
    GouacheRows, 2};

// ---- Toonize (3218) ----

int ToonizeSetup(ImageRecord*, int32_t)
{
    return 1;
}
int ToonizeWorker(uint8_t*, uint8_t*)
{
    return 1;
}

const OpSpec ToonizeOpRow = {
    3218, "TOONDLG", 0,
    {ToonizeSetup, nullptr, ApplyWholeImage, ToonizeWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Oil Painting (3711) ----

int32_t OilLayers = 95;
uint32_t OilPaintingWorker(uint32_t pixel, int32_t x, int32_t y)
{
    return pixel;
}

static const OpRowSpec OilPaintingRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&OilLayers, nullptr, 12560, 0, 0, 100, 0, 500, 0, ""},   // "Oil Layers"
};
const OpSpec OilPaintingOpRow = {
    3711, "OilDLG", 0,
    {nullptr, nullptr, ApplyColorFunctionAt, OilPaintingWorker, nullptr, nullptr, nullptr},
    {},
    OilPaintingRows, 1};

// ---- Watercolor (3259) ----

int32_t WatercolorPercent = 65;
int WatercolorWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec WatercolorRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&WatercolorPercent, nullptr, 17418, 0, 0, 100, 0, 100, 0, ""},   // "Watercolor Value"
};
const OpSpec WatercolorOpRow = {
    3259, "watercolorDLG", OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, WatercolorWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(WatercolorDialogInit), nullptr, nullptr, OP_PANEL(WatercolorParamLookup), nullptr, OP_PANEL(WatercolorCommand), nullptr, nullptr},
    WatercolorRows, 1};

int WatercolorRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, WatercolorOpRow);
}

// ---- Pseudo Color (3712) ----

uint32_t PseudoColorWorker(uint32_t pixel)
{
    return pixel;
}

const OpSpec PseudoColorOpRow = {
    3712, "None2Dlg", 0,
    {nullptr, nullptr, ApplyColorFunction, PseudoColorWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- False Color (3714) ----

uint32_t FalseColorWorker(uint32_t pixel)
{
    return pixel;
}

const OpSpec FalseColorOpRow = {
    3714, "None3Dlg", 0,
    {nullptr, nullptr, ApplyColorFunction, FalseColorWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Solarize (3715) ----

int SolarizeSetup(ImageRecord*, int32_t)
{
    return 1;
}
uint32_t SolarizeWorker(uint32_t pixel)
{
    return pixel;
}

const OpSpec SolarizeOpRow = {
    3715, "None4Dlg", 0,
    {SolarizeSetup, nullptr, ApplyColorFunction, SolarizeWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

// ---- Blue Print (3716) ----

int BluePrintSetup(ImageRecord*, int32_t)
{
    return 1;
}

static const OpRowSpec BluePrintRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContourInterval, nullptr, 12880, 0, 1, 256, 1, 256, 0, ""},   // "Interval"
};
const OpSpec BluePrintOpRow = {
    3716, "BprintDlg", 0,
    {BluePrintSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    BluePrintRows, 1};

// ---- Monochrome (3179) ----

int32_t MonochromeLuminance = 1;
uint32_t MonochromeWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec MonochromeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MonochromeLuminance, nullptr, 15060, 0, 0, 1, 0, 1, 0, ""},   // "Luminance"
};
const OpSpec MonochromeOpRow = {
    3179, "MonDlg", 0,
    {nullptr, nullptr, ApplyColorFunction, MonochromeWorker, nullptr, nullptr, nullptr},
    {},
    MonochromeRows, 1};

// ---- Negative (3115) ----

int32_t NegativeMode;
uint32_t NegativeWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec NegativeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&NegativeMode, nullptr, 10450, 0, 0, 5, 0, 5, 0, ""},   // "Mode"
};
const OpSpec NegativeOpRow = {
    3115, "NegDlg", OPF_MAP_CAPABLE,
    {NoOpCallback, nullptr, ApplyColorFunction, NegativeWorker, NegateMapPixel, nullptr, nullptr},
    {},
    NegativeRows, 1};

// ---- Adjust Hue (3722) ----

int32_t HueChange;
uint32_t AdjustHueWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec AdjustHueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HueChange, nullptr, 10470, 0, -180, 180, -180, 280, 0, ""},   // "Hue Adjust"
};
const OpSpec AdjustHueOpRow = {
    3722, "HUESDlg", 0,
    {NoOpCallback, nullptr, ApplyColorFunction, AdjustHueWorker, nullptr, nullptr, nullptr},
    {},
    AdjustHueRows, 1};

// ---- Saturation (3723) ----

int32_t SaturationPercent;
uint32_t SaturationWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec SaturationRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SaturationPercent, nullptr, 10480, 0, -100, 100, -100, 100, 0, ""},   // "Saturation Adjust"
};
const OpSpec SaturationOpRow = {
    3723, "SATDlg", 0,
    {NoOpCallback, nullptr, ApplyColorFunction, SaturationWorker, nullptr, nullptr, nullptr},
    {},
    SaturationRows, 1};

// ---- Adjust Value (3724) ----

int32_t ValueChange;
uint32_t AdjustValueWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec AdjustValueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ValueChange, nullptr, 10490, 0, -100, 100, -100, 100, 0, ""},   // (id 10490, no caption text)
};
const OpSpec AdjustValueOpRow = {
    3724, "VALDlg", 0,
    {NoOpCallback, nullptr, ApplyColorFunction, AdjustValueWorker, nullptr, nullptr, nullptr},
    {},
    AdjustValueRows, 1};

// ---- Glare (3717) ----

int32_t GlareIncrease;
int32_t GlareAmount = 50;
uint32_t GlareWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec GlareRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GlareIncrease, nullptr, 12530, 0, 0, 1, 0, 1, 0, ""},   // "Glare Setting"
    {&GlareAmount, nullptr, 12540, 0, 0, 100, 0, 100, 0, ""},   // "Glare Amount"
};
const OpSpec GlareOpRow = {
    3717, "REGDlg", 0,
    {nullptr, nullptr, ApplyColorFunction, GlareWorker, nullptr, nullptr, nullptr},
    {},
    GlareRows, 2};

// ---- Antique (3713) ----

int32_t AntiqueMode = 1;
uint32_t AntiqueWorker(uint32_t pixel)
{
    return pixel;
}

static const OpRowSpec AntiqueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AntiqueMode, nullptr, 12470, 0, 0, 1, 0, 1, 0, ""},   // "Antique Mode"
};
const OpSpec AntiqueOpRow = {
    3713, "TiqDlg", 0,
    {nullptr, nullptr, ApplyColorFunction, AntiqueWorker, nullptr, nullptr, nullptr},
    {},
    AntiqueRows, 1};

// ---- Color Gel (3725) ----

int ColorGelSetup(ImageRecord*, int32_t)
{
    return 1;
}
uint32_t ColorGelWorker(uint32_t pixel)
{
    return pixel;
}

const OpSpec ColorGelOpRow = {
    3725, "GelDlg", 0,
    {ColorGelSetup, nullptr, ApplyColorFunction, ColorGelWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};
