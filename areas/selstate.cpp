// The selection state's globals with their start values, and the small helpers every mask
// function shares: locking the mask, the analysis mask of the sampled image, the radii from
// the box, the box projected into a view.
#include "areas/selection.h"

#include <cstring>

#include "areas/areaobject.h"
#include "areas/colorkey.h"
#include "areas/feather.h"
#include "areas/keyspace.h"
#include "areas/pointlists.h"
#include "areas/tracker.h"
#include "areas/wand.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/rowkernels.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/generationstate.h"

// The names bound below are references into SelectionState and AreaToolState, so assigning a whole
// record, as SelectionReset, SelectionSetAside and SelectionPutBack do, changes what they all read
// at once. A pointer among them, such as PreviousMask, is then merely overwritten; whoever assigns
// the record must first have freed the block or saved its address.
int32_t& LastBuiltMode = SelectionState.BuiltMode;
int32_t& LastBuiltWidth = SelectionState.BuiltWidth;
int32_t& LastBuiltHeight = SelectionState.BuiltHeight;
int32_t& MaskViewIndex = SelectionState.ViewIndex;
int16_t& SelectionFromRecord = SelectionState.FromRecord;
int16_t& StoredSelectionPending = SelectionState.StoredPending;
int16_t& StoredBoxRead = SelectionState.StoredBoxRead;
int32_t (&BuiltBox)[4] = SelectionState.BuiltBox;
int32_t (&BuiltCentre)[2] = SelectionState.BuiltCentre;
int32_t (&BuiltRadii)[2] = SelectionState.BuiltRadii;
int32_t (&ShapeFrame)[4] = SelectionState.ShapeFrame;
int32_t (&NumRect)[4] = SelectionState.NumRect;
uint8_t*& PreviousMask = SelectionState.PreviousMask;
int32_t& PreviousMaskWidth = SelectionState.PreviousMaskWidth;
int32_t& PreviousMaskHeight = SelectionState.PreviousMaskHeight;
int32_t& SelectionCombineMode = AreaToolState.CombineMode;
uint16_t SelectionCombineCode;
int32_t& ExcludeArea = AreaToolState.Exclude;
int32_t& ColorKeyOption = AreaToolState.ColorKeyOption;
int16_t AreaAutoFill = 1;
int16_t& BoxFromMask = SelectionState.BoxFromMask;
int16_t& MaskOutlineShown = SelectionState.MaskOutlineShown;
int32_t& DiscriminatorOn = AreaToolState.DiscriminatorOn;
int32_t (&DiscriminatorFrom)[3] = AreaToolState.DiscriminatorFrom;
int32_t (&DiscriminatorTo)[3] = AreaToolState.DiscriminatorTo;
int16_t SelectionNeverMasked = 1;
float& FontW = AreaToolState.FontW;
float& FontH = AreaToolState.FontH;
float& FontRot = AreaToolState.FontRot;
float& FontShear = AreaToolState.FontShear;
int32_t& FontPosX = SelectionState.TextAnchor[0];
int32_t& FontPosY = SelectionState.TextAnchor[1];
int32_t SupersampleWholeImage;
// The links are the callers' own SelectionAside objects, chained through Outer. Each must stay
// alive until SelectionPutBack has unlinked it, because closing or replacing a picture walks the
// chain and writes to it.
static SelectionAside* Asides;   // the areas set aside now, the newest first
AreaBuiltWith ShapeBuiltWith;

