// The Plasma group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"

int32_t FillPlasmaGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = 3210;   // "Plasma Group"
    index = RegisterOp(index, group, LightningOpRow);
    index = RegisterOp(index, group, AuraOpRow);
    index = RegisterOp(index, group, FireOpRow);
    return index;
}
