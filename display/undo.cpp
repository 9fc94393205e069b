// The undo stack and its capture contract, undo and de-undo of chosen levels, and the
// refresh of the views they change. Levels are image records, so a restore of a region swaps
// rows in place and a restore of a resized image swaps whole buffers: no second copy is made.
#include "display/undo.h"

#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#endif

#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/rowkernels.h"
#include "display/displayhooks.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undorows.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "display/zoom.h"
#include "services/currentop.h"
#include "services/opids.h"
#include "services/progress.h"
#include "display/displaysettings.h"

enum { UNDO_PAGE = 10 };

#if defined(_WIN32)
#define UNDO_CHOOSE_PLATFORM UndoChooseDialogRun
#else
#define UNDO_CHOOSE_PLATFORM nullptr
#endif

ImageRecord** UndoStack;
int32_t UndoStackSlots;
int32_t& UndoLevels = UndoWant;
ImageRecord* CurrentUndoCapture;
uint8_t* UndoImagePixels;
uint32_t* UndoImageRows;
uint8_t* UndoCopyPixels;
uint32_t* UndoCopyRows;
int32_t UndoX0, UndoY0, UndoWidth, UndoHeight;
int32_t UndoImageWidth, UndoImageHeight;
int16_t UndoLabelOverride;
char UndoLabelText[UNDO_LABEL_SIZE];
uint16_t ImageSizeChanged;
int32_t UndoChooseCancelled;
int32_t UndoChosenLevel;
uint8_t* PendingAlphaPlane;
int32_t PendingAlphaWidth = -1;
int32_t PendingAlphaHeight = -1;
int (*UndoChooseDialog)(int32_t which) = UNDO_CHOOSE_PLATFORM;

static ImageRecord* FillingLevel;   // an unfilled capture until it is complete
static int32_t RowsFilled;          // its rows saved so far, from the top
static ImageRecord* AlphaLaidInto;  // the capture whose alpha came from before a merge, or null

// ---- The stack ----

// Slots that the loops visit: UndoLevels of them, at least one, never past the array (the
// setting may be raised before the stack is).
static int32_t VisitedSlots(void)
{
    int32_t n = UndoLevels > 0 ? UndoLevels : 1;
    return n < UndoStackSlots ? n : UndoStackSlots;
}

static void DestroyLevel(ImageRecord* level)
{
    if (level && level == FillingLevel) FillingLevel = nullptr;
    ImageDestroy(level);
}

// Destroys the level in the slot; the later visited slots move up and the last becomes null.
static void RemoveSlot(int32_t slot)
{
    int32_t n = VisitedSlots();
    if (UndoStack[slot] == CurrentUndoCapture) CurrentUndoCapture = nullptr;
    DestroyLevel(UndoStack[slot]);
    for (int32_t i = slot; i + 1 < n; i++) UndoStack[i] = UndoStack[i + 1];
    UndoStack[n - 1] = nullptr;
}

static int AllocStack(int32_t slots)
{
    UndoStack = (ImageRecord**)MemAlloc((uint32_t)slots * (uint32_t)sizeof(ImageRecord*), "undo");
    UndoStackSlots = UndoStack ? slots : 0;
    return UndoStack ? 0 : 1;
}

static int CaptureFailed(void)
{
    ShowNumberedMessage(UndoLevels ? 39 : 38, 0);
    return 1;
}

// ---- Capture ----

// The level's rows first .. end - 1, copied from the image under its rectangle. A level that
// a worker reads next is copied through the caches; one filled in the operation's pass is
// read only by an undo, so it goes past them.
static void CopyRows(ImageRecord* level, const ImageRecord* image, int32_t x0, int32_t y0, int32_t first, int32_t end,
                     int readNext)
{
    const size_t bytes = (size_t)level->Width * 4;
    for (int32_t r = first; r < end; r++) {
        if (readNext)
            memcpy(ImagePixel(level, 0, r), ImagePixel(image, x0, y0 + r), bytes);
        else
            CopyPastCaches(ImagePixel(level, 0, r), ImagePixel(image, x0, y0 + r), bytes);
    }
}

