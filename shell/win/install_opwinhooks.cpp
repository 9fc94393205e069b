// The program's entries in the op panel's Win32 hook table: the animation windows that the
// panel and the settings dialogs reach.
#include <windows.h>

#include "animation/win/animwin.h"
#include "opframework/win/opwinhooks.h"
#include "shell/win/shellwin.h"

void OpWinHooksInstall(void)
{
    OpWinHooks.PanelEvent = AnimPanelEvent;
}
