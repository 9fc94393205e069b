// The program's entries in the animation model's hook table: the Plugin operation's control
// labels.
#include "shell/programhooks.h"

#include "animation/animhooks.h"
#include "scripting/scriptops.h"

void AnimationHooksInstall(void)
{
    AnimationHooks.PluginControlLabel = PluginControlLabel;
}
