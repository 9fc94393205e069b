// The Art group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

int32_t FillArtGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_ART;
    index = RegisterOp(index, group, GouacheOpRow);
    index = RegisterOp(index, group, ToonizeOpRow);
    index = RegisterOp(index, group, OilPaintingOpRow);
    index = WatercolorRegister(index, group);
    index = RegisterOp(index, group, PseudoColorOpRow);
    index = RegisterOp(index, group, FalseColorOpRow);
    index = RegisterOp(index, group, SolarizeOpRow);
    index = RegisterOp(index, group, BluePrintOpRow);
    return index;
}
