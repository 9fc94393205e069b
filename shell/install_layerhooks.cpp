// The program's entries in the layers' hook table: the layered save and the area tracker that
// Layer Control's dialogs release.
#include "shell/programhooks.h"

#include "areas/tracker.h"
#include "imagefiles/elf.h"
#include "layers/layerhooks.h"

void ForgetTrackPress(void)
{
    TrackButtonDown = 0;
}

void LayerHooksInstall(void)
{
    LayerHooks.SaveLayeredAs = SaveElfFileAs;
    LayerHooks.ForgetTrackPress = ForgetTrackPress;
}
