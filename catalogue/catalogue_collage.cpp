// The Collage group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/geometry/geometryops.h"
#include "services/opids.h"

// Registers the group's operations by threading one running index through the calls: each call
// takes the first free index and returns the next. The sequence of lines is therefore the button
// order. Some operations pass a descriptor row to RegisterOp, the others register through a
// routine of their own.
int32_t FillCollageGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_COLLAGE;
    index = RegisterOp(index, group, ClipOpRow);
    index = TransitionRegister(index, group);
    index = TilerRegister(index, group);
    index = RegisterOp(index, group, MergeOpRow);
    index = RegisterOp(index, group, KeyInOpRow);
    index = RegisterOp(index, group, PlaceOpRow);
    index = RegisterOp(index, group, StrokeOpRow);
    index = RegisterOp(index, group, ExtendOpRow);
    index = RegisterOp(index, group, EnlargeOpRow);
    index = RegisterOp(index, group, ReduceOpRow);
    index = SPercentRegister(index, group);
    index = SPixelRegister(index, group);
    index = DofRegister(index, group);
    return index;
}
