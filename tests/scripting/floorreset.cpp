// The state of the floors above the services that this test program links, back to start-up,
// with a registry of the operations on this floor and those below.
#include "tests/testutil.h"

#include "tests/floorsettings.h"
#include "tests/ops/testcatalogue.h"
#include "tests/scripting/floorstate.h"

void QvFloorReset(void)
{
    ScriptingFloorSettingsReset();
    ScriptingFloorsReset();
    static const TestOpEntry* const Tables[] = {OpsTestEntries, Scene3dTestEntries, ScriptingTestEntries, nullptr};
    TestCatalogueInstall(Tables);
}
