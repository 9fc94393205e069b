// The view table, the image list's allocation and the shared state of the views. The table
// is dense: closing a view moves every later entry down, so the indices that the views keep
// are moved with it here and nobody holds a stale one.
#include "display/viewtable.h"

#include <cstring>

#include "core/memory.h"
#include "display/imagelist.h"

// Keeps one array slot per view window and answers lookups by window or image with linear scans.
// ViewTableAppend fills the slot at ViewCount, calling ViewTableGrow when the array is full, and
// ViewTableRemove closes the gap a view leaves. Live entries are those below ViewCount. A removal
// can shift indices and a growth moves the whole array, so the window handle is the key that
// outlasts both.
static const RecordField ViewEntryRows[] = {VIEW_ENTRY_FIELDS(RECORD_ROW, ViewEntry)};
const RecordFieldTable ViewEntryFields = RECORD_TABLE(ViewEntry, ViewEntryRows);

ViewEntry* ViewTable;
int32_t ViewCount;
int32_t ViewCapacity;
HostWindow ActiveViewWindow;
// Starts at -1 because 0 is a valid index, the first view.
int32_t ActiveViewIndex = -1;
HostWindow FocusViewWindow;
uint16_t FullScreenRequest;
int32_t FullScreenViewCount;
uint16_t AlphaViewRequest;
int16_t ViewAlphaOnce;
ImageRecord* AskSaveImage;
int16_t AskSaveResult;
int32_t KeepLoaded;
uint16_t RemoteCommandRunning;

uint16_t ZoomTool;
int32_t ZoomLock;
int32_t ZoomDragging;
int32_t ZoomMoveRect;
ZoomRectangle ZoomRect;
uint16_t OneToOneOnRelease;
uint16_t ButtonModifiers;
int32_t AreaViewIndex = -1;
int32_t PerspectiveViewIndex = -1;
HostWindow SizingWindow;
int32_t SizeStartWidth;
int32_t SizeStartHeight;
int32_t FitWidthChanged;
int32_t FitHeightChanged;
int32_t FrameClientWidth;
int32_t FrameClientHeight;
int32_t ViewOperationBusy;

// Each table is tested on its own: when one allocation fails the other table stays, and a later
// call tries only for the one that is absent.
int ViewTablesAlloc(void)
{
    if (!ViewTable) {
        ViewTable = (ViewEntry*)MemAlloc(VIEW_TABLE_START * sizeof(ViewEntry), "views");
        ViewCapacity = ViewTable ? VIEW_TABLE_START : 0;
        ViewCount = 0;
    }
    if (!ImageList) {
        ImageList = (ImageRecord**)MemAlloc(VIEW_TABLE_START * sizeof(ImageRecord*), "theimgs");
        ImageCapacity = ImageList ? VIEW_TABLE_START : 0;
        ImageCount = 0;
    }
    return ViewTable && ImageList ? 0 : 1;
}

// Only the two arrays go; the images they point to and the bitmaps in the entries are not released
// here.
void ViewTablesFree(void)
{
    if (ViewTable) MemFree(ViewTable);
    if (ImageList) MemFree(ImageList);
    ViewTable = nullptr;
    ImageList = nullptr;
    ViewCount = ViewCapacity = ImageCount = ImageCapacity = 0;
}

int ViewTableGrow(void)
{
    // Computed in 64 bits so that doubling cannot overflow before the size test: 20 entries become
    // 60, then 140, and an empty table gets 20.
    uint64_t capacity = 2 * (uint64_t)ViewCapacity + 20;
    uint64_t bytes = capacity * sizeof(ViewEntry);
    if (bytes > 0x7FFFFFFFu) return 1;
    ViewEntry* grown = (ViewEntry*)MemAlloc((uint32_t)bytes, "views");
    if (!grown) return 1;
    // The old block is released only after the copy, so a failed allocation leaves the table as it
    // was. Pointers and references to entries are stale from here on.
    if (ViewTable) {
        memcpy(grown, ViewTable, (size_t)ViewCount * sizeof(ViewEntry));
        MemFreeNamed(ViewTable, "views");
    }
    ViewTable = grown;
    ViewCapacity = (int32_t)capacity;
    return 0;
}

