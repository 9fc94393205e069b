// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include <cstdlib>

#include "animation/animhooks.h"
#include "animation/animreset.h"
#include "areas/areahooks.h"
#include "display/displayhooks.h"
#include "imagefiles/filehooks.h"
#include "layers/layerhooks.h"
#include "opframework/ophooks.h"
#include "ops/generators/lightprofiles.h"
#include "ops/opshooks.h"
#include "scripting/exprcache.h"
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
    // A second run of the scripting tests scans every expression afresh: the kept scans
    // must not change what any script does.
    if (getenv("QV_SCRIPT_PLAIN_SCAN")) ScriptExprCacheEnabled = 0;
}
