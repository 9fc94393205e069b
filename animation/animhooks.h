// The animation model's way up: where it needs what is built on it (the Plugin operation's
// control labels), it calls through this table. The program fills it at start-up; until then,
// and in anything that links the model without the operations, the defaults below run.
#pragma once
#include <cstddef>
#include <cstdint>

struct AnimationHookTable {
    // The current plug-in's label of control slot (0..99) into out, for trend captions. 0, or
    // 1 when there is no label to give.
    int (*PluginControlLabel)(int32_t slot, char* out, size_t size);
    // A generated frame's level runs the current operation on ActionView. 0.
    int (*RunCurrentOperation)(void);
};

extern AnimationHookTable AnimationHooks;

// Back to the defaults: no operation is there to run, no plug-in to label a slot.
void AnimationHooksReset(void);
