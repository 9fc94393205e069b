// The animation model's way up: where it needs an operation built on it (Build Palette over
// the film's frames, the Plugin operation's control labels), it calls through this table. The program fills it at start-up; until
// then, and in anything that links the model without the operations, the defaults below run.
#pragma once
#include <cstddef>
#include <cstdint>

struct AnimationHookTable {
    // Build Palette on one frame's pixels (ActionImage) with its Clear, Accumulate and Select
    // switches set for the call alone. 0, or 1 when no palette could be built.
    int (*BuildPalette)(uint8_t* pixels, uint8_t* mask, int32_t clear, int32_t accumulate, int32_t generate);
    // The current plug-in's label of control slot (0..99) into out, for trend captions. 0, or
    // 1 when there is no label to give.
    int (*PluginControlLabel)(int32_t slot, char* out, size_t size);
    // A generated frame's level runs the current operation on ActionView. 0.
    int (*RunCurrentOperation)(void);
};

extern AnimationHookTable AnimationHooks;

// Back to the defaults: no operation is there to build a palette or to run, no plug-in to
// label a slot.
void AnimationHooksReset(void);
