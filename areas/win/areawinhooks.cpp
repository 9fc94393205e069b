// The quiet entries the Area Tools window starts with, before the shell installs its own.
#include "areas/win/areawinhooks.h"

static HWND NoWindow(void) { return nullptr; }
static int NoDrop(int32_t, int32_t, int32_t, int32_t) { return 1; }

AreaWinHookTable AreaWinHooks;

void AreaWinHooksReset(void)
{
    AreaWinHooks.TimeLineWindow = NoWindow;
    AreaWinHooks.SheetWindow = NoWindow;
    AreaWinHooks.TimeLineDrop = NoDrop;
    AreaWinHooks.SheetDrop = NoDrop;
}

static struct AreaWinHooksInit {
    AreaWinHooksInit() { AreaWinHooksReset(); }
} areaWinHooksInit;
