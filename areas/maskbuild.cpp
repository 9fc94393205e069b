// The shape builders: the whole image, a rectangle, an ellipse, a rounded rectangle and the
// fill of the image point list. Antialiased shapes are drawn four times larger into a work
// buffer that covers only the shape's box and reduced into the mask, so a small shape on a
// large image costs little; without the buffer they are drawn into the mask directly.
#include <cmath>
#include <cstring>
#include <utility>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "opframework/opregion.h"
#include "services/progress.h"

namespace {

// A drawing target: a plane of Width x Height (full, possibly supersampled coordinates) of
// which only columns Left.. and rows Top.. of Stride x Rows bytes are stored.
struct Target {
    uint8_t* Bytes;
    int32_t Width, Height;
    int32_t Left, Top, Stride, Rows;
    int32_t Scale;      // 4 when supersampled, else 1
    int32_t* Hull;      // when set, filled columns only widen a [top, bottom] pair per stored
                        // column (for spans that all overlap); nothing is stored in Bytes
    uint8_t* At(int32_t x, int32_t y) const
    {
        int32_t cx = x - Left, cy = y - Top;
        if (cx < 0 || cy < 0 || cx >= Stride || cy >= Rows) return nullptr;
        return Bytes + (size_t)cy * (size_t)Stride + (size_t)cx;
    }
    void FillColumn(int32_t x, int32_t top, int32_t bottom) const;
    void Set(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height) return;
        if (Hull) return FillColumn(x, y, y);
        if (uint8_t* p = At(x, y)) *p = 255;
    }
    // A 4 x 4 block from (x, y) when supersampled, else the pixel.
    void Mark(int32_t x, int32_t y) const
    {
        int32_t n = Scale > 1 ? 4 : 1;
        for (int32_t dy = 0; dy < n; dy++)
            for (int32_t dx = 0; dx < n; dx++) Set(x + dx, y + dy);
    }
};

// Rows top..bottom of column x (within the plane) set, as far as they are stored.
void Target::FillColumn(int32_t x, int32_t top, int32_t bottom) const
{
    int32_t cx = x - Left;
    if (cx < 0 || cx >= Stride) return;
    int32_t from = top - Top < 0 ? 0 : top - Top, to = bottom - Top > Rows - 1 ? Rows - 1 : bottom - Top;
    if (to < from) return;
    if (Hull) {
        int32_t* h = Hull + 2 * (size_t)cx;
        h[0] = from < h[0] ? from : h[0], h[1] = to > h[1] ? to : h[1];
        return;
    }
    uint8_t* p = Bytes + (size_t)from * (size_t)Stride + (size_t)cx;
    for (int32_t y = from; y <= to; y++, p += Stride) *p = 255;
}

Target WholeTarget(uint8_t* bytes, int32_t width, int32_t height, int32_t scale)
{
    return {bytes, width, height, 0, 0, width, height, scale, nullptr};
}

int32_t Clamp(int64_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : (int32_t)v;
}

// ---- Spans of the ellipse family ----

void Span(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (y0 != y1) {
        if (x0 != x1 || x0 < 0 || x0 >= t.Width) return;
        if (AreaAutoFill) {
            t.FillColumn(x0, y0 > 0 ? y0 : 0, y1 < t.Height - 1 ? y1 : t.Height - 1);
        } else if (AreaAntialias) {
            t.Mark(x0, y0), t.Mark(x0, y1);
        } else {
            t.Set(x0, y0), t.Set(x0, y1);
        }
        return;
    }
    if (y0 < 0 || y0 >= t.Height) return;
    if (AreaAutoFill) {
        int32_t left = x0 > 0 ? x0 : 0, right = x1 < t.Width - 1 ? x1 : t.Width - 1;
        for (int32_t x = left; x <= right; x++) t.Set(x, y0);
    } else if (AreaAntialias) {
        t.Mark(x0, y0), t.Mark(x1, y0);
    } else {
        t.Set(x0, y0), t.Set(x1, y0);
    }
}

