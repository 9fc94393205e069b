// The state of the floors above the services that this test program links, back to start-up,
// with the program's own catalogue handed to the registry.
#include "tests/testutil.h"

#include "animation/animhooks.h"
#include "animation/animreset.h"
#include "areas/areahooks.h"
#include "catalogue/catalogue.h"
#include "display/displayhooks.h"
#include "imagefiles/filehooks.h"
#include "layers/layerhooks.h"
#include "opframework/ophooks.h"
#include "ops/generators/lightprofiles.h"
#include "ops/opshooks.h"
#include "scripting/script.h"

void QvFloorReset(void)
{
    // Every linked floor's way up back to its quiet defaults: a test that puts an entry of
    // its own in a hook table leaves it to that test alone.
    DisplayHooksReset();
    OpHooksReset();
    LayerHooksReset();
    ImageFileHooksReset();
    AreaHooksReset();
    AnimationHooksReset();
    OpsHooksReset();
    AnimationReset();
    LightingProfilesReset();
    ScriptResetForTests();
    CatalogueInstall();
}
