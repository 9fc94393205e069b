// Default entries of the animation model's hook table: what runs when the operations are not
// installed above it.
#include "animation/animhooks.h"

AnimationHookTable AnimationHooks;

static int NoPalette(uint8_t*, uint8_t*, int32_t, int32_t, int32_t)
{
    return 1;
}

static int NoLabel(int32_t, char*, size_t)
{
    return 1;
}

static int NoRun(void)
{
    return 0;
}

void AnimationHooksReset(void)
{
    AnimationHooks.BuildPalette = NoPalette;
    AnimationHooks.PluginControlLabel = NoLabel;
    AnimationHooks.RunCurrentOperation = NoRun;
}

// The table is usable before anything calls AnimationHooksReset.
static struct AnimationHooksInit {
    AnimationHooksInit() { AnimationHooksReset(); }
} animationHooksInit;
