// Splatter: an operation applied once per random blob (a small rectangle or ellipse) over the
// selection. The layout depends only on the settings and the seed: pass k starts 5k draws into
// the C library's sequence, reached by jumping the generator rather than drawing. The
// selection, tool mode and undo depth come back after the last pass, with one undo step.
#include "areas/splatter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opregistry.h"
#include "opframework/runsettings.h"
#include "services/currentop.h"

// What SplatterBegin keeps for the passes and SplatterEnd.
struct SplatterStateRecord {
    int32_t Active;
    int16_t Mode;              // AreaToolMode as it was
    uint8_t* Copy;             // "splat": the mask as it was, CopyWidth x CopyHeight
    int32_t CopyWidth, CopyHeight;
    int32_t Box[4], Centre[2]; // the selection box and centre as they were
    int32_t Extent[4];         // the box grown over every blob
    ImageRecord* Image;        // the view's image and its whole copy for undo (null when none)
    ImageRecord* UndoCopy;
    ImageRecord* NewestBefore; // the image's newest undo level before the passes
    int32_t UndoLevelsBefore;
    int32_t BlobBuilt;         // the last blob's mask was built whole
};
static SplatterStateRecord Splat;

// The image's newest level that is not undone, and how many of its levels are newer than
// the given one.
static ImageRecord* NewestLevelOf(const ImageRecord* image, const ImageRecord* stop, int32_t* newer)
{
    ImageRecord* newest = nullptr;
    *newer = 0;
    const int32_t visited = UndoLevels > 0 ? UndoLevels : 1;
    for (int32_t slot = 0; UndoStack && slot < UndoStackSlots && slot < visited && UndoStack[slot]; slot++) {
        ImageRecord* level = UndoStack[slot];
        if (level->Origin != image || level->Undone) continue;
        if (level == stop) break;
        if (!newest) newest = level;
        ++*newer;
    }
    return newest;
}

// ---- The C library's generator ----

static const uint32_t RandMultiplier = 214013u, RandIncrement = 2531011u;

uint32_t SplatterRandState;

int32_t SplatterRand(void)
{
    SplatterRandState = SplatterRandState * RandMultiplier + RandIncrement;
    return (int32_t)((SplatterRandState >> 16) & 0x7FFF);
}

// n steps of s -> a s + c at once: the step composed with itself by squaring.
void SplatterRandSkip(uint64_t n)
{
    uint32_t a = RandMultiplier, c = RandIncrement, jumpA = 1, jumpC = 0;
    for (; n; n >>= 1) {
        if (n & 1) jumpA *= a, jumpC = jumpC * a + c;
        c = c * a + c, a *= a;
    }
    SplatterRandState = SplatterRandState * jumpA + jumpC;
}

// ---- The passes ----

static int32_t NonZero(int64_t v)
{
    return v ? (int32_t)v : 1;
}

static uint8_t KeptAt(int32_t x, int32_t y)
{
    if (!Splat.Copy || x < 0 || y < 0 || x >= Splat.CopyWidth || y >= Splat.CopyHeight) return 0;
    return Splat.Copy[(size_t)y * (size_t)Splat.CopyWidth + (size_t)x];
}

void SplatterReset(void)
{
    if (Splat.Copy) MemFree(Splat.Copy);
    if (Splat.UndoCopy) ImageDestroy(Splat.UndoCopy);
    Splat = {};
}

int SplatterBegin(int32_t viewIndex)
{
    SplatterReset();
    Splat.Mode = AreaToolMode;
    if (!SelectionMaskHandle) return 1;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    const uint64_t bytes = (uint64_t)MaskWidth * (uint64_t)MaskHeight;
    Splat.Copy = bytes && bytes <= 0xFFFFFFF0u ? (uint8_t*)MemAlloc((uint32_t)bytes, "splat") : nullptr;
    if (!Splat.Copy) {
        MaskRelease(locked);
        return 1;
    }
    memcpy(Splat.Copy, mask, (size_t)bytes);
    MaskRelease(locked);
    Splat.CopyWidth = MaskWidth, Splat.CopyHeight = MaskHeight;
    memcpy(Splat.Box, SelectionBox, sizeof Splat.Box);
    memcpy(Splat.Extent, SelectionBox, sizeof Splat.Extent);
    memcpy(Splat.Centre, SelectionCentre, sizeof Splat.Centre);
    Splat.Image = viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Image : nullptr;
    // Without a copy the passes still run; they are then undone one by one.
    Splat.UndoCopy = Splat.Image ? ImageClone(Splat.Image, 0) : nullptr;
    if (Splat.UndoCopy) {
        if (Splat.UndoCopy->Pixels) ImageUnlock(Splat.UndoCopy);
        Splat.UndoCopy->Origin = Splat.Image;
        Splat.UndoCopy->OriginX = Splat.UndoCopy->OriginY = -1;
        snprintf(Splat.UndoCopy->FileName, sizeof Splat.UndoCopy->FileName, "%s", "Splatter");
        memcpy(Splat.UndoCopy->Name, Splat.Image->Name, sizeof Splat.UndoCopy->Name);
    }
    int32_t newer = 0;
    Splat.NewestBefore = Splat.Image ? NewestLevelOf(Splat.Image, nullptr, &newer) : nullptr;
    Splat.UndoLevelsBefore = UndoLevels;
    UndoLevels = UndoLevels + 1;
    Splat.Active = 1;
    return 0;
}

