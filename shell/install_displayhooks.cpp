// The program's entries in the views' hook table: the layers, image files, current operation
// and area tools that the portable view, render and undo code reach above the display.
#include "shell/programhooks.h"

#include "areas/selection.h"
#include "areas/tracker.h"
#include "display/displayhooks.h"
#include "imagefiles/elf.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/lifecycle.h"
#include "opframework/opregistry.h"
#include "ops/geometry/geometryops.h"
#include "services/currentop.h"
#include "services/opids.h"

static void GiveSaveExtension(const char* extension)
{
    SaveDefaultExtension = extension;
}

void DisplayHooksInstall(void)
{
    DisplayHooks.CompositeLayers = CompositeLayers;
    DisplayHooks.LayerFindNode = LayerFindNode;
    DisplayHooks.LayerViewClosing = LayerViewClosing;
    DisplayHooks.LayersMarkUnchanged = LayersMarkUnchanged;
    DisplayHooks.SaveImageAsCommand = SaveImageAsCommand;
    DisplayHooks.SaveLayeredAs = SaveElfFileAs;
    DisplayHooks.LoadImageFile = LoadImageFile;
    DisplayHooks.FileDialog = FileDialog;
    DisplayHooks.GiveSaveExtension = GiveSaveExtension;
    DisplayHooks.ResizesInPlace = CurrentOpResizesInPlace;
    DisplayHooks.ImageSizeTaken = ResizeOpsTakeSize;
    DisplayHooks.EraseRubberBand = EraseRubberBand;
    DisplayHooks.DrawSelectionOutline = DrawSelectionOutline;
    DisplayHooks.SelectionToWindowPoints = SelectionToWindowPoints;
}