// The midpoint ellipse of radii (a, b) at (cx, cy) as vertical spans, each moved outward by
// (sx, sy): the ellipse itself with 0, 0; the corners of a rounded rectangle otherwise.
void EllipseSpans(const Target& t, int32_t cx, int32_t cy, int32_t a, int32_t b, int32_t sx, int32_t sy)
{
    if (a == 0 || b == 0) return;
    double B2 = (double)b * b, ratio = (double)b / a;
    double A2 = B2 / (ratio * ratio);
    int32_t y = b, x = 0;
    double d = (1 - A2) * 2 * B2 + ((double)y - 1) * y * 2 * A2 + A2;
    // x never shrinks: once both columns have left the plane, nothing more is drawn.
    auto beyond = [&] { return (int64_t)cx - x - sx < 0 && (int64_t)cx + x + sx >= t.Width; };
    for (; x * B2 < y * A2; x++) {
        if (beyond()) return;
        Span(t, cx + x + sx, cy + y + sy, cx + x + sx, cy - y - sy);
        Span(t, cx - x - sx, cy - y - sy, cx - x - sx, cy + y + sy);
        if (d >= 0) {
            y--;
            d -= y * A2 * 4;
        }
        d += (2.0 * x + 3) * 2 * B2;
    }
    d = (1 - 2 * A2) * B2 + ((double)y * (y - 2) + 1) * 2 * A2 + ((double)x + 1) * 2 * B2 * x;
    // Here y only falls: a filled column drawn again at the same x is inside the first span.
    int32_t filledX = -1;
    while (y > -1) {
        if (beyond()) return;
        if (!AreaAutoFill || x != filledX) {
            Span(t, cx + x + sx, cy - y - sy, cx + x + sx, cy + y + sy);
            Span(t, cx - x - sx, cy - y - sy, cx - x - sx, cy + y + sy);
            filledX = x;
        }
        if (d <= 0) {
            x++;
            d += x * B2 * 4;
        }
        y--;
        d += (3.0 - 2.0 * y) * 2 * A2;
    }
}

// ---- Supersampling over the shape's box ----

// The target for image pixels left..right x top..bottom (each clamped to the image, so at
// least one pixel) at that scale, or the whole image under the test hook; with `buffer` its
// bytes ("large elliptical mask", null when they cannot be had).
Target SampledTarget(int32_t w, int32_t h, int64_t left, int64_t top, int64_t right, int64_t bottom, int32_t scale,
                     int buffer)
{
    Target t = {nullptr, scale * w, scale * h, 0, 0, 0, 0, scale, nullptr};
    if (SupersampleWholeImage) left = 0, top = 0, right = w - 1, bottom = h - 1;
    int32_t l = Clamp(left, 0, w - 1), r = Clamp(right, 0, w - 1);
    int32_t tp = Clamp(top, 0, h - 1), bt = Clamp(bottom, 0, h - 1);
    t.Left = scale * l, t.Top = scale * tp;
    t.Stride = scale * (r - l + 1), t.Rows = scale * (bt - tp + 1);
    int64_t bytes = (int64_t)t.Stride * t.Rows;
    if (buffer && bytes <= 0x7FFFFFF0) t.Bytes = (uint8_t*)LabelAlloc((int32_t)bytes, 1, "large elliptical mask");
    return t;
}

// Each covered mask byte the sum of its 4 x 4 block, shifted right by 4.
void ReduceTarget(uint8_t* mask, int32_t w, const Target& t)
{
    int32_t x0 = t.Left / SUPERSAMPLE, y0 = t.Top / SUPERSAMPLE;
    int32_t cols = t.Stride / SUPERSAMPLE, rows = t.Rows / SUPERSAMPLE;
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* out = mask + (size_t)(y0 + y) * (size_t)w + x0;
        const uint8_t* r0 = t.Bytes + (size_t)(SUPERSAMPLE * y) * (size_t)t.Stride;
        for (int32_t x = 0; x < cols; x++) {
            uint32_t sum = 0;
            for (int32_t k = 0; k < SUPERSAMPLE; k++) {
                const uint8_t* p = r0 + (size_t)k * (size_t)t.Stride + (size_t)(SUPERSAMPLE * x);
                sum += (uint32_t)p[0] + p[1] + p[2] + p[3];
            }
            out[x] = (uint8_t)(sum >> 4);
        }
    }
}

}  // namespace

// ---- The common frame of the builders ----

// What the builders know of the mask: since a builder last cleared it whole, only builders that
// said where they drew wrote it, all within Box (inside the mask; empty when Box[2] < Box[0]).
struct BuiltMaskRecord {
    int Known;              // 0: anything may be anywhere
    uint32_t Handle;        // the mask block and size it holds for
    int32_t Width, Height;
    int32_t Box[4];         // left, top, right, bottom
};
static BuiltMaskRecord Built;
static int TrustBuilt;      // the next PrepareMask may clear Built.Box only

void MaskBuiltForget(void)
{
    Built.Known = 0;
    TrustBuilt = 0;
}

void MaskTrustBuiltBox(void)
{
    TrustBuilt = 1;
}

// A builder drew nothing outside left..right x top..bottom (clamped here to the mask).
static void BuiltWithin(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Built = {1, SelectionMaskHandle, MaskWidth, MaskHeight, {0, 0, -1, -1}};
    if (right < 0 || bottom < 0 || left >= MaskWidth || top >= MaskHeight) return;
    Built.Box[0] = Clamp(left, 0, MaskWidth - 1), Built.Box[1] = Clamp(top, 0, MaskHeight - 1);
    Built.Box[2] = Clamp(right, 0, MaskWidth - 1), Built.Box[3] = Clamp(bottom, 0, MaskHeight - 1);
}

