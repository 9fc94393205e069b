// The op bar's groups in their order, and the hand-over to the registry. Each group's filler
// has a file of its own (catalogue_<group>.cpp); the empty group keeps its place on the bar.
#include "catalogue/catalogue.h"

#include "opframework/opcatalogue.h"

// ORDER: the op bar's groups from left to right.
static const OpGroupFiller Fillers[] = {
    FillLightingGroup, FillPlasmaGroup, FillBlurGroup, FillGeomGroup, FillPatternGroup, FillFilterGroup,
    FillMathGroup, FillCollageGroup, FillRenderGroup, FillStandardGroup, FillAlphaGroup, FillEmptyGroup,
    FillArtGroup, FillPhotoGroup, FillVideoGroup, FillAttribGroup,
};
static_assert(sizeof Fillers / sizeof Fillers[0] == 16, "sixteen group fillers");

int32_t FillEmptyGroup(OperationDescriptor*, int32_t index)
{
    return index;
}

void CatalogueInstall(void)
{
    OpCatalogue.Groups = Fillers;
    OpCatalogue.GroupCount = (int32_t)(sizeof Fillers / sizeof Fillers[0]);
}
