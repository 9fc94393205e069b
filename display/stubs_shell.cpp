// Stand-ins for the view table, undo and the exit questions until the views land: the tables
// are allocated (empty), no view can be opened, and with no image shown there is nothing to
// ask about at exit.
#include <cstdint>

#include "core/memory.h"
#include "display/imagelist.h"
#include "display/viewtable.h"

struct ImageRecord;

enum { STAND_IN_TABLE_CAPACITY = 16 };

int16_t ViewAlphaOnce;

int ViewTablesAlloc(void)
{
    ViewTable = (ViewEntry*)MemAlloc(STAND_IN_TABLE_CAPACITY * sizeof(ViewEntry), "views");
    ImageList = (ImageRecord**)MemAlloc(STAND_IN_TABLE_CAPACITY * sizeof(ImageRecord*), "theimgs");
    if (!ViewTable || !ImageList) return 1;
    ViewCapacity = ImageCapacity = STAND_IN_TABLE_CAPACITY;
    ViewCount = ImageCount = 0;
    return 0;
}

void ViewTablesFree(void)
{
    if (ViewTable) MemFree(ViewTable);
    if (ImageList) MemFree(ImageList);
    ViewTable = nullptr;
    ImageList = nullptr;
    ViewCapacity = ImageCapacity = ViewCount = ImageCount = 0;
}

void ViewUpdateTitles(ImageRecord*) {}
int AskSaveAllOnExit(void) { return 0; }
int AskSaveChangedImages(void) { return 0; }
void DisplayResourcesFree(void) {}
void UndoFreeAll(void) {}
