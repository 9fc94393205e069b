// The state of the floors above the services that this test program links, back to start-up,
// with a registry of the operations on this floor and the operations' floor.
#include "tests/testutil.h"

#include "tests/floorsettings.h"
#include "tests/ops/floorstate.h"
#include "tests/ops/testcatalogue.h"

void QvFloorReset(void)
{
    Scene3dFloorSettingsReset();
    OpsFloorsReset();
    static const TestOpEntry* const Tables[] = {OpsTestEntries, Scene3dTestEntries, nullptr};
    TestCatalogueInstall(Tables);
}