void SelectionReset(void)
{
    SelectionState = SelectionStateRecord{};
    ShapeBuiltWith = AreaBuiltWith{};
    Asides = nullptr;
    for (int i = 0; i < 4; i++) DragStartBox[i] = 0;
    SelectionCombineMode = 0;
    SelectionCombineCode = 0;
    ExcludeArea = ColorKeyOption = SplatterOption = 0;
    AreaAutoFill = 1;
    DiscriminatorOn = 0;
    const int32_t from[3] = {25, 65, 100}, to[3] = {50, 75, 150};
    for (int i = 0; i < 3; i++) DiscriminatorFrom[i] = from[i], DiscriminatorTo[i] = to[i];
    SelectionNeverMasked = 1;
    FillOrGeneratorOp = 0;
    FontW = FontH = 1.0f;
    FontRot = FontShear = 0.0f;
    SupersampleWholeImage = 0;
    IShapeTemplate = OutlinePointList{};
    RoundRectPercent = 50;
    ShapeHandlesShown = PrevOutlineShown = 0;
    TranLevel = 255;
    TranEdge = 0;
    TranGrow = 100;
    PendingAlphaPlane = nullptr;
    PendingAlphaWidth = PendingAlphaHeight = -1;
    PointListsReset();
    FeatherReset();
    KeySpaceReset();
    ColorKeyReset();
    WandReset();
    AreaObjectsReset();
}

void FreeSelectionBuffers(void)
{
    SelectionFreeMasks();
    FreeKeySpace();
    FreeInBetweenAreaObject();
    FreeEarlyAlphaMask();
    if (KeptShape) MemFree(KeptShape);
    KeptShape = nullptr;
    KeptShapeCount = 0;
}

void SelectionFreeMaskBlock(void)
{
    // The note of where the builders last drew describes this block. Kept for a new block, it
    // would let PrepareMask clear only part of it.
    MaskBuiltForget();
    if (SelectionMaskHandle) {
        // A non-null SelectionMask is the sign that the block is locked, so the lock is given back
        // before the handle is freed.
        if (SelectionMask) MemUnlock(SelectionMaskHandle);
        MemFreeVirtual(SelectionMaskHandle);
    }
    SelectionMaskHandle = 0;
    SelectionMask = nullptr;
}

// The blocks the record names: the masks and the shape's point lists.
static void FreeAreaBlocks(void)
{
    SelectionFreeMasks();
    FreeAreaPointLists();
    FreeSplinePoints();
}

void SelectionSetAside(SelectionAside* aside)
{
    // Unlocked before the record is copied, so the copy holds the handle and a null pointer. After
    // the area is put back, MaskBytes sees the null and locks the block again instead of using an
    // old address.
    if (SelectionMask) MemUnlock(SelectionMaskHandle);
    SelectionMask = nullptr;
    MaskBuiltForget();
    aside->Area = SelectionState;
    aside->BuiltWith = ShapeBuiltWith;
    aside->View = MaskViewIndex >= 0 && MaskViewIndex < ViewCount ? ViewTable[MaskViewIndex].Window : nullptr;
    aside->Region = OpRegion;
    aside->Outer = Asides;
    Asides = aside;
    // Comes after the copy, so the aside keeps the outline that is taken off the screen here.
    EraseRubberBand(1);
    // The blocks now belong to the aside, so the live record is blanked without freeing anything.
    SelectionState = SelectionStateRecord{};
    ShapeBuiltWith = AreaBuiltWith{};
}

int SelectionSetAsideFrom(SelectionAside* aside, const ImageRecord* image)
{
    // On a 0 result the aside has not been filled, and must not be handed to SelectionPutBack.
    if (!AreaOfAnotherPicture(image)) return 0;
    SelectionSetAside(aside);
    return 1;
}

void SelectionPutBack(const SelectionAside* aside)
{
    // Unlinks the aside wherever it stands, so the order of putting back is free: with A, B, C in
    // the chain, putting back B leaves A, C.
    for (SelectionAside** link = &Asides; *link; link = &(*link)->Outer)
        if (*link == aside) {
            *link = aside->Outer;
            break;
        }
    EraseRubberBand(1);
    // Must run before the record is assigned: now the live names are the run's blocks, afterwards
    // they would be the user's.
    FreeAreaBlocks();
    SelectionState = aside->Area;
    ShapeBuiltWith = aside->BuiltWith;
    OpRegion = aside->Region;
    // Views may have closed meanwhile: the index is found again, and an outline whose view
    // went is no longer on the screen.
    int32_t view = ViewIndexFromWindow(aside->View);
    MaskViewIndex = view >= 0 ? view : 0;
    // A handle that is not the restored mask's is dropped, so that a later mask that happens to
    // get the same value is not taken for no area.
    if (WholeMaskHandle != SelectionMaskHandle) WholeMaskHandle = 0;
    if (OutlineWindow && ViewIndexFromWindow(OutlineWindow) < 0) OutlineWindow = nullptr;
    // The outline is drawn again over the view's fresh picture when the view paints.
    if (OutlineWindow) ViewHost.Invalidate(OutlineWindow, 0);
}

