// Every operation on the operations' floor, for the registry of the test programs that
// link it, in the groups of the op bar.
#include "tests/ops/testcatalogue.h"

#include "catalogue/catalogue.h"
#include "services/opids.h"

const TestOpEntry OpsTestEntries[] = {
#define QV_TEST_ROW_ops QV_TEST_ENTRY
#define QV_TEST_ROW_scene3d(id, row, routine)
#define QV_TEST_ROW_scripting(id, row, routine)
#include "tests/ops/floorentries.h"
    {0, nullptr, nullptr},
};
