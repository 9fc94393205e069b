// The program's entries in the operation framework's hook table: the images the scripts hold.
#include "shell/programhooks.h"

#include "opframework/ophooks.h"
#include "scripting/scriptops.h"

void OpHooksInstall(void)
{
    OpHooks.ForgetImage = ScriptForgetImage;
}
