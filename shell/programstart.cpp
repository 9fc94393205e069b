// The tables start-up makes, in start-up's order, once for the program and the programs
// without windows alike.
#include "shell/programstart.h"

#include "areas/ishape.h"
#include "display/viewtable.h"
#include "opframework/lookuptables.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/starttables.h"
#include "scene3d/terrainops.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"

int ProgramTablesBuild(void)
{
    int failed = ViewTablesAlloc();
    // The users of these look for them before use.
    InitShapeBuffers();
    AllocHistogramTables();
    HistogramsAlloc();
    ColorMapCurvesAlloc();
    InitCraterProfiles();   // before the operation table, whose crater rows show the curves
    failed |= InitGlobalTables();
    return failed ? 1 : 0;
}

int ProgramStartHeadless(void)
{
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    return ProgramTablesBuild();
}
