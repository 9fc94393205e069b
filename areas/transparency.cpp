// Area transparency and the masking path's merge: a flat level or a ramp from the shape's
// edge inward, the merge of an image's alpha into the mask, and the combination of a mask
// made by the masking step with the previous selection's mask.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "opframework/opregistry.h"
#include "areas/areahooks.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "display/undo.h"
#include "opframework/opstate.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/opids.h"

namespace {

// The other alpha operations: Key to Alpha up to Shave Alpha.
enum { ALPHA_OPERATIONS_FIRST = OP_KEY_TO_ALPHA, ALPHA_OPERATIONS_LAST = OP_SHAVE_ALPHA };

// Stands in 1 for a zero divisor; other values pass through cast to 32 bits, so they must fit that
// range.
int32_t Nz(int64_t v)
{
    return v ? (int32_t)v : 1;
}

struct Box {
    int32_t Left, Top, Right, Bottom;
};

// The selection box ordered, widened by one pixel and clamped to the mask.
Box WorkingBox(void)
{
    int64_t l = SelectionBox[BOX_LEFT], r = SelectionBox[BOX_RIGHT];
    int64_t t = SelectionBox[BOX_TOP], b = SelectionBox[BOX_BOTTOM];
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    auto clamp = [](int64_t v, int32_t hi) { return (int32_t)(v < 0 ? 0 : v > hi ? hi : v); };
    // Tested on the unclamped sides, because clamping would squeeze a box lying wholly outside
    // onto the mask's border pixels. The returned box has Right below Left, which TransparencyStep
    // takes as nothing to do.
    if (r + 1 < 0 || l - 1 > MaskWidth - 1 || b + 1 < 0 || t - 1 > MaskHeight - 1) return {0, 0, -1, -1};
    return {clamp(l - 1, MaskWidth - 1), clamp(t - 1, MaskHeight - 1), clamp(r + 1, MaskWidth - 1),
            clamp(b + 1, MaskHeight - 1)};
}

// The ramp's value at v across a run a..b of the shape.
int32_t RampValue(int32_t v, int32_t a, int32_t b)
{
    // TranGrow shrinks the run evenly from both ends, then TranEdge sets how much of each half is
    // ramp. For a run 0..200 with TranGrow 50, TranEdge 50 and TranLevel 255: A is 50, B 150, A2
    // 75, B2 125, so v = 60 gives 10 * 255 / 25 = 102 and v = 100 gives 255.
    int64_t A = a + (int64_t)(b - a) * (100 - TranGrow) / 200;
    int64_t B = b - (A - a);
    int64_t A2 = A + (B - A) * TranEdge / 200;
    int64_t B2 = B - (A2 - A);
    if (v < A || v > B) return 0;
    if (v < A2) return (int32_t)((v - A) * TranLevel / Nz(A2 - A));
    if (v > B2) return (int32_t)((B - v) * TranLevel / Nz(B - B2));
    return TranLevel;
}

// Works on the distance from the centre in thousandths of the radius, so both axes share one
// scale. The computed value replaces the byte already in the mask; zero bytes stay zero.
void EllipseRamp(uint8_t* mask, Box box)
{
    int32_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    int32_t rx = std::abs(cx - SelectionBox[BOX_LEFT]), ry = std::abs(cy - SelectionBox[BOX_TOP]);
    // Takes the farther side on each axis, in case the centre is not midway in the box; a zero
    // radius becomes 1 because dx and dy divide by it.
    rx = std::max(rx, std::abs(SelectionBox[BOX_RIGHT] - cx)), ry = std::max(ry, std::abs(SelectionBox[BOX_BOTTOM] - cy));
    rx = rx ? rx : 1, ry = ry ? ry : 1;
    // With TranGrow 80, TranEdge 25 and TranLevel 200, outer is 800 and inner 600. A pixel at q =
    // 700 then gets 100 * 200 / 200 = 100.
    int64_t outer = 1000 - 1000 * (int64_t)(100 - TranGrow) / 100;
    int64_t inner = outer - outer * TranEdge / 100;
    for (int32_t y = box.Top; y <= box.Bottom; y++) {
        uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
        double dy = (double)(y - cy) / ry;
        for (int32_t x = box.Left; x <= box.Right; x++) {
            if (!row[x]) continue;
            double dx = (double)(x - cx) / rx;
            int64_t q = (int64_t)(1000 * std::sqrt(dx * dx + dy * dy));
            int64_t v = q > outer ? 0 : q > inner ? (outer - q) * TranLevel / Nz(outer - inner) : TranLevel;
            row[x] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
}

// The ramp along rows and columns of the shape itself; skipped when a table is missing.
void ShapeRamp(uint8_t* mask, Box box)
{
    int32_t* xp1 = (int32_t*)MemAlloc((uint32_t)MaskHeight * 4, "xp1");
    int32_t* xp2 = (int32_t*)MemAlloc((uint32_t)MaskHeight * 4, "xp2");
    int32_t* yp1 = (int32_t*)MemAlloc((uint32_t)MaskWidth * 4, "yp1");
    int32_t* yp2 = (int32_t*)MemAlloc((uint32_t)MaskWidth * 4, "yp2");
    if (xp1 && xp2 && yp1 && yp2) {
        // Starts each run inverted, so the first selected pixel found sets both ends.
        for (int32_t y = 0; y < MaskHeight; y++) xp1[y] = MaskWidth, xp2[y] = -1;
        for (int32_t x = 0; x < MaskWidth; x++) yp1[x] = MaskHeight, yp2[x] = -1;
        // The extents are complete before the second pass rewrites bytes, since a ramp value of 0
        // would otherwise drop pixels from the runs. A run goes from the first to the last
        // selected pixel, so gaps inside a row or column count as part of it.
        for (int32_t y = box.Top; y <= box.Bottom; y++) {
            const uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
            for (int32_t x = box.Left; x <= box.Right; x++) {
                if (!row[x]) continue;
                xp1[y] = x < xp1[y] ? x : xp1[y], xp2[y] = x > xp2[y] ? x : xp2[y];
                yp1[x] = y < yp1[x] ? y : yp1[x], yp2[x] = y > yp2[x] ? y : yp2[x];
            }
        }
        for (int32_t y = box.Top; y <= box.Bottom; y++) {
            uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
            for (int32_t x = box.Left; x <= box.Right; x++) {
                if (!row[x]) continue;
                int64_t hx = RampValue(x, xp1[y], xp2[y]), hy = RampValue(y, yp1[x], yp2[x]);
                // The two ramps multiply, so a pixel near an end in either direction fades: 102
                // across and 255 down give 102.
                int64_t v = hy * hx / 255;
                row[x] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    // Reached also when an allocation failed, so the tables that were obtained are still released.
    int32_t* tables[4] = {xp1, xp2, yp1, yp2};
    for (int32_t* t : tables)
        if (t) MemFree(t);
}

// Bytes on the selection's border (the image's edge or a zero neighbour) halved, never to 0.
void SoftenEdge(uint8_t* mask, Box box)
{
    int32_t w = MaskWidth, h = MaskHeight;
    for (int32_t y = box.Top; y <= box.Bottom; y++) {
        uint8_t* row = mask + (size_t)y * (size_t)w;
        for (int32_t x = box.Left; x <= box.Right; x++) {
            if (!row[x]) continue;
            // The edge tests come first and short-circuit the neighbour reads below, which would
            // otherwise leave the mask.
            int border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            border = border || !row[x - 1] || !row[x + 1] || !row[x - (int64_t)w] || !row[x + (int64_t)w];
            // The mask is changed in place, so a byte falling to 0 would make the next pixel look
            // like border and spread the softening inward. Hence 255 becomes 127, but 1 stays 1.
            if (border) row[x] = row[x] / 2 ? (uint8_t)(row[x] / 2) : 1;
        }
    }
}

void TransparencyStep(uint8_t* mask)
{
    // No edge, full level and full size leave the mask as it is.
    if (TranEdge == 0 && TranLevel == 255 && TranGrow == 100) return;
    if (CurrentOpId == OP_CLOSED_LINE_PEN) return;
    Box box = WorkingBox();
    if (box.Right < box.Left || box.Bottom < box.Top) return;
    // With neither ramp nor shrinking, the level simply replaces the nonzero bytes.
    if (TranEdge == 0 && TranGrow == 100 && TranLevel < 255) {
        for (int32_t y = box.Top; y <= box.Bottom; y++) {
            uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
            for (int32_t x = box.Left; x <= box.Right; x++)
                if (row[x]) row[x] = (uint8_t)(TranLevel < 0 ? 0 : TranLevel);
        }
    } else if (TranGrow < 100 || TranLevel < 255 || TranEdge > 1) {
        if (AreaToolMode == AREA_ELLIPSE)
            EllipseRamp(mask, box);
        else
            ShapeRamp(mask, box);
    }
    // Runs after any ramp, so it halves the ramped values. With full level and size, a TranEdge of
    // 1 skips both branches above and this is the whole effect.
    if (TranEdge == 1) SoftenEdge(mask, box);
}

// Decides whether the image's alpha is considered at all. The range test relies on the alpha
// operations having consecutive ids.
int MergeConsidered(void)
{
    if (CurrentOpId == OP_MAKE_ALPHA) return AreaHooks.MakeAlphaWithExisting() != 0;
    if (CurrentOpId >= ALPHA_OPERATIONS_FIRST && CurrentOpId <= ALPHA_OPERATIONS_LAST) return 0;
    return WithAlpha != 0;
}

// The image's alpha limits the selection; before a fill, transparent pixels take the mask's
// softness into their alpha instead.
void MergeAlpha(ImageRecord* image, uint8_t* mask)
{
    size_t n = (size_t)image->Width * (size_t)image->Height;
    // Copies the alpha before the loop below can change it. If the allocation fails the merge
    // still goes on, with the pending sizes left at -1.
    if (AlphaPlaceMode == 0) {
        FreeEarlyAlphaMask();
        PendingAlphaPlane = (uint8_t*)MemAlloc((uint32_t)n, "ealp");
        if (PendingAlphaPlane) {
            PendingAlphaWidth = image->Width, PendingAlphaHeight = image->Height;
            for (size_t i = 0; i < n; i++) PendingAlphaPlane[i] = image->Pixels[4 * i + 3];
        }
    }
    int fill = AlphaPlaceMode == 0 && FillOrGeneratorOp == 1;
    for (int32_t y = 0; y < image->Height; y++) {
        uint8_t* px = ImagePixel(image, 0, y);
        uint8_t* m = mask + (size_t)y * (size_t)image->Width;
        for (int32_t x = 0; x < image->Width; x++, px += 4) {
            uint8_t& a = px[3];
            // The softness moves into the alpha and the mask becomes full there, so the coverage
            // is not held in both.
            if (fill && a == 0 && m[x]) {
                a = m[x], m[x] = 255;
            } else if (fill && a) {
                // Alpha rises toward 255 by the mask's share, and the mask is kept: alpha 100
                // under mask 128 becomes 100 + 155 * 128 / 255 = 177.
                a = (uint8_t)(a + (255 - a) * m[x] / 255);
            } else if (!fill) {
                // Scales the selection by opacity: mask 200 over alpha 128 becomes 100.
                m[x] = (uint8_t)(m[x] * a / 255);
            }
        }
    }
}

}  // namespace

// May be called with no plane held; sizes of -1 mark that state.
void FreeEarlyAlphaMask(void)
{
    if (PendingAlphaPlane) MemFree(PendingAlphaPlane);
    PendingAlphaPlane = nullptr;
    PendingAlphaWidth = PendingAlphaHeight = -1;
}

// A mask already locked is accepted with whatever size it has, so callers must not assume it
// matches the image. The image's size is recorded only when a new mask is allocated.
int LockMaskForImage(const ImageRecord* image)
{
    if (SelectionMask) return 0;
    if (!SelectionMaskHandle) {
        SelectionMaskHandle = MemAllocVirtual((uint32_t)((int64_t)image->Width * image->Height), "Hmas");
        if (!SelectionMaskHandle) return 1;
        MaskWidth = image->Width, MaskHeight = image->Height;
    }
    SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    return SelectionMask ? 0 : 1;
}

// Shapes the mask first, so the alpha merge works on the softened values. The image is unlocked
// again on the way out, while the mask stays locked.
int MaskApplyTransparency(ImageRecord* image)
{
    if (!image || ImageLock(image) != 0) return 1;
    if (LockMaskForImage(image) != 0) {
        ImageUnlock(image);
        return 1;
    }
    TransparencyStep(SelectionMask);
    // MergeAlpha steps through the mask by the image's width, so differing sizes must rule it out.
    int sameSize = MaskWidth == image->Width && MaskHeight == image->Height;
    if (image->HasAlpha && sameSize && MergeConsidered()) {
        if (OpAlphaMode == 0 && !OpWorksOnAlpha(CurrentOpId) && WithAlpha) MergeAlpha(image, SelectionMask);
        // Cleared after MergeAlpha, which reads it, and also when the merge itself was not chosen.
        FillOrGeneratorOp = 0;
    }
    ImageUnlock(image);
    return 0;
}

int MaskCombineWithPrevious(ImageRecord* image)
{
    if (!image || ImageLock(image) != 0) return 1;
    if (LockMaskForImage(image) != 0) {
        ImageUnlock(image);
        return 1;
    }
    int32_t w = MaskWidth, h = MaskHeight;
    uint8_t* mask = SelectionMask;
    if (SelectionCombineMode != 0 && PreviousMask && PreviousMaskWidth > 0 && PreviousMaskHeight > 0) {
        int same = PreviousMaskWidth == w && PreviousMaskHeight == h;
        for (int32_t y = 0; y < h; y++) {
            uint8_t* m = mask + (size_t)y * (size_t)w;
            // A previous mask of another size is sampled at the nearest lower position: with 100
            // columns against 200, x = 51 reads column 25.
            const uint8_t* p = PreviousMask + (same ? (size_t)y * (size_t)w
                                                     : (size_t)((int64_t)y * PreviousMaskHeight / h) * PreviousMaskWidth);
            for (int32_t x = 0; x < w; x++) {
                int32_t pv = same ? p[x] : p[(int64_t)x * PreviousMaskWidth / w];
                int32_t mv = m[x];
                // Complement keeps the difference, so two full bytes cancel to 0; intersection
                // multiplies, so 255 with 128 gives 128; other modes keep the larger byte.
                if (SelectionCombineMode == MODIFY_COMPLEMENT)
                    m[x] = (uint8_t)(mv > pv ? mv - pv : pv - mv);
                else if (SelectionCombineMode == MODIFY_INTERSECTION)
                    m[x] = (uint8_t)(mv * pv / 255);
                else
                    m[x] = (uint8_t)(mv > pv ? mv : pv);
            }
        }
    }
    // Released only now, because the loop above may still have read it at its old size.
    if (PreviousMask && (PreviousMaskWidth != w || PreviousMaskHeight != h)) {
        MemFree(PreviousMask);
        PreviousMask = nullptr;
    }
    if (!PreviousMask) {
        PreviousMask = (uint8_t*)MemAlloc((uint32_t)((int64_t)w * h), "oldm");
        if (!PreviousMask) {
            PreviousMaskWidth = PreviousMaskHeight = 0;
            ImageUnlock(image);
            return 1;
        }
        PreviousMaskWidth = w, PreviousMaskHeight = h;
    }
    // Stored before the inversion below, so the next combination starts from the selection itself
    // and not its excluded form.
    memcpy(PreviousMask, mask, (size_t)w * (size_t)h);
    if (ExcludeArea)
        for (size_t i = 0; i < (size_t)w * (size_t)h; i++) mask[i] = (uint8_t)(255 - mask[i]);
    ImageUnlock(image);
    return 1;
}
