// Default entries of the area tools' hook table: what runs when nothing above the areas is
// linked or installed. Nothing claims work it did not do.
#include "areas/areahooks.h"

AreaHookTable AreaHooks;

static void NoTrend(int32_t*, uint32_t, int32_t) {}

static void NoMaskEvent(ImageRecord*, int32_t) {}

static int NoRun(HostWindow, int32_t)
{
    return 1;
}

void AreaHooksReset(void)
{
    AreaHooks.SettingTrendAsked = NoTrend;
    AreaHooks.MaskChanged = NoMaskEvent;
    AreaHooks.RunOperation = NoRun;
}

static struct AreaHooksInit {
    AreaHooksInit() { AreaHooksReset(); }
} areaHooksInit;