// The area transparency's alpha from before it was merged goes into the saved copy.
static void TakePendingAlpha(ImageRecord* level, const ImageRecord* image, int32_t x0, int32_t y0)
{
    if (!PendingAlphaPlane) return;
    if (image->Width == PendingAlphaWidth && image->Height == PendingAlphaHeight) {
        AlphaLaidInto = level;
        for (int32_t r = 0; r < level->Height; r++)
            for (int32_t c = 0; c < level->Width; c++)
                ImagePixel(level, c, r)[3] = PendingAlphaPlane[(size_t)(y0 + r) * (size_t)image->Width + (size_t)(x0 + c)];
    }
    MemFree(PendingAlphaPlane);
    PendingAlphaPlane = nullptr;
    PendingAlphaWidth = PendingAlphaHeight = -1;
}

static void CopyLabel(char* out, const char* text)
{
    snprintf(out, UNDO_LABEL_SIZE, "%s", text ? text : "");
}

static void LabelLevel(ImageRecord* level)
{
    if (UndoLabelOverride) {
        CopyLabel(level->FileName, UndoLabelText);
        UndoLabelOverride = 0;
    } else if (CurrentOpId == OP_PLUGIN && PluginOpName[0]) {
        CopyLabel(level->FileName, PluginOpName);
    } else {
        CopyLabel(level->FileName, StringTableText(CurrentOpId));
    }
}

static void FillBookkeeping(ImageRecord* level, ImageRecord* image, int32_t x0, int32_t y0)
{
    level->Origin = image;
    level->OriginX = x0;
    level->OriginY = y0;
    level->XResNum = image->XResNum;
    level->XResDen = image->XResDen;
    level->YResNum = image->YResNum;
    level->YResDen = image->YResDen;
    level->HasAlpha = image->HasAlpha;
    level->Flags = image->Flags;
    level->TransferMode = image->TransferMode;
    level->IsLayer = image->IsLayer;
    level->Master = image->Master;
    level->Undone = 0;
    snprintf(level->Name, sizeof level->Name, "%s", image->Name);
}

// The new level goes into slot 0; the one falling off the last visited slot is destroyed.
static void PushLevel(ImageRecord* level)
{
    int32_t n = VisitedSlots();
    if (UndoStack[n - 1]) DestroyLevel(UndoStack[n - 1]);
    for (int32_t i = n - 1; i > 0; i--) UndoStack[i] = UndoStack[i - 1];
    UndoStack[0] = level;
}

static void Publish(ImageRecord* level, const ImageRecord* image, int32_t x0, int32_t y0)
{
    CurrentUndoCapture = level;
    UndoImagePixels = image->Pixels;
    UndoImageRows = image->RowOffsets;
    UndoCopyPixels = level->Pixels;
    UndoCopyRows = level->RowOffsets;
    UndoX0 = x0;
    UndoY0 = y0;
    UndoWidth = level->Width;
    UndoHeight = level->Height;
    UndoImageWidth = image->Width;
    UndoImageHeight = image->Height;
}

