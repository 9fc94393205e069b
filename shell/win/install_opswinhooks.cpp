// The program's entries in the operations' Win32 hook table: the Quick Edit editor.
#include <windows.h>

#include "ops/win/opswinhooks.h"
#include "scripting/win/quickedit.h"
#include "shell/win/shellwin.h"

void OpsWinHooksInstall(void)
{
    OpsWinHooks.EditPanelFile = QuickEditPanelFile;
}
