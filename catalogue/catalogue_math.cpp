// The Math group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/geometry/geometryops.h"
#include "services/opids.h"

int32_t FillMathGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_MATH;
    index = RegisterOp(index, group, DerivativeOpRow);
    index = RegisterOp(index, group, VarianceOpRow);
    index = NLogRegister(index, group);
    index = RegisterOp(index, group, MultiplyOpRow);
    index = RegisterOp(index, group, AddImagesOpRow);
    index = RegisterOp(index, group, SubtractOpRow);
    index = RegisterOp(index, group, CombineOpRow);
    index = RegisterOp(index, group, ConvolveOpRow);
    return index;
}