// Places blob k: SelectionBox and SelectionCentre.
void SplatterPlaceBlob(int32_t blob, int32_t imageWidth, int32_t imageHeight, const ImageRecord* image)
{
    const int32_t* b = Splat.Box;
    double base = std::sqrt((double)NonZero((int64_t)b[BOX_RIGHT] - b[BOX_LEFT]) * NonZero((int64_t)b[BOX_BOTTOM] - b[BOX_TOP]) /
                            NonZero(SplatterNumber)) * SplatterSizing * 1.5 / 100;
    const int64_t r = (int64_t)base;
    int64_t grow = SplatterInFromEdge ? 0 : r;
    int64_t rl = b[BOX_LEFT] - grow, rt = b[BOX_TOP] - grow, rr = b[BOX_RIGHT] + grow, rb = b[BOX_BOTTOM] + grow;
    SplatterRandState = (uint32_t)SplatterSeed;
    SplatterRandSkip(5 * (uint64_t)(blob < 0 ? 0 : blob));
    for (int attempt = 0; attempt < 100; attempt++) {
        int64_t cx = rl + SplatterRand() * (rr - rl) / 32767;
        int64_t cy = rt + SplatterRand() * (rb - rt) / 32767;
        int64_t w = r * SplatterRand() / 32767;
        int64_t h = r * SplatterRand() / 32767;
        if (SplatterHoldSquare && image)
            h = (int64_t)((double)w * image->XResDen / NonZero(image->XResNum) / NonZero(image->YResDen) * image->YResNum);
        int64_t left = cx - (w + 1) / 2, top = cy - (h + 1) / 2;
        int64_t right = left + (w > 1 ? w : 1), bottom = top + (h > 1 ? h : 1);
        SelectionBox[BOX_LEFT] = ClampCoordinate(left), SelectionBox[BOX_TOP] = ClampCoordinate(top);
        SelectionBox[BOX_RIGHT] = ClampCoordinate(right), SelectionBox[BOX_BOTTOM] = ClampCoordinate(bottom);
        SelectionCentre[0] = Midpoint(SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT]);
        SelectionCentre[1] = Midpoint(SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM]);
        if (!Splat.Copy || !SplatterInFromEdge) return;
        int inside = top >= 0 && bottom < imageHeight && left >= 0 && right < imageWidth;
        if (inside && KeptAt((int32_t)left, (int32_t)top) && KeptAt((int32_t)right, (int32_t)top) &&
            KeptAt((int32_t)left, (int32_t)bottom) && KeptAt((int32_t)right, (int32_t)bottom))
            return;
    }
}

// A pass's capture may push the level from before the passes off the stack; its address must
// not be taken for a later level's.
static void ForgetDroppedLevel(void)
{
    if (Splat.NewestBefore && !UndoIsLevel(Splat.NewestBefore)) Splat.NewestBefore = nullptr;
}

