// The panel's catalogue entries before start-up fills them: no rows, no bindings, nothing
// filled or drawn beyond what the template shows; loading and trends answer "not done".
#include "opframework/win/panelcatalogue.h"

static void NoFill(HWND, int32_t, int32_t) {}
static void NoSwatches(HWND, int32_t, int32_t, int) {}
static int NoBinding(int32_t, int32_t, PanelBinding* out)
{
    *out = PanelBinding{};
    return 1;
}
static void NoBarStep(HWND, int32_t) {}
static void NoChange(HWND, int32_t) {}
static int NoBox(HWND, int32_t) { return 0; }
static int NotLoaded(void) { return 1; }
static int NoTrend(uint32_t) { return 1; }

PanelCatalogueTable PanelCatalogue;

void PanelCatalogueReset(void)
{
    PanelCatalogue.Families = nullptr;
    PanelCatalogue.FamilyCount = 0;
    PanelCatalogue.Fill = NoFill;
    PanelCatalogue.Swatches = NoSwatches;
    PanelCatalogue.FindSlider = NoBinding;
    PanelCatalogue.ArrowStepped = NoBarStep;
    PanelCatalogue.Scrolled = NoBarStep;
    PanelCatalogue.ValueChanged = NoChange;
    PanelCatalogue.StoreBox = NoBox;
    PanelCatalogue.FindEdit = NoBinding;
    PanelCatalogue.UnboundBox = NoBarStep;
    PanelCatalogue.LoadSource = NotLoaded;
    PanelCatalogue.OpenTrend = NoTrend;
}

// The table is usable before start-up fills it.
static struct PanelCatalogueInit {
    PanelCatalogueInit() { PanelCatalogueReset(); }
} panelCatalogueInit;