static int CaptureLevel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image, int fill)
{
    UndoCompleteCapture();
    AlphaLaidInto = nullptr;
    if (!image) return CaptureFailed();
    if (DisplayHooks.ResizesInPlace()) x0 = 0, y0 = 0, x1 = image->Width - 1, y1 = image->Height - 1;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    x0 = ClampInt(x0, 0, image->Width - 1);
    x1 = ClampInt(x1, 0, image->Width - 1);
    y0 = ClampInt(y0, 0, image->Height - 1);
    y1 = ClampInt(y1, 0, image->Height - 1);
    if (!UndoStack && AllocStack(ClampInt(UndoLevels, 0, UNDO_MAX_LEVELS) + UNDO_SPARE_SLOTS)) return CaptureFailed();
    ImageRecord* level = ImageCreateForCopy(x1 - x0 + 1, y1 - y0 + 1, "iund");   // CopyRegion fills it
    if (!level || ImageLock(level)) {
        ImageDestroy(level);
        return CaptureFailed();
    }
    if (ImageLock(image)) {
        ImageDestroy(level);
        return CaptureFailed();
    }
    if (fill) {
        CopyRows(level, image, x0, y0, 0, level->Height, 1);
        TakePendingAlpha(level, image, x0, y0);
    }
    FillBookkeeping(level, image, x0, y0);
    PushLevel(level);
    LabelLevel(level);
    Publish(level, image, x0, y0);
    FillingLevel = fill ? nullptr : level;
    RowsFilled = fill ? level->Height : 0;
    ImageUnlock(image);
    return 0;
}

int CaptureUndo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image)
{
    return CaptureLevel(x0, y0, x1, y1, image, 1);
}

int CaptureUndoUnfilled(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageRecord* image)
{
    return CaptureLevel(x0, y0, x1, y1, image, 0);
}

// The unfilled capture's rows up to end - 1 from image (its own, or a record holding the
// buffers it had); with complete, the alpha laid in and the capture done.
static void FillLevelFrom(ImageRecord* image, int32_t end, int complete)
{
    ImageRecord* level = FillingLevel;
    end = ClampInt(end, 0, level->Height);
    // Both stay locked by the running operation: these locks only nest.
    if (image && ImageLock(image) == 0) {
        if (ImageLock(level) == 0) {
            if (end > RowsFilled) CopyRows(level, image, level->OriginX, level->OriginY, RowsFilled, end, 0);
            if (complete) TakePendingAlpha(level, image, level->OriginX, level->OriginY);
            ImageUnlock(level);
        }
        ImageUnlock(image);
    }
    if (end > RowsFilled) RowsFilled = end;
    if (complete) FillingLevel = nullptr;
}

int UndoFillCaptureThrough(int32_t y)
{
    if (FillingLevel) FillLevelFrom(FillingLevel->Origin, y - FillingLevel->OriginY + 1, 0);
    return 0;
}

int UndoCompleteCapture(void)
{
    if (FillingLevel) FillLevelFrom(FillingLevel->Origin, FillingLevel->Height, 1);
    return 0;
}

int UndoPutRowsBack(ImageRecord* image, int32_t top, int32_t bottom)
{
    ImageRecord* level = CurrentUndoCapture;
    if (!image || !level || level->Origin != image || level == AlphaLaidInto || !level->RowOffsets ||
        !image->RowOffsets)
        return 1;
    const int32_t saved = level == FillingLevel ? RowsFilled : level->Height;
    const int32_t first = top - level->OriginY, last = bottom - level->OriginY;
    if (first < 0 || last >= saved || first > last || bottom >= image->Height) return 1;
    if (level->OriginX < 0 || level->OriginX + level->Width > image->Width) return 1;
    for (int32_t r = first; r <= last; r++)
        memcpy(ImagePixel(image, level->OriginX, level->OriginY + r), ImagePixel(level, 0, r), (size_t)level->Width * 4);
    return 0;
}

// The unfilled capture of a whole image takes old's buffers, which hold the image as it was,
// and old the capture's; the capture is complete.
static void TakeBuffers(ImageRecord* level, ImageRecord* old)
{
    // Both are mapped and locked: the buffers change hands, each record keeps its lock count.
    std::swap(level->PixelHandle, old->PixelHandle);
    std::swap(level->RowTableHandle, old->RowTableHandle);
    std::swap(level->Pixels, old->Pixels);
    std::swap(level->RowOffsets, old->RowOffsets);
    TakePendingAlpha(level, old, 0, 0);
    if (CurrentUndoCapture == level) {
        UndoCopyPixels = level->Pixels, UndoCopyRows = level->RowOffsets;
        // The picture's rows are others now.
        if (level->Origin) UndoImagePixels = level->Origin->Pixels, UndoImageRows = level->Origin->RowOffsets;
    }
    RowsFilled = level->Height;
    FillingLevel = nullptr;
}