void SelectionFreeMasks(void)
{
    SelectionFreeMaskBlock();
    if (PreviousMask) MemFree(PreviousMask);
    PreviousMask = nullptr;
    PreviousMaskWidth = PreviousMaskHeight = 0;
}

// A null Owner alone means an area tied to no picture, which AreaOfAnotherPicture lets every
// picture use. OwnerClosed is what makes the area foreign to all of them. Dropping the pointer
// also keeps a new image at the same address from matching.
static void ForgetOwner(SelectionStateRecord* area, const ImageRecord* image)
{
    if (!image || area->Owner != image) return;
    area->Owner = nullptr;
    area->OwnerClosed = 1;
}

void SelectionForgetImage(const ImageRecord* image)
{
    ForgetOwner(&SelectionState, image);
    for (SelectionAside* a = Asides; a; a = a->Outer) ForgetOwner(&a->Area, image);
}

void SelectionReplaceImage(const ImageRecord* old, const ImageRecord* image)
{
    if (!old || !image) return;
    if (SelectionState.Owner == old) SelectionState.Owner = image;
    for (SelectionAside* a = Asides; a; a = a->Outer)
        if (a->Area.Owner == old) a->Area.Owner = image;
}

void AreaDrawnOn(const ImageRecord* image)
{
    // The image may be null, as from EnsureAnalysisMask; the area then counts as foreign to no
    // picture.
    SelectionState.Owner = image;
    SelectionState.OwnerClosed = 0;
    // A shape drawn into the block that stood for no area (Clear's, a run's) is an area now:
    // another picture's run must set it aside, not take it for none and remake it.
    WholeMaskHandle = 0;
}

int AreaOfAnotherPicture(const ImageRecord* image)
{
    if (SequenceGenerating || !SelectionMaskHandle || SelectionMaskHandle == WholeMaskHandle) return 0;
    return SelectionState.OwnerClosed || (SelectionState.Owner && SelectionState.Owner != image);
}

int NothingSelected(const ImageRecord* image)
{
    if (!SelectionMaskHandle || AreaOfAnotherPicture(image)) return 1;
    if (SelectionMaskHandle != WholeMaskHandle) return 0;
    if (!image || MaskWidth != image->Width || MaskHeight != image->Height) return 1;
    if (MaskKnownWhole(image)) return 1;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    // A mask that cannot be read is reported as an area, so it is not mistaken for an empty
    // selection.
    if (!mask) return 0;
    // The scan stops at the first byte that is not 255. In a 4 x 3 mask n is 12; a 254 at index 5
    // gives i = 5, and the answer is 0.
    const size_t n = (size_t)MaskWidth * (size_t)MaskHeight, i = ByteRunLength(mask, n, 255);
    // Read under a lock of our own: the next run need not read it again.
    if (i == n && locked) MaskSeenWhole();
    MaskRelease(locked);
    return i == n;
}

uint8_t* MaskBytes(int* locked)
{
    *locked = 0;
    // A nested caller finds the mask locked and gets locked = 0, so its MaskRelease does nothing
    // and the outer caller's pointer stays valid.
    if (SelectionMask) return SelectionMask;
    if (!SelectionMaskHandle) return nullptr;
    SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    *locked = SelectionMask != nullptr;
    return SelectionMask;
}

