// The state of the floors above the services that this test program links, back to start-up,
// with the program's own catalogue handed to the registry.
#include "tests/testutil.h"

#include "animation/animreset.h"
#include "catalogue/catalogue.h"
#include "ops/generators/lightprofiles.h"
#include "scripting/script.h"

void QvFloorReset(void)
{
    AnimationReset();
    LightingProfilesReset();
    ScriptResetForTests();
    CatalogueInstall();
}
