// Every operation of the scenes and terrain, for the registry of the test programs that
// link it, in the groups of the op bar.
#include "tests/ops/testcatalogue.h"

#include "catalogue/catalogue.h"
#include "scene3d/raytrace.h"
#include "scene3d/terrainops.h"

const TestOpEntry Scene3dTestEntries[] = {
    // Render Group
    {3570, &LandscapeOpRow, nullptr},
    {3570, &FlatMapOpRow, nullptr},
    {3570, &ExfoliationOpRow, nullptr},
    {3570, &EntrainmentOpRow, nullptr},
    {3570, &CraterOpRow, nullptr},
    {3570, nullptr, TextureRegister},
    {3570, nullptr, BangRegister},
    {3570, &RayTraceOpRow, nullptr},
    {0, nullptr, nullptr},
};
