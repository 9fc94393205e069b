// The operation catalogue as the registry reaches it: the group fillers that BuildOpTable runs,
// in the order of the op bar's groups. The catalogue stands above the operations it names, so it
// hands its groups in at start-up (catalogue fills the table); until then there are none.
#pragma once
#include <cstdint>

struct OperationDescriptor;

// A group filler: (table, first free index) -> next free index.
typedef int32_t (*OpGroupFiller)(OperationDescriptor* table, int32_t index);

struct OpCatalogueTable {
    const OpGroupFiller* Groups;   // the op bar's groups from left to right
    int32_t GroupCount;
};

extern OpCatalogueTable OpCatalogue;

// Back to no groups (tests, and before start-up): the registry then has nothing to build.
void OpCatalogueReset(void);
