// The order in which start-up fills the Win32 tables of the floors below the shell, around
// the portable ones; each table's entries are in shell/win/install_<table>.cpp.
#include <windows.h>

#include "animation/win/animwin.h"
#include "catalogue/win/cataloguewin.h"
#include "execution/win/opsettingsdlg.h"
#include "shell/programhooks.h"
#include "shell/win/shellwin.h"

void ShellHostInstall(void)
{
    HostInstall();
    FrameHooksInstall();
    DisplayWinHooksInstall();
    AnimDropTargetsInstall();
    OpsWinHooksInstall();
    ProgramHooksInstall();
    CataloguePanelsInstall();
    OpWinHooksInstall();
    ExecutionWinHooksInstall();
}
