// The program's entries in the layers' hook table: the layered save.
#include "shell/programhooks.h"

#include "imagefiles/elf.h"
#include "layers/layerhooks.h"

void LayerHooksInstall(void)
{
    LayerHooks.SaveLayeredAs = SaveElfFileAs;
}
