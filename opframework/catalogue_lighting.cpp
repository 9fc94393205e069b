// The Lighting group of the operation catalogue, in the order of its buttons on the op bar.
#include "opframework/opregistry.h"

#include "ops/generators/generatorops.h"

int32_t FillLightingGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = 3110;   // "Lighting Group"
    index = RegisterOp(index, group, AsterizeOpRow);
    index = RegisterOp(index, group, AnnularOpRow);
    index = RegisterOp(index, group, RefractOpRow);
    index = RegisterOp(index, group, ShineOpRow);
    return index;
}
