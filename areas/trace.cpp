// Tracing a mask's outline back into the point lists, so that the outline drawn after a
// merge, swap or grow follows the mask itself. Boundary pixels are followed as chains; a
// diagonal step only turns round a corner, so blobs that touch only at a corner stay apart
// and straight edges are not cut short, and straight runs keep only their end points.
#include "areas/pointlists.h"

#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/viewmap.h"
#include "services/progress.h"

enum { MARK_START = 253, MARK_BOUNDARY = 254, MARK_DONE = 255 };

namespace {

struct Plane {
    uint8_t* Bytes;
    int32_t Width, Height;
    uint8_t At(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
        return Bytes[(size_t)y * (size_t)Width + (size_t)x];
    }
    uint8_t& Ref(int32_t x, int32_t y) { return Bytes[(size_t)y * (size_t)Width + (size_t)x]; }
};

// Direction codes 1..8 from up, clockwise; the search order of a step.
struct Step {
    int32_t Code, Dx, Dy;
};
const Step SearchOrder[8] = {
    {2, 1, -1}, {4, 1, 1}, {6, -1, 1}, {8, -1, -1}, {1, 0, -1}, {3, 1, 0}, {5, 0, 1}, {7, -1, 0},
};

// The first neighbour of (x, y) holding want that a step may reach; its step, or null.
const Step* FindStep(const Plane& p, int32_t x, int32_t y, uint8_t want)
{
    for (const Step& s : SearchOrder) {
        if (p.At(x + s.Dx, y + s.Dy) != want) continue;
        // A diagonal step turns round a corner of the shape: exactly one of the two pixels
        // beside it is selected. With neither it would join shapes touching at a corner,
        // with both it would cut across the inside.
        if (s.Dx != 0 && s.Dy != 0 && (p.At(x + s.Dx, y) != 0) == (p.At(x, y + s.Dy) != 0)) continue;
        return &s;
    }
    return nullptr;
}

void MarkBoundary(Plane& p, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Values outside the range were never marked; none of them may pass for a mark.
    for (int32_t y = 0; y < p.Height; y++)
        for (int32_t x = 0; x < p.Width; x++) {
            uint8_t& v = p.Ref(x, y);
            if (v && (y < top || y > bottom || x < left || x > right)) v = MARK_DONE;
        }
    for (int32_t y = top; y <= bottom; y++) {
        StepProgress(y - top);
        for (int32_t x = left; x <= right; x++) {
            uint8_t& v = p.Ref(x, y);
            if (!v) continue;
            int edge = x == 0 || y == 0 || x == p.Width - 1 || y == p.Height - 1;
            edge = edge || !p.At(x - 1, y) || !p.At(x + 1, y) || !p.At(x, y - 1) || !p.At(x, y + 1);
            v = edge ? MARK_BOUNDARY : MARK_DONE;
        }
    }
}

void FollowChain(Plane& p, int32_t x, int32_t y)
{
    AddImagePoint(x, y, 0);
    p.Ref(x, y) = MARK_START;
    int32_t fromX = x, fromY = y, lastCode = 0;
    for (;;) {
        int32_t baseX = x, baseY = y;
        const Step* s = FindStep(p, x, y, MARK_BOUNDARY);
        if (!s) {
            s = FindStep(p, fromX, fromY, MARK_BOUNDARY);
            baseX = fromX, baseY = fromY;
        }
        if (!s) {
            s = FindStep(p, x, y, MARK_START);
            baseX = x, baseY = y;
        }
        if (!s) return;
        fromX = baseX, fromY = baseY;
        x = baseX + s->Dx, y = baseY + s->Dy;
        p.Ref(x, y) = MARK_DONE;
        if (s->Code != lastCode)
            AddImagePoint(x, y, FLAG_DRAWN);
        else
            AddOrExtendImagePoint(x, y, FLAG_DRAWN);
        lastCode = s->Code;
    }
}

}  // namespace

int TraceMaskChains(const uint8_t* mask, int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                    int32_t bottom)
{
    if (!mask || width <= 0 || height <= 0) return 1;
    uint64_t bytes = (uint64_t)width * (uint64_t)height;
    if (bytes > 0xFFFFFFF0u) return 1;
    uint8_t* work = (uint8_t*)MemAlloc((uint32_t)bytes, "Tmask");
    if (!work) return 1;
    memcpy(work, mask, (size_t)bytes);
    Plane p = {work, width, height};
    left = left < 0 ? 0 : left, top = top < 0 ? 0 : top;
    right = right >= width ? width - 1 : right, bottom = bottom >= height ? height - 1 : bottom;
    MarkBoundary(p, left, top, right, bottom);
    ImagePointList.Count = 0;
    int32_t rows = bottom - top + 1;
    for (int32_t y = top; y <= bottom; y++) {
        StepProgress(rows + y - top);
        for (int32_t x = left; x <= right; x++)
            if (p.At(x, y) == MARK_BOUNDARY) FollowChain(p, x, y);
    }
    MemFree(work);
    return 0;
}

int TraceMaskOutline(ImageRecord* image, HostWindow window)
{
    if (!window || !image || !SelectionMaskHandle) return 1;
    int32_t view = ViewIndexFromWindow(window);
    if (view < 0) return 1;
    int imageLocked = 0, maskLocked = 0;
    if (!image->Pixels) {
        if (ImageLock(image) != 0) return 1;
        imageLocked = 1;
    }
    const uint8_t* mask = MaskBytes(&maskLocked);
    int rc = 1;
    if (mask) {
        int32_t rows = SelectionBox[BOX_BOTTOM] - SelectionBox[BOX_TOP] + 1;
        BeginProgress("Choosing", 2 * (rows > 0 ? rows : 0) + 2, 2);
        rc = TraceMaskChains(mask, MaskWidth, MaskHeight, SelectionBox[BOX_LEFT], SelectionBox[BOX_TOP],
                             SelectionBox[BOX_RIGHT], SelectionBox[BOX_BOTTOM]);
        if (rc == 0) {
            ShapePoints.Count = 0;
            for (int32_t i = 0; i < ImagePointList.Count; i++)
                AddWindowPoint(ViewImageToWindowX(ImagePointList.X[i], view),
                               ViewImageToWindowY(ImagePointList.Y[i], view), ImagePointList.Stroke[i]);
        }
        EndProgress();
    }
    MaskRelease(maskLocked);
    if (imageLocked) ImageUnlock(image);
    return rc;
}
