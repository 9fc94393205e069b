// Default entries of the layers' hook table: what runs when nothing above the layers is
// installed.
#include "layers/layerhooks.h"

LayerHookTable LayerHooks;

static int NoLayeredSave(ImageRecord*)
{
    return 1;
}

void LayerHooksReset(void)
{
    LayerHooks.SaveLayeredAs = NoLayeredSave;
}

// The table is usable before anything calls LayerHooksReset.
static struct LayerHooksInit {
    LayerHooksInit() { LayerHooksReset(); }
} layerHooksInit;
