// The Lighting group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "services/opids.h"

// The profile rows hold the profiles' own blocks, which start-up made before the table.
int32_t FillLightingGroup(OperationDescriptor* table, int32_t index)
{
    const int32_t group = OPGROUP_LIGHTING;
    const int32_t first = index;
    index = RegisterOp(index, group, AsterizeOpRow);
    index = RegisterOp(index, group, AnnularOpRow);
    index = RegisterOp(index, group, RefractOpRow);
    index = RegisterOp(index, group, ShineOpRow);
    if (table)
        for (int32_t i = first; i < index && i < OpTableCapacity(); i++) BindLightingProfiles(&table[i]);
    return index;
}
