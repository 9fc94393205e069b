// The op bar's groups in their order, and the hand-over to the registry. The operations of a
// group, in the order of its buttons, are the rows that follow the group's row in the id list
// (services/opids.tbl); each names its descriptor row or its registration routine.
#include "catalogue/catalogue.h"

#include "opframework/opcatalogue.h"
#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "services/opids.h"
#include "services/settingsrows.h"

// Ray Trace's path and file and the Particles' file are settings: their buffers hold a text row.
static_assert((int)SETTINGS_OP_TEXT == (int)OP_TEXT_PARAM_SIZE, "text parameters have room for their rows");

typedef int (*OpRegisterFn)(int32_t index, int32_t groupId);

static int32_t RegisterRow(int32_t index, int32_t group, const OpSpec& row)
{
    return RegisterOp(index, group, row);
}

static int32_t RegisterRow(int32_t index, int32_t group, OpRegisterFn routine)
{
    return routine(index, group);
}

// Registers the id list's operations of the group from index on; the next free index.
static int32_t FillGroup(int32_t wanted, int32_t index)
{
    int32_t group = 0;
#define QV_OP_GROUP(name, id, text) group = id;
#define QV_OP_ID(name, id, floor, row, text) if (group == wanted) index = RegisterRow(index, group, row);
#define QV_OP_BY(name, id, floor, routine, text) if (group == wanted) index = RegisterRow(index, group, routine);
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_GROUP
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_OTHER
    return index;
}

int32_t FillLightingGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_LIGHTING, index); }
int32_t FillPlasmaGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_PLASMA, index); }
int32_t FillBlurGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_BLUR, index); }
int32_t FillGeomGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_GEOM, index); }
int32_t FillPatternGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_PATTERN, index); }
int32_t FillFilterGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_FILTER, index); }
int32_t FillMathGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_MATH, index); }
int32_t FillCollageGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_COLLAGE, index); }
int32_t FillRenderGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_RENDER, index); }
int32_t FillStandardGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_STANDARD, index); }
int32_t FillAlphaGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_ALPHA, index); }
int32_t FillEmptyGroup(OperationDescriptor*, int32_t index) { return index; }
int32_t FillArtGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_ART, index); }
int32_t FillPhotoGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_PHOTO, index); }
int32_t FillVideoGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_VIDEO, index); }
int32_t FillAttribGroup(OperationDescriptor*, int32_t index) { return FillGroup(OPGROUP_ATTRIB, index); }

// ORDER: the op bar's groups from left to right.
static const OpGroupFiller Fillers[] = {
    FillLightingGroup, FillPlasmaGroup, FillBlurGroup, FillGeomGroup, FillPatternGroup, FillFilterGroup,
    FillMathGroup, FillCollageGroup, FillRenderGroup, FillStandardGroup, FillAlphaGroup, FillEmptyGroup,
    FillArtGroup, FillPhotoGroup, FillVideoGroup, FillAttribGroup,
};
static_assert(sizeof Fillers / sizeof Fillers[0] == 16, "sixteen group fillers");

void CatalogueInstall(void)
{
    OpCatalogue.Groups = Fillers;
    OpCatalogue.GroupCount = (int32_t)(sizeof Fillers / sizeof Fillers[0]);
}
