// The hand-over of the operations' panel tables and code to the panel machinery, and the order
// in which the command families are searched.
#include "catalogue/win/cataloguewin.h"

#include "animation/trends.h"
#include "imagefiles/loadcmds.h"
#include "opframework/win/panelcatalogue.h"
#include "catalogue/panelrows.h"

// ORDER: the families in the order their rows run.
static const PanelCommandTable* const Families[] = {
    &PanelCommandsRender, &PanelCommandsGeom, &PanelCommandsFilter, &PanelCommandsCollage, &PanelCommandsStandard};

void CataloguePanelsInstall(void)
{
    PanelCatalogue.Families = Families;
    PanelCatalogue.FamilyCount = (int32_t)(sizeof Families / sizeof Families[0]);
    PanelCatalogue.Fill = CatalogueFillPanel;
    PanelCatalogue.Swatches = CatalogueRepaintSwatches;
    PanelCatalogue.FindSlider = PanelFindSlider;
    PanelCatalogue.ArrowStepped = CatalogueArrowStepped;
    PanelCatalogue.Scrolled = CatalogueScrolled;
    PanelCatalogue.ValueChanged = CatalogueValueChanged;
    PanelCatalogue.StoreBox = CatalogueStoreBox;
    PanelCatalogue.FindEdit = PanelFindEdit;
    PanelCatalogue.UnboundBox = CatalogueUnboundBox;
    PanelCatalogue.LoadSource = LoadSourceImage;
    PanelCatalogue.OpenTrend = TrendOpenForParameter;
}
