// Every operation of the scripts and plug-ins, for the registry of the test programs that
// link it, in the groups of the op bar.
#include "tests/ops/testcatalogue.h"

#include "catalogue/catalogue.h"
#include "services/opids.h"

const TestOpEntry ScriptingTestEntries[] = {
#define QV_TEST_ROW_ops(id, row, routine)
#define QV_TEST_ROW_scene3d(id, row, routine)
#define QV_TEST_ROW_scripting QV_TEST_ENTRY
#include "tests/ops/floorentries.h"
    {0, nullptr, nullptr},
};
