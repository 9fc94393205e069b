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
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"

int32_t LastBuiltMode;
int32_t LastBuiltWidth;
int32_t LastBuiltHeight;
int32_t MaskViewIndex;
int16_t SelectionFromRecord;
int16_t StoredSelectionPending;
int16_t StoredBoxRead;
int32_t BuiltBox[4];
int32_t BuiltCentre[2];
int32_t BuiltRadii[2];
int32_t ShapeFrame[4];
int32_t NumRect[4];
uint8_t* PreviousMask;
int32_t PreviousMaskWidth;
int32_t PreviousMaskHeight;
int32_t SelectionCombineMode;
uint16_t SelectionCombineCode;
int32_t ExcludeArea;
int32_t ColorKeyOption;
int16_t AreaAutoFill = 1;
int16_t BoxFromMask;
int32_t DiscriminatorOn;
int32_t DiscriminatorFrom[3] = {25, 65, 100};
int32_t DiscriminatorTo[3] = {50, 75, 150};
int16_t SelectionNeverMasked = 1;
float FontW = 1.0f;
float FontH = 1.0f;
float FontRot;
float FontShear;
int32_t FontPosX;
int32_t FontPosY;
int32_t SupersampleWholeImage;

void SelectionReset(void)
{
    LastBuiltMode = LastBuiltWidth = LastBuiltHeight = MaskViewIndex = 0;
    SelectionFromRecord = StoredSelectionPending = StoredBoxRead = 0;
    for (int i = 0; i < 4; i++) SelectionBox[i] = ShapeFrame[i] = NumRect[i] = WindowBox[i] = DragStartBox[i] = BuiltBox[i] = 0;
    BuiltCentre[0] = BuiltCentre[1] = BuiltRadii[0] = BuiltRadii[1] = 0;
    SelectionCentre[0] = SelectionCentre[1] = SelectionRadii[0] = SelectionRadii[1] = 0;
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
    WindowCentre[0] = WindowCentre[1] = 0;
    SelectionMaskHandle = 0;
    SelectionMask = nullptr;
    WholeMaskHandle = 0;
    MaskWidth = MaskHeight = 0;
    PreviousMask = nullptr;
    PreviousMaskWidth = PreviousMaskHeight = 0;
    SelectionCombineMode = 0;
    SelectionCombineCode = 0;
    ExcludeArea = ColorKeyOption = SplatterOption = 0;
    AreaAutoFill = 1;
    BoxFromMask = 0;
    DiscriminatorOn = 0;
    const int32_t from[3] = {25, 65, 100}, to[3] = {50, 75, 150};
    for (int i = 0; i < 3; i++) DiscriminatorFrom[i] = from[i], DiscriminatorTo[i] = to[i];
    SelectionNeverMasked = 1;
    FillOrGeneratorOp = 0;
    FontW = FontH = 1.0f;
    FontRot = FontShear = 0.0f;
    FontPosX = FontPosY = 0;
    SupersampleWholeImage = 0;
    ShapePoints = PrevShapePoints = IShapeTemplate = CurvePoints = OutlinePointList{};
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
    MaskBuiltForget();
    if (SelectionMaskHandle) {
        if (SelectionMask) MemUnlock(SelectionMaskHandle);
        MemFreeVirtual(SelectionMaskHandle);
    }
    SelectionMaskHandle = 0;
    SelectionMask = nullptr;
}

