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

static int NotGenerating(void)
{
    return 0;
}

static int NoTrend(int32_t*, int32_t)
{
    return 0;
}

static int NoTrendWindow(int32_t*, uint32_t, int32_t, int32_t)
{
    return 1;
}

static int NoPerspective(int32_t, int32_t, int32_t)
{
    return 0;
}

static int NoMerge(void)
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
    AreaHooks.AreaCellExists = NoAreaRow;
    AreaHooks.AreaCellPut = NoAreaPut;
    AreaHooks.AreaCellAt = NoAreaCell;
    AreaHooks.SequenceGenerating = NotGenerating;
    AreaHooks.TrendApply = NoTrend;
    AreaHooks.TrendOpen = NoTrendWindow;
    AreaHooks.PerspectiveDrag = NoPerspective;
    AreaHooks.PerspectiveOutline = Nothing;
    AreaHooks.MakeAlphaWithExisting = NoMerge;
    AreaHooks.SampleSelection = NoSample;
    AreaHooks.ScriptImageSet = NoScriptImage;
    AreaHooks.MaskChanged = Nothing;
    AreaHooks.ImageStackClear = Nothing;
    AreaHooks.RunOperation = NoRun;
}

static struct AreaHooksInit {
    AreaHooksInit() { AreaHooksReset(); }
} areaHooksInit;