// The mask all zero: only the box the builders drew in when the caller vouched that nothing
// else wrote it since, else whole.
static void ClearForBuild(int trusted, uint32_t handleBefore, int32_t w, int32_t h)
{
    int boxOnly = trusted && Built.Known && Built.Handle == handleBefore && Built.Handle == SelectionMaskHandle &&
                  Built.Width == w && Built.Height == h;
    Built.Known = 0;   // until the builder says where it drew
    if (!boxOnly) {
        memset(SelectionMask, 0, (size_t)w * (size_t)h);
        return;
    }
    const int32_t* b = Built.Box;
    for (int32_t y = b[1]; y <= b[3] && b[0] <= b[2]; y++)
        memset(SelectionMask + (size_t)y * (size_t)w + b[0], 0, (size_t)(b[2] - b[0] + 1));
}

uint8_t* PrepareMask(ImageRecord* image, int* imageLocked)
{
    const int trusted = TrustBuilt;
    const uint32_t handleBefore = SelectionMaskHandle;
    TrustBuilt = 0;
    *imageLocked = 0;
    if (!image) return nullptr;
    if (!image->Pixels) {
        if (ImageLock(image) != 0) {
            ShowNumberedMessage(60, 0);
            return nullptr;
        }
        *imageLocked = 1;
    }
    int32_t w = image->Width, h = image->Height;
    int ok = 1;
    if (SelectionMaskHandle && (MaskWidth != w || MaskHeight != h)) ok = RescaleSelectionMask(w, h) == 0;
    if (ok && !SelectionMaskHandle) {
        SelectionMaskHandle = MemAllocVirtual((uint32_t)((int64_t)w * h), "Mask");
        if (!SelectionMaskHandle) ShowNumberedMessage(59, 0);
        ok = SelectionMaskHandle != 0;
        MaskWidth = w, MaskHeight = h;
    }
    if (ok && !SelectionMask) {
        SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
        if (!SelectionMask) ShowNumberedMessage(60, 0);
        ok = SelectionMask != nullptr;
    }
    if (!ok) {
        if (*imageLocked) ImageUnlock(image);
        *imageLocked = 0;
        Built.Known = 0;
        return nullptr;
    }
    ClearForBuild(trusted, handleBefore, w, h);
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;   // a builder draws within its box
    AreaDrawnOn(image);
    return SelectionMask;
}

void FinishMask(ImageRecord* image, int imageLocked)
{
    if (SelectionMask) MemUnlock(SelectionMaskHandle);
    SelectionMask = nullptr;
    if (imageLocked) ImageUnlock(image);
}

namespace {

void SetOpRegionFromBox(int32_t w, int32_t h)
{
    OpRegion.Left = Clamp(SelectionBox[BOX_LEFT], 0, w - 1);
    OpRegion.Right = Clamp(SelectionBox[BOX_RIGHT], 0, w - 1);
    OpRegion.Top = Clamp(SelectionBox[BOX_TOP], 0, h - 1);
    OpRegion.Bottom = Clamp(SelectionBox[BOX_BOTTOM], 0, h - 1);
}

// The mask from the columns' runs of a hull target: each mask byte the share of its
// Scale x Scale block inside the runs, as the reduction of a drawn buffer would give it.
void HullToMask(uint8_t* mask, int32_t w, const Target& t)
{
    int32_t k = t.Scale;
    int32_t x0 = t.Left / k, y0 = t.Top / k, cols = t.Stride / k, rows = t.Rows / k;
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* out = mask + (size_t)(y0 + y) * (size_t)w + x0;
        int32_t top = y * k, bottom = top + k - 1;
        for (int32_t x = 0; x < cols; x++) {
            int32_t n = 0;
            for (int32_t c = x * k; c < x * k + k; c++) {
                int32_t from = t.Hull[2 * c] > top ? t.Hull[2 * c] : top;
                int32_t to = t.Hull[2 * c + 1] < bottom ? t.Hull[2 * c + 1] : bottom;
                n += to >= from ? to - from + 1 : 0;
            }
            if (n) out[x] = k == 1 ? 255 : (uint8_t)(n * 255 >> 4);
        }
    }
}

