// The registry of a test program below the catalogue: the operations of the floors it links,
// registered group by group as the op bar orders the groups, with the Lighting rows bound to
// their profiles as start-up binds them. The program's own catalogue stands above every test
// program but the catalogue's and the shell's.
#pragma once
#include <cstdint>

struct OpSpec;

// One operation: its group and its row, or the function that registers it
// ((index, group) -> next index). A table ends with a zero group.
struct TestOpEntry {
    int32_t Group;
    const OpSpec* Row;
    int (*Register)(int32_t index, int32_t groupId);
};

extern const TestOpEntry OpsTestEntries[];
extern const TestOpEntry Scene3dTestEntries[];
extern const TestOpEntry ScriptingTestEntries[];

// Hands the registry the tables (null-terminated list): BuildOpTable, and so InitGlobalTables,
// registers their operations from then on.
void TestCatalogueInstall(const TestOpEntry* const* tables);
