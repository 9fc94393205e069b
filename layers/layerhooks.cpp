// Default entries of the layers' hook table: what runs when nothing above the layers is
// installed.
#include "layers/layerhooks.h"

LayerHookTable LayerHooks;

// Without the operation there is no kernel to blur with.
static int NoBlurSetup(ImageRecord*, int32_t, int32_t)
{
    return 1;
}

static void NoBlurWorker(uint8_t*, int32_t, int32_t, int32_t) {}

static int NoLayeredSave(ImageRecord*)
{
    return 1;
}

static void NoTracker(void) {}

void LayerHooksReset(void)
{
    LayerHooks.BlurSetup = NoBlurSetup;
    LayerHooks.BlurWorker = NoBlurWorker;
    LayerHooks.SaveLayeredAs = NoLayeredSave;
    LayerHooks.ForgetTrackPress = NoTracker;
}

// The table is usable before anything calls LayerHooksReset.
static struct LayerHooksInit {
    LayerHooksInit() { LayerHooksReset(); }
} layerHooksInit;