int UndoCompleteCaptureFrom(ImageRecord* image, ImageRecord* old)
{
    ImageRecord* level = FillingLevel;
    if (!level || level->Origin != image || !old) return 0;
    const int whole = RowsFilled == 0 && level->OriginX == 0 && level->OriginY == 0 && level->Width == old->Width &&
                      level->Height == old->Height && level->Pixels && old->Pixels;
    if (!whole) {
        FillLevelFrom(old, level->Height, 1);
        return 0;
    }
    TakeBuffers(level, old);
    return 0;
}

ImageRecord* UndoWholeUnfilledCapture(const ImageRecord* image)
{
    ImageRecord* level = FillingLevel;
    if (!level || !image || level->Origin != image || RowsFilled != 0 || level == AlphaLaidInto) return nullptr;
    if (level->OriginX != 0 || level->OriginY != 0 || level->Width != image->Width || level->Height != image->Height)
        return nullptr;
    return level->Pixels && level->RowOffsets && image->Pixels && image->RowOffsets ? level : nullptr;
}

int UndoCaptureTakesImage(ImageRecord* image)
{
    ImageRecord* level = UndoWholeUnfilledCapture(image);
    if (!level) return 1;
    TakeBuffers(level, image);
    return 0;
}

int UndoDropRedo(ImageRecord* image)
{
    CurrentUndoCapture = nullptr;
    if (!UndoStack) return 0;
    for (int32_t slot = 0; slot < VisitedSlots(); slot++) {
        ImageRecord* level = UndoStack[slot];
        if (level && level->Origin == image && level->Undone) RemoveSlot(slot--);
    }
    if (UndoLevels == 0 && UndoStack[0]) RemoveSlot(0);
    return 0;
}

int UndoRevertCurrentCapture(ImageRecord* image)
{
    ImageRecord* level = CurrentUndoCapture;
    if (!image || !level || level->Origin != image) return 0;
    UndoRestoreRegion(image, level, "Undo");
    for (int32_t slot = 0; slot < VisitedSlots(); slot++)
        if (UndoStack[slot] == level) {
            RemoveSlot(slot);
            break;
        }
    CurrentUndoCapture = nullptr;
    return 0;
}

// ---- Levels ----

// The first visited slot holding a level of the image with that Undone state, or -1; any
// state for a negative undone.
static int32_t FindLevel(const ImageRecord* image, int undone)
{
    for (int32_t slot = 0; UndoStack && slot < VisitedSlots(); slot++) {
        ImageRecord* level = UndoStack[slot];
        if (level && level->Origin == image && (undone < 0 || level->Undone == undone)) return slot;
    }
    return -1;
}

ImageRecord* UndoNewestLevel(const ImageRecord* image)
{
    return image && UndoStack && UndoStack[0] && UndoStack[0]->Origin == image ? UndoStack[0] : nullptr;
}

int UndoIsLevel(const ImageRecord* level)
{
    for (int32_t slot = 0; level && UndoStack && slot < UndoStackSlots; slot++)
        if (UndoStack[slot] == level) return 1;
    return 0;
}

// ---- Levels taken together ----
// An operation that changes several images at once (the layers of a master) joins their
// levels: undoing or redoing one of them takes the others along. A level's group is kept in
// its Reserved field; 0 is none.

static uint32_t LastGroup;

void UndoJoinLevels(ImageRecord* first, ImageRecord* other)
{
    if (!first || !other || first == other) return;
    if (!first->Reserved) {
        if (++LastGroup == 0) LastGroup = 1;
        first->Reserved = LastGroup;
    }
    other->Reserved = first->Reserved;
}

static void RefreshImageViews(ImageRecord* image, int sizeKept);