void MaskRelease(int locked)
{
    if (!locked || !SelectionMaskHandle) return;
    MemUnlock(SelectionMaskHandle);
    SelectionMask = nullptr;
}

// The image to sample outside the drivers: the action image, the active view's, or the
// first open one.
ImageRecord* SampleTargetImage(void)
{
    if (ActionImage) return ActionImage;
    if (ViewTable && ActiveViewIndex >= 0 && ActiveViewIndex < ViewCount && ViewTable[ActiveViewIndex].Image)
        return ViewTable[ActiveViewIndex].Image;
    return ImageList && ImageCount > 0 ? ImageList[0] : nullptr;
}

// On success the mask is left locked for the caller, whether it was locked before, is locked here
// or is newly made.
int EnsureAnalysisMask(void)
{
    const ImageRecord* image = SampleTargetImage();
    if (!image) return 1;
    // A mask made for another image size would be read out of bounds: it is made again.
    if (SelectionMaskHandle && (MaskWidth != image->Width || MaskHeight != image->Height)) {
        MemFreeVirtual(SelectionMaskHandle);
        SelectionMaskHandle = 0;
        SelectionMask = nullptr;
    }
    if (SelectionMask) return 0;
    if (!SelectionMaskHandle) {
        uint64_t bytes = (uint64_t)image->Width * (uint64_t)image->Height;
        // The size is computed in 64 bits because the allocator takes 32: 70000 x 70000 is
        // 4900000000, over the limit, so no block is requested and the result is 3.
        SelectionMaskHandle = bytes <= 0xFFFFFFF0u ? MemAllocVirtual((uint32_t)bytes, "Hmask") : 0;
        if (!SelectionMaskHandle) return 3;
        SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
        if (!SelectionMask) return 3;
        MaskWidth = image->Width;
        MaskHeight = image->Height;
        // This also clears WholeMaskHandle, so NothingSelected counts the new mask as an area
        // although every byte is 255.
        AreaDrawnOn(nullptr);
        memset(SelectionMask, 255, (size_t)bytes);
        // Right and bottom are inclusive: a 640 x 480 image gives 0, 0, 639, 479.
        OpRegion = {0, 0, image->Width - 1, image->Height - 1};
        return 0;
    }
    SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    return SelectionMask ? 0 : 3;
}

void UpdateSelectionRadii(void)
{
    for (int axis = 0; axis < 2; axis++) {
        // The centre need not lie midway, so the larger distance is taken: left 10, centre 15,
        // right 21 give 5 and 6, hence radius 6. The differences are 64-bit so that extreme
        // coordinates cannot overflow, and the result is capped at INT32_MAX.
        int64_t a = (int64_t)SelectionCentre[axis] - SelectionBox[axis];
        int64_t b = (int64_t)SelectionBox[axis + 2] - SelectionCentre[axis];
        a = a < 0 ? -a : a;
        b = b < 0 ? -b : b;
        int64_t r = a > b ? a : b;
        SelectionRadii[axis] = (int32_t)(r > INT32_MAX ? INT32_MAX : r);
    }
}

void ProjectSelectionBox(int32_t viewIndex)
{
    WindowBox[BOX_LEFT] = ViewImageToWindowX(SelectionBox[BOX_LEFT], viewIndex);
    WindowBox[BOX_RIGHT] = ViewImageToWindowX(SelectionBox[BOX_RIGHT], viewIndex);
    WindowBox[BOX_TOP] = ViewImageToWindowY(SelectionBox[BOX_TOP], viewIndex);
    WindowBox[BOX_BOTTOM] = ViewImageToWindowY(SelectionBox[BOX_BOTTOM], viewIndex);
    // Taken from the projected edges, not by projecting the image centre, so it stays midway
    // between the edges in the window; edges 10 and 21 give 15.
    WindowCentre[0] = Midpoint(WindowBox[BOX_LEFT], WindowBox[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(WindowBox[BOX_TOP], WindowBox[BOX_BOTTOM]);
}
