// A one-group catalogue over the test program's tables of operations.
#include "tests/ops/testcatalogue.h"

#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"
#include "ops/generators/lightprofiles.h"

static const TestOpEntry* const* Tables;

// The op bar's groups from left to right; every table lists its operations in this order too.
static const int32_t GroupOrder[] = {3110, 3210, 3120, 3130, 3140, 3150, 3160, 3170,
                                     3570, 3180, 3190, 3800, 3550, 3900, 3560};

static int32_t FillTestGroups(OperationDescriptor* table, int32_t index)
{
    for (int32_t group : GroupOrder) {
        for (const TestOpEntry* const* t = Tables; t && *t; t++) {
            for (const TestOpEntry* e = *t; e->Group; e++) {
                if (e->Group != group) continue;
                int32_t first = index;
                index = e->Row ? RegisterOp(index, group, *e->Row) : e->Register(index, group);
                if (table && group == 3110 && first < OpTableCapacity()) BindLightingProfiles(&table[first]);
            }
        }
    }
    return index;
}

void TestCatalogueInstall(const TestOpEntry* const* tables)
{
    static const OpGroupFiller Fillers[] = {FillTestGroups};
    Tables = tables;
    OpCatalogue.Groups = Fillers;
    OpCatalogue.GroupCount = 1;
}