// The level's change taken out (undo) or put back (redo): a step away from the picture as it
// was saved counts one change more, a step toward it one less.
static void CountStep(ImageRecord* image, const ImageRecord* level, int redo)
{
    int away = redo ? !level->ChangeCount : level->ChangeCount != 0;
    if (away && image->ChangeCount < UINT16_MAX) image->ChangeCount++;
    else if (!away && image->ChangeCount) image->ChangeCount--;
}

void UndoMarkSaved(const ImageRecord* image)
{
    for (int32_t slot = 0; image && UndoStack && slot < UndoStackSlots; slot++) {
        ImageRecord* level = UndoStack[slot];
        if (level && level->Origin == image) level->ChangeCount = level->Undone ? 0 : 1;
    }
}

// Restores the other levels of the level's group that are in the state it was in. 0, or 1.
static int RestoreCompanions(const ImageRecord* level, int redo)
{
    if (!level->Reserved) return 0;
    for (int32_t slot = 0; UndoStack && slot < VisitedSlots(); slot++) {
        ImageRecord* other = UndoStack[slot];
        if (!other || other == level || other->Reserved != level->Reserved || other->Undone != (redo ? 1 : 0) || !other->Origin)
            continue;
        ImageRecord* image = other->Origin;
        int32_t w = image->Width, h = image->Height;
        if (UndoRestoreRegion(image, other, redo ? "De-Undo" : "Undo")) return 1;
        CountStep(image, other, redo);
        other->Undone = redo ? 0 : 1;
        RefreshImageViews(image, image->Width == w && image->Height == h);
    }
    return 0;
}

int UndoImage(ImageRecord* image)
{
    int32_t slot = FindLevel(image, 0);
    if (slot < 0 || !image) return 0;
    ImageRecord* level = UndoStack[slot];
    if (UndoRestoreRegion(image, level, "Undo")) return 1;
    CountStep(image, level, 0);
    level->Undone = 1;
    return RestoreCompanions(level, 0);
}

int UndoReplaceNewestEntry(ImageRecord* image, ImageRecord* prepared)
{
    int32_t slot = FindLevel(image, 0);
    if (slot < 0 || !image) return 1;
    if (UndoStack[slot] == CurrentUndoCapture) CurrentUndoCapture = nullptr;
    DestroyLevel(UndoStack[slot]);
    UndoStack[slot] = prepared;
    return 0;
}

int UndoDropNewest(ImageRecord* image)
{
    CurrentUndoCapture = nullptr;
    int32_t slot = FindLevel(image, -1);
    if (slot >= 0 && image) RemoveSlot(slot);
    return 0;
}

int UndoDropImage(ImageRecord* image)
{
    CurrentUndoCapture = nullptr;
    if (!image) return 0;
    for (int32_t slot = FindLevel(image, -1); slot >= 0; slot = FindLevel(image, -1)) RemoveSlot(slot);
    return 0;
}

// ---- Restoring ----