// The ellipse family: radii a, b and straight parts sx, sy around the centre, drawn as column
// spans. Filled, every span runs through the centre row, so a column's spans make one run:
// the runs are gathered per column and turned into mask bytes directly, supersampled or
// not, with no buffer beyond the runs. Outlines are drawn into a buffer over the shape's box.
void RoundShapeSpans(const Target& t, int64_t cx, int64_t cy, int64_t a, int64_t b, int32_t roundness)
{
    int64_t k = t.Scale;
    int32_t scx = Clamp(cx * k, INT32_MIN / 2, INT32_MAX / 2), scy = Clamp(cy * k, INT32_MIN / 2, INT32_MAX / 2);
    int32_t sa = Clamp(a * k, 0, INT32_MAX / 4), sb = Clamp(b * k, 0, INT32_MAX / 4);
    if (roundness >= 100) {
        EllipseSpans(t, scx, scy, sa, sb, 0, 0);
        return;
    }
    int32_t r = roundness < 0 ? 0 : roundness;
    int32_t sx = (int32_t)((int64_t)sa * (100 - r) / 100), sy = (int32_t)((int64_t)sb * (100 - r) / 100);
    int32_t ca = (int32_t)((int64_t)sa * r / 100), cb = (int32_t)((int64_t)sb * r / 100);
    if (ca && cb) EllipseSpans(t, scx, scy, ca, cb, sx, sy);
    int32_t from = Clamp((int64_t)scx - sx, -1, t.Width), to = Clamp((int64_t)scx + sx, -1, t.Width);
    for (int32_t x = from; x <= to; x++) Span(t, x, scy - sb, x, scy + sb);
    if (!AreaAutoFill) {
        int32_t top = Clamp((int64_t)scy - sy, -1, t.Height), bottom = Clamp((int64_t)scy + sy, -1, t.Height);
        for (int32_t y = top; y <= bottom; y++) Span(t, scx - sa + 1, y, scx + sa - 1, y);
    }
}

int BuildRoundShape(ImageRecord* image, int32_t roundness)
{
    int imageLocked = 0;
    uint8_t* mask = PrepareMask(image, &imageLocked);
    if (!mask) return 1;
    int32_t w = image->Width, h = image->Height;
    int64_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    int64_t a = std::abs((int64_t)SelectionRadii[0]), b = std::abs((int64_t)SelectionRadii[1]);
    int32_t k = AreaAntialias ? SUPERSAMPLE : 1;
    Target t = WholeTarget(mask, w, h, 1);
    if (AreaAutoFill && !SupersampleWholeImage) {
        Target hull = SampledTarget(w, h, cx - a - 2, cy - b - 2, cx + a + 2, cy + b + 2, k, 0);
        hull.Hull = (int32_t*)LabelAlloc(2 * hull.Stride, 4, "span hull");
        for (int32_t x = 0; hull.Hull && x < hull.Stride; x++) hull.Hull[2 * x] = INT32_MAX, hull.Hull[2 * x + 1] = -1;
        if (hull.Hull) {
            RoundShapeSpans(hull, cx, cy, a, b, roundness);
            HullToMask(mask, w, hull);
            LabelFree(hull.Hull);
            BuiltWithin(cx - a - 2, cy - b - 2, cx + a + 2, cy + b + 2);
            FinishMask(image, imageLocked);
            return 0;
        }
    }
    if (AreaAntialias) {
        Target s = SampledTarget(w, h, cx - a - 2, cy - b - 2, cx + a + 2, cy + b + 2, SUPERSAMPLE, 1);
        if (s.Bytes) t = s;
    }
    RoundShapeSpans(t, cx, cy, a, b, roundness);
    if (t.Scale > 1) {
        ReduceTarget(mask, w, t);
        LabelFree(t.Bytes);
    }
    BuiltWithin(cx - a - 2, cy - b - 2, cx + a + 2, cy + b + 2);
    FinishMask(image, imageLocked);
    return 0;
}

// ---- The point-list fill ----

struct Scaled {
    int64_t X, Y;
};

// The chain the point-list fill draws: the image-space list, or a caller's own chain.
const OutlinePointList* FillChain = &ImagePointList;

Scaled ScaledPoint(int32_t i, int32_t s)
{
    return {(int64_t)FillChain->X[i] * s, (int64_t)FillChain->Y[i] * s};
}

// Rows u.y .. l.y - 1 of a segment (the lower end excluded): toggled with AutoFill, else set.
void EdgeRows(const Target& t, Scaled p, Scaled q)
{
    Scaled u = p, l = q;
    if (q.Y < p.Y) u = q, l = p;
    int64_t dy = l.Y - u.Y > 1 ? l.Y - u.Y : 1;
    // Toggles only on the stored rows; a block drawn from up to 3 rows above still reaches in.
    int64_t top = AreaAutoFill ? (t.Top > 0 ? t.Top : 0) : t.Top - 3;
    int64_t last = t.Top + t.Rows - 1 < t.Height - 1 ? t.Top + t.Rows - 1 : t.Height - 1;
    int64_t from = u.Y > top ? u.Y : top, to = l.Y - 1 < last ? l.Y - 1 : last;
    for (int64_t y = from; y <= to; y++) {
        int64_t x = u.X + MulDivWide(l.X - u.X, y - u.Y, dy);
        if (AreaAutoFill) {
            if (uint8_t* px = t.At(Clamp(x, 0, t.Width - 1), (int32_t)y)) *px ^= 255;
        } else if (x >= -3 && x < t.Width) {
            t.Mark((int32_t)x, (int32_t)y);
        }
    }
}

