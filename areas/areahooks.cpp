// Default entries of the area tools' hook table: what runs when nothing above the areas is
// linked or installed. Nothing claims work it did not do.
#include "areas/areahooks.h"

AreaHookTable AreaHooks;

static void NoTrend(int32_t*, uint32_t, int32_t) {}

static int NoOutlineDrag(int32_t, int32_t, int32_t)
{
    return 0;
}

static int NoSample(void)
{
    return 1;
}

static void NoScriptImage(ImageRecord*) {}

static void Nothing(void) {}

static int NoRun(HostWindow, int32_t)
{
    return 1;
}

void AreaHooksReset(void)
{
    AreaHooks.SettingTrendAsked = NoTrend;
    AreaHooks.OpOutlineDrag = NoOutlineDrag;
    AreaHooks.RedrawOpOutline = Nothing;
    AreaHooks.SampleSelection = NoSample;
    AreaHooks.ScriptImageSet = NoScriptImage;
    AreaHooks.MaskChanged = Nothing;
    AreaHooks.ImageStackClear = Nothing;
    AreaHooks.RunOperation = NoRun;
}

static struct AreaHooksInit {
    AreaHooksInit() { AreaHooksReset(); }
} areaHooksInit;