static void SwapPixels(uint8_t* a, uint8_t* b, int32_t count)
{
    for (int32_t i = 0; i < count * 4; i++) {
        uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// The level's rows and the image's rows under its rectangle change places; the part of the
// rectangle that an image made smaller since no longer has stays in the level.
static void ExchangeRegion(ImageRecord* image, ImageRecord* level, const char* title)
{
    int32_t c0 = level->OriginX < 0 ? -level->OriginX : 0;
    int32_t c1 = image->Width - level->OriginX;
    if (c1 > level->Width) c1 = level->Width;
    // A step a hundredth of the rows: each step pumps the messages, which costs more than a
    // row's exchange, and a stopped run waits for this.
    const int32_t every = level->Height / 100 > 1 ? level->Height / 100 : 1;
    BeginProgress(title, level->Height, 2);
    for (int32_t r = 0; r < level->Height; r++) {
        if (r % every == 0) StepProgress(r);
        int32_t y = level->OriginY + r;
        if (y < 0 || y >= image->Height || c1 <= c0) continue;
        SwapPixels(ImagePixel(level, c0, r), ImagePixel(image, level->OriginX + c0, y), c1 - c0);
    }
    EndProgress();
}

static void ExchangeWholeImage(ImageRecord* image, ImageRecord* level)
{
    ImageSizeChanged = 1;
    level->OriginX = -1;
    ListNode* node = image->IsLayer ? DisplayHooks.LayerFindNode(image) : nullptr;
    if (node) {
        node->Data = (uintptr_t)image;
        image->LayersChanged = 1;
    }
    ExchangeImageBuffers(image, level);
}

int UndoRestoreRegion(ImageRecord* image, ImageRecord* level, const char* title)
{
    if (!image || !level) return 1;
    if (level == FillingLevel) UndoCompleteCapture();
    bool region = level->OriginX != -1 && level->Width <= image->Width && level->Height <= image->Height;
    if (!region) {
        ExchangeWholeImage(image, level);
        return 0;
    }
    if (ImageLock(image)) {
        ShowNumberedMessage(106, 0);
        return 1;
    }
    if (ImageLock(level)) {
        ImageUnlock(image);
        ShowNumberedMessage(52, 0);
        return 1;
    }
    std::swap(image->HasAlpha, level->HasAlpha);
    ExchangeRegion(image, level, title);
    ImageUnlock(level);
    ImageUnlock(image);
    return 0;
}

// ---- Refreshing the views of the image ----

static void RefreshSameSize(int32_t i)
{
    HostWindow window = ViewTable[i].Window;
    int32_t w = 0, h = 0;
    ViewHost.ClientSize(window, &w, &h);
    ViewRefreshRegion(i, 0, 0, w, h);
    if (!window || window != OutlineWindow) return;
    if (WorkMethod)
        DisplayHooks.DrawSelectionOutline(window, AreaViewIndex, AreaToolMode);
    else
        OutlineWindow = nullptr;
}

// A view whose image changed size is refitted when it can be and renders again in any case.
static void RefreshResized(int32_t i)
{
    HostWindow window = ViewTable[i].Window;
    uint32_t state = ViewHost.WindowState(window);
    if (!(state & (VIEWWIN_ICONIC | VIEWWIN_MAXIMISED))) ViewFitWindowToImage(window);
    ViewTable[i].NeedsRender = 1;
    ViewHost.Invalidate(window, 0);
}

static void RefreshImageViews(ImageRecord* image, int sizeKept)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) {
        if (ViewTable[i].Image != image) continue;
        if (sizeKept)
            RefreshSameSize(i);
        else
            RefreshResized(i);
    }
    if (image->IsLayer) ViewsMarkLayerMasterDirty(image);
}

// The restores may change only what the exchanges touch (pixels, size, resolution, the alpha
// flag, ExchangeImageBuffers), the change count and the master's call to composite again. The
// name, the layer fields and every other field are the record as it was before the first
// restore, put back whole after the last, so a field added to the record later stays too;
// but the annotation's block and the image the record was made from are taken as they are
// now, as what the messages pumped meanwhile did may have freed or forgotten the old ones.
static void PutFieldsBack(ImageRecord* image, const ImageRecord* kept)
{
    ImageRecord now = *image;
    *image = *kept;
    ExchangeImageBuffers(image, &now);
    image->ChangeCount = now.ChangeCount;
    image->LayersChanged = now.LayersChanged;
    image->Annotation = now.Annotation;
    image->Origin = now.Origin;
}

// ---- The commands ----

// Levels in the visited slots with that Undone state; the slot of the last one in *lastSlot.
static int32_t CountLevels(int undone, int32_t* lastSlot)
{
    int32_t count = 0;
    for (int32_t slot = 0; UndoStack && slot < VisitedSlots(); slot++) {
        ImageRecord* level = UndoStack[slot];
        if (!level || level->Undone != undone) continue;
        count++;
        if (lastSlot) *lastSlot = slot;
    }
    return count;
}

