// The Photo group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

int32_t FillPhotoGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_PHOTO;
    index = RegisterOp(index, group, MonochromeOpRow);
    index = RegisterOp(index, group, NegativeOpRow);
    index = RegisterOp(index, group, AdjustHueOpRow);
    index = RegisterOp(index, group, SaturationOpRow);
    index = RegisterOp(index, group, AdjustValueOpRow);
    index = RegisterOp(index, group, GlareOpRow);
    index = RegisterOp(index, group, AntiqueOpRow);
    index = RegisterOp(index, group, ColorGelOpRow);
    return index;
}