void SelectionSetAside(SelectionAside* aside)
{
    aside->Mask = SelectionMaskHandle;
    aside->Whole = SelectionMaskHandle && SelectionMaskHandle == WholeMaskHandle;
    if (SelectionMask) MemUnlock(SelectionMaskHandle);
    aside->Width = MaskWidth, aside->Height = MaskHeight;
    aside->Previous = PreviousMask;
    aside->PreviousWidth = PreviousMaskWidth, aside->PreviousHeight = PreviousMaskHeight;
    memcpy(aside->Box, SelectionBox, sizeof aside->Box);
    memcpy(aside->Centre, SelectionCentre, sizeof aside->Centre);
    memcpy(aside->Radii, SelectionRadii, sizeof aside->Radii);
    memcpy(aside->WindowBox, WindowBox, sizeof aside->WindowBox);
    memcpy(aside->WindowCentre, WindowCentre, sizeof aside->WindowCentre);
    aside->BuiltMode = LastBuiltMode, aside->BuiltWidth = LastBuiltWidth, aside->BuiltHeight = LastBuiltHeight;
    aside->FromRecord = SelectionFromRecord;
    aside->View = MaskViewIndex >= 0 && MaskViewIndex < ViewCount ? ViewTable[MaskViewIndex].Window : nullptr;
    aside->Outline = OutlineWindow;
    aside->OutlineCovers = OutlineBounds;
    aside->Rubber[0] = RubberX0, aside->Rubber[1] = RubberY0, aside->Rubber[2] = RubberX1, aside->Rubber[3] = RubberY1;
    MaskBuiltForget();
    SelectionMaskHandle = 0;
    SelectionMask = nullptr;
    WholeMaskHandle = 0;
    MaskWidth = MaskHeight = 0;
    PreviousMask = nullptr;
    PreviousMaskWidth = PreviousMaskHeight = 0;
    SelectionFromRecord = 0;
    EraseRubberBand(1);
}

void SelectionPutBack(const SelectionAside* aside)
{
    EraseRubberBand(1);
    SelectionFreeMasks();
    SelectionMaskHandle = aside->Mask;
    WholeMaskHandle = aside->Whole ? aside->Mask : 0;
    MaskWidth = aside->Width, MaskHeight = aside->Height;
    PreviousMask = aside->Previous;
    PreviousMaskWidth = aside->PreviousWidth, PreviousMaskHeight = aside->PreviousHeight;
    memcpy(SelectionBox, aside->Box, sizeof aside->Box);
    memcpy(SelectionCentre, aside->Centre, sizeof aside->Centre);
    memcpy(SelectionRadii, aside->Radii, sizeof aside->Radii);
    memcpy(WindowBox, aside->WindowBox, sizeof aside->WindowBox);
    memcpy(WindowCentre, aside->WindowCentre, sizeof aside->WindowCentre);
    LastBuiltMode = aside->BuiltMode, LastBuiltWidth = aside->BuiltWidth, LastBuiltHeight = aside->BuiltHeight;
    SelectionFromRecord = aside->FromRecord;
    int32_t view = ViewIndexFromWindow(aside->View);
    MaskViewIndex = view >= 0 ? view : 0;
    // The outline is drawn again over the view's fresh picture when the view paints.
    if (aside->Outline && ViewIndexFromWindow(aside->Outline) >= 0) {
        OutlineWindow = aside->Outline;
        OutlineBounds = aside->OutlineCovers;
        RubberX0 = aside->Rubber[0], RubberY0 = aside->Rubber[1], RubberX1 = aside->Rubber[2], RubberY1 = aside->Rubber[3];
        ViewHost.Invalidate(OutlineWindow, 0);
    }
}

void SelectionFreeMasks(void)
{
    SelectionFreeMaskBlock();
    if (PreviousMask) MemFree(PreviousMask);
    PreviousMask = nullptr;
    PreviousMaskWidth = PreviousMaskHeight = 0;
}

uint8_t* MaskBytes(int* locked)
{
    *locked = 0;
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
        SelectionMaskHandle = bytes <= 0xFFFFFFF0u ? MemAllocVirtual((uint32_t)bytes, "Hmask") : 0;
        if (!SelectionMaskHandle) return 3;
        SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
        if (!SelectionMask) return 3;
        MaskWidth = image->Width;
        MaskHeight = image->Height;
        memset(SelectionMask, 255, (size_t)bytes);
        OpRegion = {0, 0, image->Width - 1, image->Height - 1};
        return 0;
    }
    SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    return SelectionMask ? 0 : 3;
}

void UpdateSelectionRadii(void)
{
    for (int axis = 0; axis < 2; axis++) {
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
    WindowCentre[0] = Midpoint(WindowBox[BOX_LEFT], WindowBox[BOX_RIGHT]);
    WindowCentre[1] = Midpoint(WindowBox[BOX_TOP], WindowBox[BOX_BOTTOM]);
}
