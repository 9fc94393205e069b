// The animation model's way up: where it needs what is built on it (the current operation run
// on a generated frame's level), it calls through this table. The execution fills it at
// start-up (ExecutionHooksInstall); until then, and in anything that links the model without
// the operations, the defaults below run.
#pragma once
#include <cstddef>
#include <cstdint>

struct AnimationHookTable {
    // A generated frame's level runs the current operation on ActionView. 0.
    int (*RunCurrentOperation)(void);
};

extern AnimationHookTable AnimationHooks;

// Back to the defaults: no operation is there to run.
void AnimationHooksReset(void);
