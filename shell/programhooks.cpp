// The order in which start-up fills the hook tables of the floors below the shell; each
// table's entries are in the shell's install_<table>.cpp.
#include "shell/programhooks.h"

#include "catalogue/catalogue.h"
#include "execution/execute.h"
#include "scripting/scriptbindings.h"

void ProgramHooksInstall(void)
{
    CoreHooksInstall();
    CatalogueInstall();
    ImageFileHooksInstall();
    ServicesHooksInstall();
    DisplayHooksInstall();
    AreaHooksInstall();
    ScriptMaskEventsInstall();
    OpHooksInstall();
    ExecutionHooksInstall();
}