// The first x of a..b (or b + 1 when none) at which the non-decreasing f(x) reaches v.
template <typename F>
int64_t FirstReaching(int64_t a, int64_t b, int64_t v, F f)
{
    while (a <= b) {
        int64_t m = a + (b - a) / 2;
        if (f(m) >= v)
            b = m - 1;
        else
            a = m + 1;
    }
    return a;
}

// Both ends included, by column when the segment is flatter than steep, else by row; only the
// points whose blocks reach the stored rows.
void OutlineSegment(const Target& t, Scaled p, Scaled q)
{
    int64_t top = t.Top - 3, bottom = t.Top + t.Rows - 1 < t.Height - 1 ? t.Top + t.Rows - 1 : t.Height - 1;
    int64_t dx = q.X - p.X, dy = q.Y - p.Y;
    if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)) {
        Scaled lt = p.X <= q.X ? p : q, rt = p.X <= q.X ? q : p;
        int64_t span = rt.X - lt.X > 1 ? rt.X - lt.X : 1;
        int64_t from = lt.X > -3 ? lt.X : -3, to = rt.X < t.Width - 1 ? rt.X : t.Width - 1;
        // y moves monotonically along x: the columns whose y lies in top..bottom form a run.
        int64_t sign = rt.Y >= lt.Y ? 1 : -1;
        auto y = [&](int64_t x) { return lt.Y + MulDivWide(rt.Y - lt.Y, x - lt.X, span); };
        auto rising = [&](int64_t x) { return sign * y(x); };
        int64_t a = FirstReaching(from, to, sign > 0 ? top : -bottom, rising);
        int64_t b = FirstReaching(from, to, (sign > 0 ? bottom : -top) + 1, rising) - 1;
        for (int64_t x = a; x <= b; x++) t.Mark((int32_t)x, (int32_t)y(x));
        return;
    }
    Scaled u = p, l = q;
    if (q.Y < p.Y) u = q, l = p;
    int64_t span = l.Y - u.Y > 1 ? l.Y - u.Y : 1;
    int64_t from = u.Y > top ? u.Y : top, to = l.Y < bottom ? l.Y : bottom;
    for (int64_t y = from; y <= to; y++) {
        int64_t x = u.X + MulDivWide(l.X - u.X, y - u.Y, span);
        if (x >= -3 && x < t.Width) t.Mark((int32_t)x, (int32_t)y);
    }
}

// Index of the first non-zero byte of row[from..to], or to + 1.
int32_t NextSet(const uint8_t* row, int32_t from, int32_t to)
{
    int32_t x = from;
    while (x + 8 <= to + 1) {
        uint64_t word;
        memcpy(&word, row + x, 8);
        if (word) break;
        x += 8;
    }
    while (x <= to && !row[x]) x++;
    return x;
}

// Each span from a toggled pixel to the next one, both included, becomes 255.
void ParityFill(const Target& t, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    int32_t x0 = Clamp(left, 0, t.Width - 1), x1 = Clamp(right, 0, t.Width - 1);
    int64_t first = top > t.Top ? top : t.Top, last = bottom < t.Top + t.Rows - 1 ? bottom : t.Top + t.Rows - 1;
    int32_t y0 = Clamp(first, 0, t.Height - 1), y1 = Clamp(last, 0, t.Height - 1);
    for (int32_t y = y0; y <= y1; y++) {
        uint8_t* row = t.At(x0, y);
        if (!row) continue;
        int32_t n = x1 - x0;
        for (int32_t x = NextSet(row, 0, n); x <= n;) {
            int32_t end = NextSet(row, x + 1, n);
            if (end > n) {
                memset(row + x, 255, (size_t)(n - x + 1));
                break;
            }
            memset(row + x, 255, (size_t)(end - x + 1));
            x = NextSet(row, end + 1, n);
        }
    }
}

// The edge, parity and outline passes over the target's stored rows.
void FillPasses(const Target& t, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY)
{
    const OutlinePointList& l = *FillChain;
    int32_t k = t.Scale;
    Scaled current = ScaledPoint(0, k);
    for (int32_t i = 1; i < l.Count; i++) {
        Scaled p = ScaledPoint(i, k);
        if (l.Stroke[i]) EdgeRows(t, current, p);
        current = p;
    }
    if (AreaAutoFill) ParityFill(t, minX * k, minY * k, maxX * k, maxY * k);
    current = ScaledPoint(0, k);
    for (int32_t i = 1; i < l.Count; i++) {
        Scaled p = ScaledPoint(i, k);
        if (l.Stroke[i]) OutlineSegment(t, current, p);
        current = p;
    }
}