int SplatterBlob(int32_t viewIndex, int32_t blob)
{
    if (!Splat.Active) return 1;
    ForgetDroppedLevel();
    ImageRecord* image = viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Image : nullptr;
    if (!image) return 1;
    SplatterPlaceBlob(blob, image->Width, image->Height, image);
    int32_t* e = Splat.Extent;
    e[BOX_LEFT] = SelectionBox[BOX_LEFT] < e[BOX_LEFT] ? SelectionBox[BOX_LEFT] : e[BOX_LEFT];
    e[BOX_TOP] = SelectionBox[BOX_TOP] < e[BOX_TOP] ? SelectionBox[BOX_TOP] : e[BOX_TOP];
    e[BOX_RIGHT] = SelectionBox[BOX_RIGHT] > e[BOX_RIGHT] ? SelectionBox[BOX_RIGHT] : e[BOX_RIGHT];
    e[BOX_BOTTOM] = SelectionBox[BOX_BOTTOM] > e[BOX_BOTTOM] ? SelectionBox[BOX_BOTTOM] : e[BOX_BOTTOM];
    ProjectSelectionBox(viewIndex);
    AreaToolMode = (int16_t)(SplatterRects ? AREA_RECT : AREA_ELLIPSE);
    UpdateSelectionRadii();
    // Since the last blob only the masking step and the pass ran. A pass whose worker writes
    // only its own pixels leaves the mask as that blob left it: its shape and, from the
    // transparency and the cut below, zeros. Only that shape's box is then cleared again.
    if (Splat.BlobBuilt && OpWorkerBands(CurrentOpId)) MaskTrustBuiltBox();
    Splat.BlobBuilt = 0;
    if ((SplatterRects ? BuildRectMask(image) : BuildEllipseMask(image)) != 0) return 1;
    Splat.BlobBuilt = 1;
    MaskApplyTransparency(image);
    if (SplatterInFromEdge) return 0;
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    // The blob is cut to the selection it started from. An ellipse drawn round the box's
    // centre with the larger half-width can reach a pixel past the box: the cut covers that.
    int32_t x0 = SelectionBox[BOX_LEFT] - 2 < 0 ? 0 : SelectionBox[BOX_LEFT] - 2;
    int32_t y0 = SelectionBox[BOX_TOP] - 2 < 0 ? 0 : SelectionBox[BOX_TOP] - 2;
    int32_t x1 = SelectionBox[BOX_RIGHT] + 2 > MaskWidth - 1 ? MaskWidth - 1 : SelectionBox[BOX_RIGHT] + 2;
    int32_t y1 = SelectionBox[BOX_BOTTOM] + 2 > MaskHeight - 1 ? MaskHeight - 1 : SelectionBox[BOX_BOTTOM] + 2;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++)
            if (!KeptAt(x, y)) mask[(size_t)y * (size_t)MaskWidth + (size_t)x] = 0;
    MaskRelease(locked);
    return 0;
}

// The kept mask back as the mask, at the size it was kept at. 0, or 1.
static int RestoreKeptMask(void)
{
    if (!Splat.Copy) return 1;
    MaskBuiltForget();
    if (SelectionMaskHandle && (MaskWidth != Splat.CopyWidth || MaskHeight != Splat.CopyHeight)) SelectionFreeMaskBlock();
    if (!SelectionMaskHandle) {
        SelectionMaskHandle = MemAllocVirtual((uint32_t)((uint64_t)Splat.CopyWidth * (uint64_t)Splat.CopyHeight), "Mask");
        if (!SelectionMaskHandle) return 1;
        MaskWidth = Splat.CopyWidth, MaskHeight = Splat.CopyHeight;
    }
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    memcpy(mask, Splat.Copy, (size_t)Splat.CopyWidth * (size_t)Splat.CopyHeight);
    MaskRelease(locked);
    return 0;
}

int SplatterEnd(int32_t viewIndex)
{
    AreaToolMode = Splat.Mode;
    if (!Splat.Active) {
        SplatterReset();
        return 1;
    }
    int rc = RestoreKeptMask();
    memcpy(SelectionBox, Splat.Box, sizeof Splat.Box);
    memcpy(SelectionCentre, Splat.Centre, sizeof Splat.Centre);
    UpdateSelectionRadii();
    ProjectSelectionBox(viewIndex);
    ImageRecord* image = viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Image : nullptr;
    if (image) {
        auto clamp = [](int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; };
        OpRegion.Left = clamp(Splat.Extent[BOX_LEFT], image->Width - 1);
        OpRegion.Right = clamp(Splat.Extent[BOX_RIGHT], image->Width - 1);
        OpRegion.Top = clamp(Splat.Extent[BOX_TOP], image->Height - 1);
        OpRegion.Bottom = clamp(Splat.Extent[BOX_BOTTOM], image->Height - 1);
    }
    // One undo step: the passes' levels go but one, whose place the copy from before the
    // first blob takes; then the depth the user set.
    ForgetDroppedLevel();
    int32_t newer = 0;
    if (Splat.UndoCopy && image == Splat.Image) NewestLevelOf(image, Splat.NewestBefore, &newer);
    if (newer > 0) {
        for (; newer > 1; newer--) UndoDropNewest(image);
        if (UndoReplaceNewestEntry(image, Splat.UndoCopy) == 0) Splat.UndoCopy = nullptr;
    }
    UndoLevels = Splat.UndoLevelsBefore;
    SplatterReset();
    return rc;
}
