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

// ---- Build Palette (3178) ----

int32_t PaletteClear;
int32_t PaletteAccumulate = 1;
int32_t PaletteGenerate;
int32_t BuildPaletteTransparent;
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
