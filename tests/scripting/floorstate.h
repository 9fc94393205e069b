// The floors up to the scripts back to start-up, for the test programs that link them.
#pragma once
#include <cstdlib>

#include "scripting/exprcache.h"
#include "scripting/script.h"
#include "tests/ops/floorstate.h"

inline void ScriptingFloorsReset(void)
{
    OpsFloorsReset();
    ScriptResetForTests();
    // A second run of the scripting tests scans every expression afresh: the kept scans
    // must not change what any script does.
    if (getenv("QV_SCRIPT_PLAIN_SCAN")) ScriptExprCacheEnabled = 0;
}
