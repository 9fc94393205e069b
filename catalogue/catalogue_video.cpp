// The Video group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

int32_t FillVideoGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_VIDEO;
    index = RegisterOp(index, group, NtscFilterOpRow);
    index = RegisterOp(index, group, FrameRatesOpRow);
    index = RegisterOp(index, group, MakefieldsOpRow);
    index = RegisterOp(index, group, FilmGrainOpRow);
    index = ScanlineRegister(index, group);
    index = JitterRegister(index, group);
    index = FlickerRegister(index, group);
    index = StabilizeRegister(index, group);
    return index;
}
