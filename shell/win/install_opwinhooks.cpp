// The program's entries in the op panel's Win32 hook table: the operations and animation
// windows that the panel and the settings dialogs reach.
#include <windows.h>

#include "animation/win/animwin.h"
#include "opframework/win/opwinhooks.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "shell/win/shellwin.h"

// Enlarge and Reduce take the only image's size as their old size; leaving Perspective
// redraws its view without the quad.
static void PanelOpChanging(int32_t previous, int32_t next)
{
    if (!ResizeOpsPanelOpening(next)) PerspectivePanelLeaving(previous);
}

void OpWinHooksInstall(void)
{
    OpWinHooks.PanelOpChanging = PanelOpChanging;
    OpWinHooks.PanelShutdown = PerspectivePanelShutdown;
    OpWinHooks.PanelEvent = AnimPanelEvent;
}
