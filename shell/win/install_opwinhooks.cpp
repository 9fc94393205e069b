// The program's entries in the op panel's Win32 hook table: the operations, trend windows and
// time line that the panel and the settings dialogs reach.
#include <windows.h>

#include "animation/celledit.h"
#include "animation/trends.h"
#include "animation/trendwindows.h"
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

static void TrendWindowsClose(void)
{
    for (int32_t i = 0; TrendTable && i < TrendCount; i++)
        if (TrendTable[i] && TrendTable[i]->Window) TrendWindowClose(TrendTable[i]->Window);
}

void OpWinHooksInstall(void)
{
    OpWinHooks.PanelOpChanging = PanelOpChanging;
    OpWinHooks.PanelShutdown = PerspectivePanelShutdown;
    OpWinHooks.TrendWindowsClose = TrendWindowsClose;
    OpWinHooks.CellEditEnd = TimeLineEndOpCellEdit;
}
