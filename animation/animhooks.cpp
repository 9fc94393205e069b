// Default entries of the animation model's hook table: what runs when the operations are not
// installed above it.
#include "animation/animhooks.h"

AnimationHookTable AnimationHooks;

static int NoRun(void)
{
    return 0;
}

void AnimationHooksReset(void)
{
    AnimationHooks.RunCurrentOperation = NoRun;
}

// The table is usable before anything calls AnimationHooksReset.
static struct AnimationHooksInit {
    AnimationHooksInit() { AnimationHooksReset(); }
} animationHooksInit;
