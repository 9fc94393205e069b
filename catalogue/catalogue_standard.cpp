// The Standard group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "scripting/scriptops.h"
#include "services/opids.h"

// Registers the group in button order, passing the next free index from call to call and finally
// back to the caller. Descriptor rows and self-registering operations mix freely, since both kinds
// take and return an index.
int32_t FillStandardGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_STANDARD;
    index = RegisterOp(index, group, ColorFillOpRow);
    // The script and plugin entries come from the scripting side, yet they take their indices in
    // this chain like the others.
    index = RegisterScriptOp(index, group);
    index = RegisterPluginOp(index, group);
    index = SwapRgbaRegister(index, group);
    index = MeasureRegister(index, group);
    index = RegisterOp(index, group, ColorizeOpRow);
    index = RegisterOp(index, group, ContrastOpRow);
    index = RegisterOp(index, group, BrightnessOpRow);
    index = RegisterOp(index, group, GammaOpRow);
    index = RegisterOp(index, group, ForceDynOpRow);
    index = RegisterOp(index, group, BalanceOpRow);
    index = RegisterOp(index, group, HistogramOpRow);
    index = RegisterOp(index, group, SampleOpRow);
    index = RegisterOp(index, group, RemapOpRow);
    index = ChannelMapRegister(index, group);
    index = RegisterOp(index, group, BuildPaletteOpRow);
    return index;
}
