// Default entries of the views' hook table: what runs when nothing above the display is linked
// or installed. Each does the least it can and reports no success it did not have.
#include "display/displayhooks.h"

DisplayHookTable DisplayHooks;

static void NoComposite(ImageRecord*) {}

static ListNode* NoNode(ImageRecord*)
{
    return nullptr;
}

// Without layers every image closes as an ordinary one.
static int NotHidden(ImageRecord*)
{
    return 0;
}

static void NoMark(ImageRecord*) {}

static int NotSaved(ImageRecord*)
{
    return 1;
}

static ImageRecord* NotLoaded(char*)
{
    return nullptr;
}

static int NoFileDialog(char*, char*, char*, char*, const char*, const char*, int, int32_t)
{
    return 1;
}

static void NoExtension(const char*) {}

static int NotInPlace(void)
{
    return 0;
}

static int NoSize(int32_t, int32_t)
{
    return 0;
}

static int NoBand(int)
{
    return 0;
}

static void NoSelection(HostWindow, int32_t, int32_t) {}

static int NoPoints(HostWindow)
{
    return 1;
}

void DisplayHooksReset(void)
{
    DisplayHooks.CompositeLayers = NoComposite;
    DisplayHooks.LayerFindNode = NoNode;
    DisplayHooks.LayerViewClosing = NotHidden;
    DisplayHooks.LayersMarkUnchanged = NoMark;
    DisplayHooks.SaveImageAsCommand = NotSaved;
    DisplayHooks.SaveLayeredAs = NotSaved;
    DisplayHooks.LoadImageFile = NotLoaded;
    DisplayHooks.FileDialog = NoFileDialog;
    DisplayHooks.GiveSaveExtension = NoExtension;
    DisplayHooks.ResizesInPlace = NotInPlace;
    DisplayHooks.ImageSizeTaken = NoSize;
    DisplayHooks.EraseRubberBand = NoBand;
    DisplayHooks.DrawSelectionOutline = NoSelection;
    DisplayHooks.SelectionToWindowPoints = NoPoints;
}

// The table is usable before anything calls DisplayHooksReset.
static struct DisplayHooksInit {
    DisplayHooksInit() { DisplayHooksReset(); }
} displayHooksInit;
