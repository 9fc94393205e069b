// The Alpha group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

int32_t FillAlphaGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_ALPHA;
    index = RegisterOp(index, group, MakeAlphaOpRow);
    index = RegisterOp(index, group, KeyToAlphaOpRow);
    index = RegisterOp(index, group, InvertAlphaOpRow);
    index = RegisterOp(index, group, HardenAlphaOpRow);
    index = RegisterOp(index, group, SoftenAlphaOpRow);
    index = RegisterOp(index, group, PromoteRGBOpRow);
    index = RegisterOp(index, group, SampleAOpRow);
    index = RegisterOp(index, group, ShaveAlphaOpRow);
    index = RegisterOp(index, group, ClipAlphaOpRow);
    index = RegisterOp(index, group, MakeAreaOpRow);
    return index;
}
