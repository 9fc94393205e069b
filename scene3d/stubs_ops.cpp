// Stand-ins for the terrain and ray-trace operations that are not built yet: each operation's
// parameter variables with their start values, its descriptor row and registration, and
// callbacks that refuse (setups), fail (workers) or change nothing. Execute Operation refuses
// these operations before their setup runs; each operation's own file replaces its block.
#include "scene3d/terrainops.h"

#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/generators/generatorops.h"
#include "scripting/scriptops.h"
#include "ops/colour/blur.h"
#include "shell/globaltables.h"
#include "display/outputpalette.h"
#include "shell/settings.h"
#include "display/undoneighbours.h"

// ---- Flat Map (3573) ----

int FlatMapSetup(ImageRecord*, int32_t)
{
    return 1;
}
void FlatMapOp(uint8_t*, int32_t, int32_t, int32_t) {}

static const OpRowSpec FlatMapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LandscapeSeaLevel, nullptr, 13373, 0, 0, 255, -99999, 99999, 0, ""},   // "Sea Level"
    {&LandscapeCliffThreshold, nullptr, 13372, 0, 0, 255, 0, 1, 0, ""},   // "Steepness"
    {nullptr, &LandPalette, 17256, 3, 0, 255, -360, 360, 0, "landpal1"},   // "Land Palette"
    {nullptr, &CliffingPalette, 17257, 4, 0, 255, -360, 360, 0, "landpal2"},   // "Cliffing Palette"
};
const OpSpec FlatMapOpRow = {
    3573, "LMAP", OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {FlatMapSetup, nullptr, ApplyPerPixelAt, FlatMapOp, nullptr, nullptr, nullptr},
    {},
    FlatMapRows, 4};

// ---- Exfoliation (3571) ----

int32_t ExfoliationThermalStress = 25;
int32_t ExfoliationRillAngle = 1;
int ExfoliationOp(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec ExfoliationRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExfoliationThermalStress, nullptr, 17134, 0, 1, 100, 1, 100, 0, ""},   // "Thermal Stress"
    {&ExfoliationRillAngle, nullptr, 17135, 0, 1, 500, 1, 500, 0, ""},   // "Angle Of Rill"
};
const OpSpec ExfoliationOpRow = {
    3571, "DLG_THERM", OPF_WHOLE_IMAGE,
    {NoOpCallback, nullptr, ApplyWholeImage, ExfoliationOp, nullptr, nullptr, nullptr},
    {},
    ExfoliationRows, 2};

// ---- Entrainment (3759) ----

int32_t EntrainmentRain = 75;
int32_t EntrainmentSeaLevel = 32;
int32_t EntrainmentErosion = 50;
int32_t EntrainmentDeposition = 25;
int EntrainmentOp(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec EntrainmentRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&EntrainmentRain, nullptr, 17130, 0, 1, 100, 1, 100, 0, ""},   // "Amount of Rain"
    {&EntrainmentSeaLevel, nullptr, 17132, 0, 0, 255, 0, 255, 0, ""},   // "Sea Level"
    {&EntrainmentErosion, nullptr, 17131, 0, 1, 100, 1, 100, 0, ""},   // "Amount of Erosion"
    {&EntrainmentDeposition, nullptr, 17133, 0, 0, 100, 0, 100, 0, ""},   // "Sediment Deposition"
};
const OpSpec EntrainmentOpRow = {
    3759, "GAK", OPF_WHOLE_IMAGE,
    {NoOpCallback, nullptr, ApplyWholeImage, EntrainmentOp, nullptr, nullptr, nullptr},
    {},
    EntrainmentRows, 4};

// ---- Crater (3572) ----

int32_t CraterImpact = 15;
int32_t CraterVariance = 25;
int32_t CraterSeed = 69;
int32_t CraterBurrowing = 66;
int32_t CraterLeveling = 100;
int CraterSetup(ImageRecord*, int32_t)
{
    return 1;
}
void CraterOp(uint8_t*, int32_t, int32_t, int32_t) {}
int CraterImagePass(ImageRecord*, int32_t)
{
    return 0;
}

static const OpRowSpec CraterRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CraterImpact, nullptr, 17136, 0, 0, 255, 0, 255, 0, ""},   // "Impact"
    {&CraterVariance, nullptr, 17137, 0, 0, 255, 0, 255, 0, ""},   // "Variance"
    {&CraterSeed, nullptr, 17138, 0, 0, 10000, 0, 10000, 0, ""},   // "Random Seed"
    {&CraterLeveling, nullptr, 17139, 0, 0, 100, 0, 100, 0, ""},   // "Leveling"
    {nullptr, nullptr, 17210, 5, 0, 0, 0, 0, 0, ""},   // "Crater Profile"
    {nullptr, nullptr, 17220, 6, 0, 0, 0, 0, 0, ""},   // "Ejecta Profile"
};
const OpSpec CraterOpRow = {
    3572, "DLG_CRATZ", OPF_WHOLE_IMAGE,
    {CraterSetup, nullptr, ApplyPerPixelAt, CraterOp, nullptr, nullptr, CraterImagePass},
    {},
    CraterRows, 6};
