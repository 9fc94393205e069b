// The program's entries in the operations' Win32 hook table: Transition's file editor.
#include <windows.h>

#include "ops/win/opswinhooks.h"
#include "scripting/win/quickedit.h"
#include "shell/win/shellwin.h"

void OpsWinHooksInstall(void)
{
    OpsWinHooks.EditTransitionFile = EditTransitionFile;
}