// Supersampled a strip of four rows at a time, so no buffer larger than four rows of the
// shape's box is held. 0, or 1 when even that cannot be had.
int FillInStrips(uint8_t* mask, int32_t w, int32_t h, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY)
{
    Target t = SampledTarget(w, h, minX - 1, minY - 1, maxX + 1, maxY + 1, SUPERSAMPLE, 0);
    int32_t rows = t.Rows / SUPERSAMPLE, top = t.Top;
    t.Bytes = (uint8_t*)LabelAlloc(SUPERSAMPLE * t.Stride, 1, "large elliptical mask");
    if (!t.Bytes) return 1;
    t.Rows = SUPERSAMPLE;
    for (int32_t r = 0; r < rows; r++) {
        t.Top = top + SUPERSAMPLE * r;
        memset(t.Bytes, 0, (size_t)SUPERSAMPLE * (size_t)t.Stride);
        FillPasses(t, minX, minY, maxX, maxY);
        ReduceTarget(mask, w, t);
    }
    LabelFree(t.Bytes);
    return 0;
}

}  // namespace

// ---- Public pieces ----

void ClearMaskBuffer(uint8_t* buffer, int64_t bytes)
{
    MaskBuiltForget();
    if (buffer && bytes > 0) memset(buffer, 0, (size_t)bytes);
}

void ReduceSupersampledMask(uint8_t* mask, const uint8_t* buffer, int32_t width, int32_t height)
{
    MaskBuiltForget();
    Target t = {(uint8_t*)buffer, SUPERSAMPLE * width, SUPERSAMPLE * height, 0, 0, SUPERSAMPLE * width,
                SUPERSAMPLE * height, SUPERSAMPLE, nullptr};
    ReduceTarget(mask, width, t);
}

void DrawMaskSpan(uint8_t* buffer, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MaskBuiltForget();
    Span(WholeTarget(buffer, width, height, AreaAntialias ? SUPERSAMPLE : 1), x0, y0, x1, y1);
}

int RescaleSelectionMask(int32_t width, int32_t height)
{
    MaskBuiltForget();
    if (!SelectionMaskHandle) {
        MaskWidth = width, MaskHeight = height;
        return 0;
    }
    int locked = 0;
    const uint8_t* old = MaskBytes(&locked);
    if (!old) {
        ShowNumberedMessage(60, 0);
        return 1;
    }
    uint32_t handle = width > 0 && height > 0 ? MemAllocVirtual((uint32_t)((int64_t)width * height), "Mask") : 0;
    if (!handle) {
        MaskRelease(locked);
        ShowNumberedMessage(59, 0);
        return 1;
    }
    uint8_t* fresh = (uint8_t*)MemLock(handle);
    if (!fresh) {
        MemFreeVirtual(handle);
        MaskRelease(locked);
        ShowNumberedMessage(60, 0);
        return 1;
    }
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* src = old + (size_t)((int64_t)y * MaskHeight / height) * (size_t)MaskWidth;
        uint8_t* dst = fresh + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; x++) dst[x] = src[(int64_t)x * MaskWidth / width];
    }
    MemUnlock(SelectionMaskHandle);
    MemFreeVirtual(SelectionMaskHandle);
    MemUnlock(handle);
    SelectionMaskHandle = handle;
    SelectionMask = nullptr;
    MaskWidth = width, MaskHeight = height;
    return 0;
}

int SelectEntireImage(int32_t viewIndex)
{
    if (ImageCount <= 0) {
        ShowNumberedMessage2(105, 0, "Action Images.");
        return 1;
    }
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable[viewIndex].Image) return 1;
    MaskBuiltForget();
    ImageRecord* image = ViewTable[viewIndex].Image;
    int32_t w = image->Width, h = image->Height;
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
    SelectionBox[BOX_LEFT] = SelectionBox[BOX_TOP] = 0;
    SelectionBox[BOX_RIGHT] = w - 1, SelectionBox[BOX_BOTTOM] = h - 1;
    OpRegion = {0, 0, w - 1, h - 1};
    SelectionCentre[0] = (w - 1) / 2, SelectionCentre[1] = (h - 1) / 2;
    ProjectSelectionBox(viewIndex);
    UpdateSelectionRadii();
    SelectionFreeMaskBlock();
    SelectionMaskHandle = MemAllocVirtual((uint32_t)((int64_t)w * h), "Mask");
    if (!SelectionMaskHandle) {
        ShowNumberedMessage(59, 0);
        return 1;
    }
    MaskWidth = w, MaskHeight = h;
    AreaDrawnOn(image);
    SelectionMask = (uint8_t*)MemLock(SelectionMaskHandle);
    if (!SelectionMask) {
        ShowNumberedMessage(60, 0);
        return 1;
    }
    if (AreaAutoFill) {
        memset(SelectionMask, 255, (size_t)w * (size_t)h);
        return 0;
    }
    memset(SelectionMask, 0, (size_t)w * (size_t)h);
    for (int32_t y = 0; y < h; y++) {
        uint8_t* row = SelectionMask + (size_t)y * (size_t)w;
        if (y == 0 || y == h - 1)
            memset(row, 255, (size_t)w);
        else
            row[0] = row[w - 1] = 255;
    }
    return 0;
}

