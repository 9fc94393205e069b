// The Plasma group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "services/opids.h"

int32_t FillPlasmaGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_PLASMA;
    index = RegisterOp(index, group, LightningOpRow);
    index = RegisterOp(index, group, AuraOpRow);
    index = RegisterOp(index, group, FireOpRow);
    return index;
}
