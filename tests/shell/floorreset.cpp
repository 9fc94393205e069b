// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include <cstdlib>

#include "animation/animreset.h"
#include "ops/generators/lightprofiles.h"
#include "scripting/exprcache.h"
#include "scripting/script.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"

void QvFloorReset(void)
{
    AnimationReset();
    LightingProfilesReset();
    ScriptResetForTests();
    // A second run of the scripting tests scans every expression afresh: the kept scans
    // must not change what any script does.
    if (getenv("QV_SCRIPT_PLAIN_SCAN")) ScriptExprCacheEnabled = 0;
    ProgramHooksInstall();
    SettingsReset();
}
