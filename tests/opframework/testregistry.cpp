// The test operations: rows without slots or parameters, in one group.
#include "tests/opframework/testregistry.h"

#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"

// Registers rows that differ only in their op id, passing on the index each RegisterOp returns, as
// the sole group TestRegistryBuild puts in the catalogue.
static int32_t FillTestOperations(OperationDescriptor*, int32_t index)
{
    for (int32_t k = 0; k < TEST_REGISTRY_COUNT; k++) {
        const OpSpec row = {TEST_REGISTRY_FIRST_OP + k, "TestDlg", 0, {}, {}, nullptr};
        index = RegisterOp(index, 3110, row);
    }
    return index;
}

int TestRegistryBuild(void)
{
    // Static, because OpCatalogue points at it until TestRegistryFree.
    static const OpGroupFiller Fillers[] = {FillTestOperations};
    OpCatalogue.Groups = Fillers;
    OpCatalogue.GroupCount = 1;
    return BuildOpTable();
}

void TestRegistryFree(void)
{
    OpTableFree();
    OpCatalogueReset();
}