int BuildRectMask(ImageRecord* image)
{
    int imageLocked = 0;
    uint8_t* mask = PrepareMask(image, &imageLocked);
    if (!mask) return 1;
    int32_t w = image->Width, h = image->Height;
    SetOpRegionFromBox(w, h);
    const int32_t l = SelectionBox[BOX_LEFT], t = SelectionBox[BOX_TOP];
    const int32_t r = SelectionBox[BOX_RIGHT], b = SelectionBox[BOX_BOTTOM];
    Target whole = WholeTarget(mask, w, h, 1);
    int rc = 0;
    if (!AreaAutoFill) {
        for (int32_t y = t > 0 ? t : 0; y <= b && y < h; y++) whole.Set(l, y), whole.Set(r, y);
        for (int32_t x = l > 0 ? l : 0; x <= r && x < w; x++) whole.Set(x, t), whole.Set(x, b);
    } else if (l <= r && t <= b && r >= 0 && b >= 0 && l < w && t < h) {
        const OpRegionRect& o = OpRegion;
        for (int32_t y = o.Top; y <= o.Bottom; y++) {
            if (!(y & 16) && StepProgress((int32_t)((int64_t)(y - t) * 5 / (b - t > 1 ? b - t : 1)))) {
                rc = 1;
                break;
            }
            memset(mask + (size_t)y * (size_t)w + o.Left, 255, (size_t)(o.Right - o.Left + 1));
        }
    }
    BuiltWithin(l, t, r, b);
    FinishMask(image, imageLocked);
    return rc;
}

int BuildEllipseMask(ImageRecord* image)
{
    return BuildRoundShape(image, 100);
}

int BuildRoundRectMask(ImageRecord* image)
{
    return BuildRoundShape(image, RoundRectPercent > 100 ? 100 : RoundRectPercent);
}

// The part of the image that a fill of the box can write: the box grown by the supersampled
// fill's margin, clamped. False when none of it lies in the image.
static bool WrittenBox(const int64_t box[4], int32_t w, int32_t h, int32_t out[4])
{
    const int64_t l = box[0] - 2 < 0 ? 0 : box[0] - 2, t = box[1] - 2 < 0 ? 0 : box[1] - 2;
    const int64_t r = box[2] + 2 > w - 1 ? w - 1 : box[2] + 2, b = box[3] + 2 > h - 1 ? h - 1 : box[3] + 2;
    if (l > r || t > b) return false;
    out[0] = (int32_t)l, out[1] = (int32_t)t, out[2] = (int32_t)r, out[3] = (int32_t)b;
    return true;
}

// Draws the chain into the mask, cleared whole or (boxOnly) only where the fill can write; its
// bounding box in *box (left, top, right, bottom, unclamped). 1 when there is nothing to draw.
static int FillChainBoxed(ImageRecord* image, uint8_t* mask, const OutlinePointList& l, int64_t box[4],
                          bool boxOnly = false)
{
    if (!image || !mask || l.Count <= 0 || !l.X) return 1;
    int32_t w = image->Width, h = image->Height;
    int64_t minX = l.X[0], maxX = l.X[0], minY = l.Y[0], maxY = l.Y[0];
    for (int32_t i = 1; i < l.Count; i++) {
        minX = l.X[i] < minX ? l.X[i] : minX, maxX = l.X[i] > maxX ? l.X[i] : maxX;
        minY = l.Y[i] < minY ? l.Y[i] : minY, maxY = l.Y[i] > maxY ? l.Y[i] : maxY;
    }
    box[0] = minX, box[1] = minY, box[2] = maxX, box[3] = maxY;
    int32_t clear[4];
    if (!boxOnly) {
        memset(mask, 0, (size_t)w * (size_t)h);
    } else if (WrittenBox(box, w, h, clear)) {
        for (int32_t y = clear[1]; y <= clear[3]; y++)
            memset(mask + (size_t)y * (size_t)w + clear[0], 0, (size_t)(clear[2] - clear[0] + 1));
    } else {
        return 1;   // wholly outside the image: nothing to write
    }
    FillChain = &l;
    if (!(AreaAntialias && !SupersampleWholeImage && FillInStrips(mask, w, h, minX, minY, maxX, maxY) == 0)) {
        Target t = WholeTarget(mask, w, h, 1);
        if (AreaAntialias) {
            Target s = SampledTarget(w, h, minX - 1, minY - 1, maxX + 1, maxY + 1, SUPERSAMPLE, 1);
            if (s.Bytes) t = s;
        }
        FillPasses(t, minX, minY, maxX, maxY);
        if (t.Scale > 1) {
            ReduceTarget(mask, w, t);
            LabelFree(t.Bytes);
        }
    }
    FillChain = &ImagePointList;
    return 0;
}

