// Every operation of the scripts and plug-ins, for the registry of the test programs that
// link it, in the groups of the op bar.
#include "tests/ops/testcatalogue.h"

#include "scripting/scriptops.h"

const TestOpEntry ScriptingTestEntries[] = {
    // Standard Group
    {3180, nullptr, RegisterScriptOp},
    {3180, nullptr, RegisterPluginOp},
    {0, nullptr, nullptr},
};
