// The Render group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "services/opids.h"
#include "services/settingsrows.h"

// Ray Trace's path and file and the Particles' file are settings: their buffers hold a text row.
static_assert((int)SETTINGS_OP_TEXT == (int)OP_TEXT_PARAM_SIZE, "text parameters have room for their rows");

int32_t FillRenderGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_RENDER;
    index = RegisterOp(index, group, LandscapeOpRow);
    index = RegisterOp(index, group, FlatMapOpRow);
    index = RegisterOp(index, group, ExfoliationOpRow);
    index = RegisterOp(index, group, EntrainmentOpRow);
    index = RegisterOp(index, group, CraterOpRow);
    index = RulerRegister(index, group);
    index = GridRegister(index, group);
    index = TextureRegister(index, group);
    index = BangRegister(index, group);
    index = RegisterOp(index, group, RayTraceOpRow);
    index = RegisterOp(index, group, JuliaOpRow);
    index = RegisterOp(index, group, MandelbrotOpRow);
    index = RegisterOp(index, group, PageCurlOpRow);
    index = RegisterOp(index, group, ParticlesOpRow);
    return index;
}