int32_t ViewTableAppend(HostWindow window)
{
    if (!ViewTable || ViewCount >= ViewCapacity) {
        if (ViewTableGrow()) return -1;
    }
    ViewEntry& e = ViewTable[ViewCount];
    // Growing copies just the live entries, so the new slot is cleared before use.
    memset(&e, 0, sizeof e);
    e.Window = window;
    return ViewCount++;
}

int32_t ViewIndexAfterRemoval(int32_t index, int32_t removed)
{
    if (index == removed) return -1;
    return index > removed ? index - 1 : index;
}

void ViewTableRemove(int32_t index)
{
    if (!ViewTable || index < 0 || index >= ViewCount) return;
    // With 5 views and index 2 removed, 5 - 2 - 1 = 2 entries move down to places 2 and 3, and
    // place 4 is cleared. The count drops before the lookups below, which therefore search the
    // remaining views only.
    memmove(&ViewTable[index], &ViewTable[index + 1], (size_t)(ViewCount - index - 1) * sizeof(ViewEntry));
    ViewCount--;
    memset(&ViewTable[ViewCount], 0, sizeof(ViewEntry));
    // The active view is found again by its window; a window without an entry is forgotten.
    if (ActiveViewWindow) {
        ActiveViewIndex = ViewIndexFromWindow(ActiveViewWindow);
        if (ActiveViewIndex < 0) ActiveViewWindow = nullptr;
    } else if (ActiveViewIndex >= ViewCount) {
        ActiveViewIndex = -1;
    }
    AreaViewIndex = ViewIndexAfterRemoval(AreaViewIndex, index);
    if (PerspectiveViewIndex >= 0) PerspectiveViewIndex = ViewIndexAfterRemoval(PerspectiveViewIndex, index);
    if (FocusViewWindow && ViewIndexFromWindow(FocusViewWindow) < 0) FocusViewWindow = nullptr;
}

int32_t ViewIndexFromWindow(HostWindow window)
{
    // Entries without a window hold null, so a null argument must not reach the comparison.
    if (!window) return -1;
    for (int32_t i = ViewCount - 1; i >= 0 && ViewTable; i--)
        if (ViewTable[i].Window == window) return i;
    return -1;
}

int32_t ViewIndexOfImage(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == image) return i;
    return 0;
}

int32_t ActiveViewImageIndex(void)
{
    // Goes by the window rather than ActiveViewIndex, so the answer rests on the table as it is
    // now.
    int32_t view = ViewIndexFromWindow(ActiveViewWindow);
    int32_t index = view >= 0 ? ImageListIndexOf(ViewTable[view].Image) : -1;
    return index >= 0 ? index : 0;
}

int32_t ViewCountOfImage(const ImageRecord* image)
{
    int32_t n = 0;
    for (int32_t i = 0; i < ViewCount && ViewTable && image; i++)
        if (ViewTable[i].Image == image) n++;
    return n;
}

void ViewTablesReset(void)
{
    ViewTable = nullptr;
    ImageList = nullptr;
    ViewCount = ViewCapacity = ImageCount = ImageCapacity = 0;
    ActiveViewWindow = FocusViewWindow = SizingWindow = nullptr;
    ActiveViewIndex = AreaViewIndex = -1;
    FullScreenRequest = AlphaViewRequest = RemoteCommandRunning = 0;
    ViewAlphaOnce = 0;
    FullScreenViewCount = 0;
    AskSaveImage = nullptr;
    AskSaveResult = 0;
    KeepLoaded = 0;
    ZoomTool = OneToOneOnRelease = ButtonModifiers = 0;
    ZoomLock = ZoomDragging = ZoomMoveRect = 0;
    ZoomRect = ZoomRectangle();
    SizeStartWidth = SizeStartHeight = FitWidthChanged = FitHeightChanged = 0;
    FrameClientWidth = FrameClientHeight = ViewOperationBusy = 0;
}
