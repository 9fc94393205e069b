// The Blur group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/geometry/geometryops.h"
#include "services/opids.h"

int32_t FillBlurGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_BLUR;
    index = RegisterOp(index, group, MotionBlurOpRow);
    index = RegisterOp(index, group, SpiralBlurOpRow);
    index = RegisterOp(index, group, ExplodeOpRow);
    return index;
}