// The slot of line n of the levels with that Undone state, or -1.
static int32_t SlotOfLine(int undone, int32_t line)
{
    int32_t k = 0;
    for (int32_t slot = 0; UndoStack && slot < VisitedSlots(); slot++) {
        ImageRecord* level = UndoStack[slot];
        if (level && level->Undone == undone && k++ == line) return slot;
    }
    return -1;
}

// The line the user chose, or -1 when cancelled.
static int32_t ChooseLine(int32_t which, int32_t count, int32_t fallback, int32_t ask)
{
    if (count < 2) return 0;
    if (!ask) return fallback;
    UndoChooseCancelled = 1;
    UndoChosenLevel = fallback;
    if (UndoChooseDialog) UndoChooseDialog(which);
    if (UndoChooseCancelled || UndoChosenLevel < 0 || UndoChosenLevel >= count) {
        UndoChooseCancelled = 0;
        return -1;
    }
    return UndoChosenLevel;
}

static int NothingLoaded(void)
{
    if (ImageCount > 0) return 0;
    ShowNumberedMessage(41, 0);
    return 1;
}

// Undoes (redo 0) or redoes the target's levels in the given slots, newest first for undo and
// oldest first for redo. 0, or 1 when a restore failed.
static int RestoreLevels(ImageRecord* target, int redo, int32_t chosenLine, int32_t chosenSlot)
{
    const ImageRecord kept = *target;
    int32_t w = target->Width, h = target->Height;
    int rc = 0;
    if (!redo) {
        for (int32_t slot = 0, k = 0; slot < VisitedSlots() && k <= chosenLine && rc == 0; slot++) {
            ImageRecord* level = UndoStack[slot];
            if (!level || level->Undone) continue;
            k++;
            if (level->Origin != target) continue;
            rc = UndoRestoreRegion(target, level, "Undo");
            if (rc) break;
            CountStep(target, level, 0);
            level->Undone = 1;
            rc = RestoreCompanions(level, 0);
        }
    } else {
        for (int32_t slot = VisitedSlots() - 1; slot >= chosenSlot && rc == 0; slot--) {
            ImageRecord* level = UndoStack[slot];
            if (!level || !level->Undone || level->Origin != target) continue;
            rc = UndoRestoreRegion(target, level, "De-Undo");
            if (rc) break;
            CountStep(target, level, 1);
            level->Undone = 0;
            rc = RestoreCompanions(level, 1);
        }
    }
    PutFieldsBack(target, &kept);
    RefreshImageViews(target, target->Width == w && target->Height == h);
    return rc;
}

int UndoToChosenLevel(int32_t ask)
{
    if (NothingLoaded()) return 1;
    int32_t last = -1;
    int32_t count = UndoStack && UndoStack[0] ? CountLevels(0, &last) : 0;
    if (count == 0) {
        ShowNumberedMessage(49, 0);
        return 1;
    }
    int32_t line = ChooseLine(UNDO_CHOOSE_UNDO, count, 0, ask);
    if (line < 0) return 1;
    ImageRecord* target = UndoStack[SlotOfLine(0, line)]->Origin;
    if (!target) return 0;
    return RestoreLevels(target, 0, line, 0);
}

int UndoToChosenLevelAsk(void)
{
    return UndoToChosenLevel(1);
}

int DeUndoToChosenLevel(int32_t ask)
{
    if (NothingLoaded()) return 1;
    int32_t last = -1;
    int32_t count = UndoStack && UndoStack[0] ? CountLevels(1, &last) : 0;
    if (count == 0) {
        ShowNumberedMessage(64, 0);
        return 1;
    }
    int32_t line = ChooseLine(UNDO_CHOOSE_REDO, count, count - 1, ask);
    if (line < 0) return 1;
    int32_t slot = SlotOfLine(1, line);
    ImageRecord* target = UndoStack[slot]->Origin;
    if (!target) return 0;
    return RestoreLevels(target, 1, 0, slot);
}

