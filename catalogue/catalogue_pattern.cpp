// The Pattern group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "services/opids.h"

int32_t FillPatternGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_PATTERN;
    index = RegisterOp(index, group, Net3DOpRow);
    index = RegisterOp(index, group, RandomTileOpRow);
    index = RegisterOp(index, group, PixelizeOpRow);
    index = RegisterOp(index, group, CellularOpRow);
    index = RegisterOp(index, group, LinedOpRow);
    index = RegisterOp(index, group, LinearFillOpRow);
    index = RegisterOp(index, group, ConcentricOpRow);
    index = RegisterOp(index, group, RadiatingOpRow);
    index = RegisterOp(index, group, OutlineOpRow);
    return index;
}
