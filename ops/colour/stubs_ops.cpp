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