int DeUndoToChosenLevelAsk(void)
{
    return DeUndoToChosenLevel(1);
}

// ---- Levels setting and shut-down ----

int UndoSetLevels(int32_t oldLevels, int32_t newLevels)
{
    newLevels = ClampInt(newLevels, 0, UNDO_MAX_LEVELS);
    if (newLevels < oldLevels) {
        for (int32_t slot = newLevels; slot < oldLevels && slot < UndoStackSlots && UndoStack; slot++) {
            if (UndoStack[slot] == CurrentUndoCapture) CurrentUndoCapture = nullptr;
            DestroyLevel(UndoStack[slot]);
            UndoStack[slot] = nullptr;
        }
    } else if (newLevels > oldLevels) {
        ImageRecord** old = UndoStack;
        int32_t oldSlots = UndoStackSlots;
        if (AllocStack(newLevels)) {
            UndoStack = old;
            UndoStackSlots = oldSlots;
            UndoLevels = oldLevels;
            ShowNumberedMessage(39, 0);
            return 1;
        }
        // With no levels slot 0 still holds the last capture: it is kept as well.
        int32_t keep = oldLevels > 0 ? oldLevels : 1;
        for (int32_t slot = 0; old && slot < keep && slot < oldSlots; slot++) UndoStack[slot] = old[slot];
        if (old) MemFree(old);
    }
    UndoLevels = newLevels;
    return 0;
}

void UndoFreeAll(void)
{
    for (int32_t slot = 0; UndoStack && slot < UndoStackSlots; slot++) DestroyLevel(UndoStack[slot]);
    if (UndoStack) MemFree(UndoStack);
    UndoStack = nullptr;
    UndoStackSlots = 0;
    CurrentUndoCapture = nullptr;
}

// ---- What the dialogs show ----

int32_t UndoChoiceCount(int32_t which)
{
    return CountLevels(which == UNDO_CHOOSE_REDO, nullptr);
}

int UndoChoiceText(int32_t which, int32_t line, char* out, size_t size)
{
    int32_t slot = SlotOfLine(which == UNDO_CHOOSE_REDO, line);
    if (slot < 0) return 1;
    const ImageRecord* level = UndoStack[slot];
    const char* name = level->Origin ? level->Origin->Name : "";
    snprintf(out, size, "[%ld]  %-18s (%s)", (long)slot + 1, name, level->FileName);
    return 0;
}

int32_t UndoLevelsAfterScroll(int32_t value, int32_t code, int32_t position)
{
    // The horizontal bar's codes are the vertical ones': up is left.
    switch (code) {
    case SCROLL_LINE_UP: value -= 1; break;
    case SCROLL_LINE_DOWN: value += 1; break;
    case SCROLL_PAGE_UP: value -= UNDO_PAGE; break;
    case SCROLL_PAGE_DOWN: value += UNDO_PAGE; break;
    case SCROLL_THUMB_POSITION:
    case SCROLL_THUMB_TRACK: value = position; break;
    default: break;
    }
    return ClampInt(value, 0, UNDO_MAX_LEVELS);
}

void UndoReset(void)
{
    UndoStack = nullptr;
    UndoStackSlots = 0;
    CurrentUndoCapture = nullptr;
    UndoImagePixels = UndoCopyPixels = nullptr;
    UndoImageRows = UndoCopyRows = nullptr;
    UndoX0 = UndoY0 = UndoWidth = UndoHeight = UndoImageWidth = UndoImageHeight = 0;
    RowsFilled = 0;
    FillingLevel = nullptr;
    UndoLabelOverride = 0;
    UndoLabelText[0] = 0;
    ImageSizeChanged = 0;
    UndoChooseCancelled = UndoChosenLevel = 0;
    UndoChooseDialog = UNDO_CHOOSE_PLATFORM;
}
