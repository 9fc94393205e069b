// The image manager's globals, the defaults of a newly opened manager, its title and the
// copies between the live record and the dialogs' scratch record.
#include "imagemanager/imstate.h"

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/numeric.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/fileops.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/managersettings.h"

// Holds the manager's shared globals and fills, titles, copies and clears the state record. A
// newly opened manager starts from ImageManagerInitState, which combines the caller's window sizes
// with the saved settings; the column, row and title functions then work from the fields of that
// record. Dialogs edit a byte copy, so an edit reaches the live record only through the copy back.
// ImageManagerReset returns the globals to their start values and also resets the file operations
// and the file-system table.
ImageManagerState ImageManagerLive;
ImageManagerState ImageManagerScratch;
int32_t ImageManagerCustomSize = IM_CUSTOM_SIZE_START;
int32_t ImageManagerPaintEnabled = 1;
int32_t ImageManagerActive;
int32_t ImageManagerAccepted;
int32_t ImageManagerPrefsAccepted;
int32_t SearchBackwards;
int32_t FindStart, FindIndex;
char* ImageManagerSelection;
ImageManagerHooks ImageManagerHook;

static void CopyColor(uint8_t* to, const uint8_t* from)
{
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
}

// The memset comes first, so every field not assigned below, handles, lists and counts included,
// starts null or zero. It releases nothing: whatever the record still owned must be freed before
// the call.
void ImageManagerInitState(ImageManagerState* state, int32_t treeWidth, int32_t minTreeWidth,
                           int32_t minPaneWidth, int32_t splitterWidth, int32_t frameWidth, int32_t frameHeight)
{
    memset(state, 0, sizeof *state);
    state->TreeWidth = treeWidth;
    state->MinTreeWidth = minTreeWidth;
    state->MinPaneWidth = minPaneWidth;
    state->SplitterWidth = splitterWidth;
    state->FrameWidth = frameWidth;
    state->FrameHeight = frameHeight;
    state->ThumbWidth = ThumbX, state->ThumbHeight = ThumbY;
    state->CellWidth = DThumbX, state->CellHeight = DThumbY;
    // The custom size overrides all four settings with one square: at 80, thumbnails and cells are
    // both 80 by 80.
    if (CtSize == 1)
        state->ThumbWidth = state->ThumbHeight = state->CellWidth = state->CellHeight = ImageManagerCustomSize;
    state->Gap = IM_GAP;
    state->Columns = state->Rows = 1;
    state->SortMode = (uint32_t)IMsortmode;
    state->Open = 1;
    state->LegendsOn = (uint32_t)IMnameshow;
    state->MoveCheckOn = (uint32_t)IMmovecheck;
    state->FilterOn = (uint32_t)IMfiltermode;
    snprintf(state->FilterPattern, sizeof state->FilterPattern, "%s", IMfilter);
    CopyColor(state->BackdropColor, IMcBack);
    CopyColor(state->SelectionColor, IMcSele);
    CopyColor(state->LegendTextColor, IMcText);
    CopyColor(state->LegendBackColor, IMcPapr);
    state->Scroll.Size = sizeof state->Scroll;
    state->Scroll.Minimum = 0, state->Scroll.Maximum = 100, state->Scroll.Page = 10, state->Scroll.Position = 0;
}

void ImageManagerTitleText(const ImageManagerState* state, char* out)
{
    int n = snprintf(out, IM_TITLE_SIZE, "%s %d Files shown", state->BaseTitle, (int)state->EntryCount);
    // On truncation n is the length the full text would have had, so it can reach IM_TITLE_SIZE or
    // more; the test keeps the write inside out and the remaining size positive.
    if (state->FilterOn && n > 0 && n < IM_TITLE_SIZE)
        snprintf(out + n, IM_TITLE_SIZE - n, " - Filter = %s ", state->FilterPattern);
}

void ImageManagerProgressTitle(const ImageManagerState* state, int32_t made, int32_t total, char* out)
{
    // The count and the way out stay in view however long the folder's title is.
    snprintf(out, IM_TITLE_SIZE, "%.400s Thumb Folder: %d of %d made - Stop or Esc ends it", state->BaseTitle,
             (int)made, (int)total);
}

void ImageManagerSetTitle(ImageManagerState* state)
{
    char title[IM_TITLE_SIZE];
    ImageManagerTitleText(state, title);
    if (ImageManagerHook.SetTitle) ImageManagerHook.SetTitle(state, title);
}

// With a cell of 80 and a gap of 10, a width of 400 gives 400 / 90 = 4 columns, and a width of 60
// gives 0, raised to 1.
int32_t ImageManagerColumnsFor(const ImageManagerState* state, int32_t clientWidth)
{
    return AtLeastOne(clientWidth / NonZeroDivisor(state->CellWidth + state->Gap));
}

int32_t ImageManagerRowsFor(const ImageManagerState* state, int32_t clientHeight)
{
    return AtLeastOne(clientHeight / NonZeroDivisor(state->CellHeight + state->Gap));
}

// Pointers are copied, not what they point to, so both records share the same entries, cells and
// folder nodes.
void ImageManagerToScratch(void)
{
    memcpy(&ImageManagerScratch, &ImageManagerLive, sizeof ImageManagerScratch);
}

// Replaces the whole live record: any change made to it since ImageManagerToScratch is lost,
// pointers included.
void ImageManagerFromScratch(void)
{
    memcpy(&ImageManagerLive, &ImageManagerScratch, sizeof ImageManagerLive);
}

void ImageManagerReset(void)
{
    // Only clears the pointers; lists and handles must be released beforehand.
    memset(&ImageManagerLive, 0, sizeof ImageManagerLive);
    memset(&ImageManagerScratch, 0, sizeof ImageManagerScratch);
    ImageManagerCustomSize = IM_CUSTOM_SIZE_START;
    ImageManagerPaintEnabled = 1;
    ImageManagerActive = ImageManagerAccepted = ImageManagerPrefsAccepted = 0;
    SearchBackwards = FindStart = FindIndex = 0;
    // The memory manager's own reset may have taken the block already; MemFree then refuses.
    if (ImageManagerSelection) MemFree(ImageManagerSelection);
    ImageManagerSelection = nullptr;
    memset(&ImageManagerHook, 0, sizeof ImageManagerHook);
    ImageFileOpsReset();
    ImageFilesReset();
}
