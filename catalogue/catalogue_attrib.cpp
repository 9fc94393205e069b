// The Attrib group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

int32_t FillAttribGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_ATTRIB;
    index = RegisterOp(index, group, AspectRatioOpRow);
    index = RegisterOp(index, group, DpiOpRow);
    index = RegisterOp(index, group, AuthorNameOpRow);
    index = RegisterOp(index, group, AnnotationOpRow);
    index = RegisterOp(index, group, CopyrightOpRow);
    return index;
}
