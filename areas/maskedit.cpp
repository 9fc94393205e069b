// The mask-wide commands of the Area menu and keys: select all ("Clear area selection"),
// exchange with the previous mask ("Undo last selection"), keep the current shape as the
// previous one while a combined shape is drawn, and grow or shrink by one pixel per pass.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "areas/tracker.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "opframework/opstate.h"
#include "display/displaysettings.h"

static ImageRecord* ImageOfView(int32_t view)
{
    return view >= 0 && view < ViewCount && ViewTable ? ViewTable[view].Image : nullptr;
}

int AreaSelectAll(void)
{
    int32_t view;
    if (OutlineWindow) {
        view = ViewIndexFromWindow(OutlineWindow);
        if (view < 0) return 1;
    } else {
        view = MaskViewIndex >= 0 && MaskViewIndex < ViewCount ? MaskViewIndex : 0;
        if (ViewCount <= 0) return 1;
    }
    ImageRecord* image = ImageOfView(view);
    if (!image) return 1;
    if (OutlineWindow) EraseRubberBand(1);
    SavePreviousMask();
    int32_t w = image->Width, h = image->Height;
    SelectionBox[BOX_LEFT] = SelectionBox[BOX_TOP] = 0;
    SelectionBox[BOX_RIGHT] = w - 1, SelectionBox[BOX_BOTTOM] = h - 1;
    SelectionCentre[0] = w / 2, SelectionCentre[1] = h / 2;
    UpdateSelectionRadii();
    ProjectSelectionBox(view);
    RescaleSelectionMask(w, h);
    if (!SelectionMaskHandle) return 1;
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    memset(mask, 255, (size_t)MaskWidth * (size_t)MaskHeight);
    MaskRelease(locked);
    // No area: a run on another picture works on all of that one too.
    WholeMaskHandle = SelectionMaskHandle;
    return 0;
}

// The two masks exchange their storage and sizes; the blocks are made anew when the sizes
// differ. 0, or 1 when memory is short.
static int ExchangeMasks(void)
{
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    size_t n = (size_t)MaskWidth * (size_t)MaskHeight;
    if (PreviousMaskWidth == MaskWidth && PreviousMaskHeight == MaskHeight) {
        for (size_t i = 0; i < n; i++) std::swap(mask[i], PreviousMask[i]);
        MaskRelease(locked);
        return 0;
    }
    size_t p = (size_t)PreviousMaskWidth * (size_t)PreviousMaskHeight;
    uint8_t* previous = (uint8_t*)MemAlloc((uint32_t)n, "oldm");
    uint32_t handle = MemAllocVirtual((uint32_t)p, "Mask");
    uint8_t* fresh = handle ? (uint8_t*)MemLock(handle) : nullptr;
    if (!previous || !fresh) {
        if (previous) MemFree(previous);
        if (handle) MemFreeVirtual(handle);
        MaskRelease(locked);
        return 1;
    }
    memcpy(previous, mask, n);
    memcpy(fresh, PreviousMask, p);
    MemUnlock(handle);
    SelectionFreeMaskBlock();
    MemFree(PreviousMask);
    SelectionMaskHandle = handle;
    PreviousMask = previous;
    std::swap(MaskWidth, PreviousMaskWidth);
    std::swap(MaskHeight, PreviousMaskHeight);
    return 0;
}

int SwapWithPreviousMask(void)
{
    if (!SelectionMaskHandle || !PreviousMask) return 1;
    if (ExchangeMasks() != 0) return 1;
    // The area before comes back as an area, also into the block that stood for none.
    WholeMaskHandle = 0;
    int32_t view = OutlineWindow ? ViewIndexFromWindow(OutlineWindow) : -1;
    ImageRecord* image = ImageOfView(view);
    if (image) {
        HostWindow window = OutlineWindow;
        BoxFromMask = 1;
        ComputeMaskBounds(image, view);
        TraceMaskOutline(image, window);
        DrawSelectionOutline(window, view, AreaToolMode);
    }
    return 0;
}

int SwapWithLastShape(HostWindow window)
{
    int32_t view = ViewIndexFromWindow(window);
    if (ImagePointList.Count <= 0) TraceMaskOutline(ImageOfView(view), window);
    std::swap(ImagePointList, PreviousShapeList);
    PrevShapePoints.Count = 0;
    const OutlinePointList& p = PreviousShapeList;
    for (int32_t i = 0; i < p.Count; i++)
        AddLastShapePoint(ViewImageToWindowX(p.X[i], view), ViewImageToWindowY(p.Y[i], view), p.Stroke[i]);
    return 0;
}

// ---- Grow and shrink by one pixel per pass ----

void MaskNeighbourPass(uint8_t* mask, uint8_t* work, int32_t w, int32_t h, int grow)
{
    // work holds the mask with a one-pixel frame that never wins: 0 to grow, 255 to shrink.
    size_t stride = (size_t)w + 2;
    uint8_t pad = grow ? 0 : 255;
    memset(work, pad, stride);
    memset(work + stride * ((size_t)h + 1), pad, stride);
    for (int32_t y = 0; y < h; y++) {
        uint8_t* row = work + stride * ((size_t)y + 1);
        row[0] = row[w + 1] = pad;
        memcpy(row + 1, mask + (size_t)y * (size_t)w, (size_t)w);
    }
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* up = work + stride * (size_t)y;
        const uint8_t* mid = up + stride;
        const uint8_t* down = mid + stride;
        uint8_t* out = mask + (size_t)y * (size_t)w;
        for (int32_t x = 0; x < w; x++) {
            uint8_t a = up[x], b = up[x + 1], c = up[x + 2], d = mid[x], e = mid[x + 2];
            uint8_t f = down[x], g = down[x + 1], k = down[x + 2];
            if (grow) {
                uint8_t m = a > b ? a : b;
                m = m > c ? m : c, m = m > d ? m : d, m = m > e ? m : e;
                m = m > f ? m : f, m = m > g ? m : g, m = m > k ? m : k;
                out[x] = m;
            } else {
                uint8_t m = a < b ? a : b;
                m = m < c ? m : c, m = m < d ? m : d, m = m < e ? m : e;
                m = m < f ? m : f, m = m < g ? m : g, m = m < k ? m : k;
                out[x] = m;
            }
        }
    }
}

static void NeighbourPasses(int32_t passes, int grow)
{
    ImageRecord* image = ActionImage;
    if (!image || image->Width < 2 || image->Height < 2) return;
    int locked = 0;
    if (!SelectionMask) {
        if (EnsureSelectionMask(image->Width, image->Height) != 0) return;
        locked = 1;
    }
    int32_t w = MaskWidth, h = MaskHeight;
    int64_t bytes = ((int64_t)w + 2) * ((int64_t)h + 2);
    uint8_t* work = bytes <= 0x7FFFFFF0 && SelectionMask ? (uint8_t*)LabelAlloc((int32_t)bytes, 1, "temp mask") : nullptr;
    if (work) {
        for (int32_t i = 0; i < passes; i++) MaskNeighbourPass(SelectionMask, work, w, h, grow);
        LabelFree(work);
    }
    if (locked && SelectionMaskHandle) {
        MemUnlock(SelectionMaskHandle);
        SelectionMask = nullptr;
    }
}

void GrowSelectionMask(int32_t passes)
{
    NeighbourPasses(passes, 1);
}

void ShrinkSelectionMask(int32_t passes)
{
    NeighbourPasses(passes, 0);
}
