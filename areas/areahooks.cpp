// Default entries of the area tools' hook table: what runs when nothing above the areas is
// linked or installed. Nothing claims work it did not do.
#include "areas/areahooks.h"

AreaHookTable AreaHooks;

static int NoAreaRow(int32_t, int32_t)
{
    return 0;
}

// No cell can exist to take it: NoAreaRow keeps this from being asked.
static void NoAreaPut(int32_t, int32_t, AreaObject*) {}

static const AreaObject* NoAreaCell(int32_t, int32_t)
{
    return nullptr;
}

static int NoTrend(int32_t*, int32_t)
{
    return 0;
}

static int NoTrendWindow(int32_t*, uint32_t, int32_t, int32_t)
{
    return 1;
}

static void NoMaskEvent(ImageRecord*, int32_t) {}

static int NoRun(HostWindow, int32_t)
{
    return 1;
}

void AreaHooksReset(void)
{
    AreaHooks.AreaCellExists = NoAreaRow;
    AreaHooks.AreaCellPut = NoAreaPut;
    AreaHooks.AreaCellAt = NoAreaCell;
    AreaHooks.TrendApply = NoTrend;
    AreaHooks.TrendOpen = NoTrendWindow;
    AreaHooks.MaskChanged = NoMaskEvent;
    AreaHooks.RunOperation = NoRun;
}

static struct AreaHooksInit {
    AreaHooksInit() { AreaHooksReset(); }
} areaHooksInit;
