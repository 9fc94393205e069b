// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include "animation/animreset.h"
#include "ops/generators/lightprofiles.h"
#include "tests/ops/testcatalogue.h"

void QvFloorReset(void)
{
    AnimationReset();
    LightingProfilesReset();
    static const TestOpEntry* const Tables[] = {OpsTestEntries, Scene3dTestEntries, nullptr};
    TestCatalogueInstall(Tables);
}
