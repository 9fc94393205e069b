// The program's entries in the op panel's Win32 hook table: the trend windows and time line
// that the panel and the settings dialogs reach.
#include <windows.h>

#include "animation/celledit.h"
#include "animation/trends.h"
#include "animation/trendwindows.h"
#include "opframework/win/opwinhooks.h"
#include "shell/win/shellwin.h"

static void TrendWindowsClose(void)
{
    for (int32_t i = 0; TrendTable && i < TrendCount; i++)
        if (TrendTable[i] && TrendTable[i]->Window) TrendWindowClose(TrendTable[i]->Window);
}

void OpWinHooksInstall(void)
{
    OpWinHooks.TrendWindowsClose = TrendWindowsClose;
    OpWinHooks.CellEditEnd = TimeLineEndOpCellEdit;
}