int FillShapeIntoMask(ImageRecord* image, uint8_t* mask)
{
    MaskBuiltForget();
    int64_t box[4];
    if (FillChainBoxed(image, mask, ImagePointList, box)) return 0;
    SelectionBox[BOX_LEFT] = ClampCoordinate(box[0]), SelectionBox[BOX_TOP] = ClampCoordinate(box[1]);
    SelectionBox[BOX_RIGHT] = ClampCoordinate(box[2]), SelectionBox[BOX_BOTTOM] = ClampCoordinate(box[3]);
    SetOpRegionFromBox(image->Width, image->Height);
    return 0;
}

int FillChainIntoBox(ImageRecord* image, uint8_t* mask, const OutlinePointList* chain, int32_t written[4])
{
    MaskBuiltForget();
    int64_t box[4];
    if (!chain || FillChainBoxed(image, mask, *chain, box, true)) return 1;
    return WrittenBox(box, image->Width, image->Height, written) ? 0 : 1;
}

int BuildPolygonMask(ImageRecord* image)
{
    if (!image) return 1;
    int imageLocked = 0;
    if (!image->Pixels) {
        if (ImageLock(image) != 0) {
            ShowNumberedMessage(60, 0);
            return 1;
        }
        imageLocked = 1;
    }
    if (StepProgress(1)) {
        if (imageLocked) ImageUnlock(image);
        return 1;
    }
    int locked = 0;
    uint8_t* mask = PrepareMask(image, &locked);
    if (imageLocked && !mask) ImageUnlock(image);
    if (!mask) return 1;
    imageLocked |= locked;
    FillShapeIntoMask(image, mask);
    int rc = StepProgress(2) || StepProgress(3) ? 1 : 0;
    FinishMask(image, imageLocked);
    return rc;
}

// The box of the mask's non-zero bytes: 0, or 1 when there is none (the box (0, 0, 0, 0)).
static int MaskNonZeroBox(const uint8_t* mask, int32_t* box)
{
    int32_t left = MaskWidth, right = 0, top = MaskHeight, bottom = 0;
    for (int32_t y = 0; y < MaskHeight; y++) {
        const uint8_t* row = mask + (size_t)y * (size_t)MaskWidth;
        int32_t first = 0;
        while (first < MaskWidth && !row[first]) first++;
        if (first == MaskWidth) continue;
        int32_t last = MaskWidth - 1;
        while (!row[last]) last--;
        left = first < left ? first : left, right = last > right ? last : right;
        top = y < top ? y : top, bottom = y;
    }
    int empty = right < left;
    if (right < left) left = right = 0;
    if (bottom < top) top = bottom = 0;
    box[BOX_LEFT] = left, box[BOX_TOP] = top, box[BOX_RIGHT] = right, box[BOX_BOTTOM] = bottom;
    return empty;
}

int ComputeMaskBounds(ImageRecord*, int32_t viewIndex)
{
    if (!SelectionMaskHandle) return 0;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    MaskNonZeroBox(mask, SelectionBox);
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
    SelectionCentre[0] = (SelectionBox[BOX_LEFT] + SelectionBox[BOX_RIGHT]) / 2;
    SelectionCentre[1] = (SelectionBox[BOX_TOP] + SelectionBox[BOX_BOTTOM]) / 2;
    UpdateSelectionRadii();
    if (viewIndex >= 0) ProjectSelectionBox(viewIndex);
    return 0;
}

int MeasureMaskReach(void)
{
    for (int i = 0; i < 4; i++) MaskReach[i] = 0;
    if (!SelectionMaskHandle) return 0;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    int32_t bounds[4];
    int empty = MaskNonZeroBox(mask, bounds);
    MaskRelease(locked);
    if (empty) return 0;
    // Against the box in order, whichever corner it was given by.
    const int32_t* b = SelectionBox;
    int64_t left = b[BOX_LEFT] < b[BOX_RIGHT] ? b[BOX_LEFT] : b[BOX_RIGHT];
    int64_t right = b[BOX_LEFT] < b[BOX_RIGHT] ? b[BOX_RIGHT] : b[BOX_LEFT];
    int64_t top = b[BOX_TOP] < b[BOX_BOTTOM] ? b[BOX_TOP] : b[BOX_BOTTOM];
    int64_t bottom = b[BOX_TOP] < b[BOX_BOTTOM] ? b[BOX_BOTTOM] : b[BOX_TOP];
    const int64_t past[4] = {left - bounds[BOX_LEFT], top - bounds[BOX_TOP], bounds[BOX_RIGHT] - right,
                             bounds[BOX_BOTTOM] - bottom};
    for (int i = 0; i < 4; i++) MaskReach[i] = (int32_t)(past[i] < 0 ? 0 : past[i] > INT32_MAX ? INT32_MAX : past[i]);
    return 0;
}
