// The glyph helpers of the Font area mode: quadratic outline pieces flattened into points
// with integer forward differences, and integer polygons filled into a 1-bit bitmap by the
// even-odd rule with their edges stroked on top, so boundary pixels are always set.
#include <cstring>

#include "areas/pointlists.h"
#include "core/memory.h"
#include "core/numeric.h"

int32_t FixedToLong(FixedPoint value)
{
    return value;
}

FixedPoint LongToFixed(int32_t value)
{
    return value;
}

// ---- Quadratic flattening (coordinates in 1/64 pixel below the top level) ----

static int32_t FlattenLevel(int32_t* out, const int64_t q[6], int32_t level)
{
    // Writes the points at 1/n, 2/n ... n/n of the curve: the start point is left out and the last
    // one is the segment's end, so joined segments don't double a point.
    int32_t n = 1 << level;
    if (level > 5) {
        // Above level 5 the curve is split at its midpoint into two quadratics, each flattened one
        // level lower; the second half writes behind the n / 2 points of the first.
        int64_t mx = (q[0] + 2 * q[2] + q[4] + 2) >> 2, my = (q[1] + 2 * q[3] + q[5] + 2) >> 2;
        const int64_t first[6] = {q[0], q[1], (q[0] + q[2] + 1) >> 1, (q[1] + q[3] + 1) >> 1, mx, my};
        const int64_t second[6] = {mx, my, (q[2] + q[4] + 1) >> 1, (q[3] + q[5] + 1) >> 1, q[4], q[5]};
        FlattenLevel(out, first, level - 1);
        FlattenLevel(out + 2 * (n / 2), second, level - 1);
        return n;
    }
    int32_t s = 2 * level;
    int64_t half = (int64_t)1 << (s - 1);
    for (int axis = 0; axis < 2; axis++) {
        int64_t a = q[axis], b = q[2 + axis], c = q[4 + axis];
        int64_t dd = a - 2 * b + c;
        // Position and differences are scaled by n squared, which is 2^s, so they stay whole
        // numbers and no error builds up over the steps. With level 1 and a, b, c = 0, 64, 128, s
        // is 2, d is 256 and d2 is 0; v runs 256, 512 and the points come out as 1 and 2.
        int64_t v = a * ((int64_t)1 << s), d = dd - (a - b) * ((int64_t)1 << (level + 1)), d2 = 2 * dd;
        for (int32_t k = 0; k < n; k++) {
            v += d;
            out[2 * k + axis] = (int32_t)((((v + half) >> s) + 3) >> 6);
            d += d2;
        }
    }
    return n;
}

static int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

int32_t FlattenQuadratic(int32_t* out, const QuadSegment* segment, int32_t level, int32_t count)
{
    const FixedPoint raw[6] = {segment->Ax, segment->Ay, segment->Bx, segment->By, segment->Cx, segment->Cy};
    int64_t q[6];
    if (level >= 0) {
        for (int i = 0; i < 6; i++) q[i] = raw[i];
        return count + FlattenLevel(out, q, level);
    }
    // 16.16 becomes 1/64 pixel: 1.0 is 65536, and 65536 >> 10 is 64.
    for (int i = 0; i < 6; i++) q[i] = raw[i] >> 10;
    int64_t ddx = Abs64(q[0] - 2 * q[2] + q[4]), ddy = Abs64(q[1] - 2 * q[3] + q[5]);
    // The second difference measures how far the curve bends away from a straight line, and each
    // further level quarters it. d = 1000 goes to 250, then 62, which ends the loop at level 3
    // with 8 points; a straight segment still gets 2.
    int64_t d = 2 * (ddx > ddy ? ddx : ddy) + (ddx < ddy ? ddx : ddy);
    int32_t l = 1;
    while (d > 128 && l < 8) l++, d >>= 2;
    // Past 257 points in total nothing is written and the count comes back unchanged. From a count
    // of 0 even level 8, with its 256 points, fits.
    if (count + (1 << l) > 257) return count;
    return count + FlattenLevel(out, q, l);
}

// ---- The 1-bit polygon rasteriser ----

namespace {

// The highest bit of a byte is its leftmost pixel: x = 10 is mask 0x20 in byte 1 of the row. The
// accessors check no bounds, so x and y must be inside before the call.
struct Bitmap {
    uint8_t* Bits;
    const int32_t* Rows;   // "polo": byte offset of each row
    int32_t Width, RowCount;
    void Flip(int32_t x, int32_t y) { Bits[Rows[y] + (x >> 3)] ^= (uint8_t)(0x80 >> (x & 7)); }
    void Set(int32_t x, int32_t y) { Bits[Rows[y] + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7)); }
    int Get(int32_t x, int32_t y) const { return (Bits[Rows[y] + (x >> 3)] >> (7 - (x & 7))) & 1; }
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Keeps the division defined for an edge of zero length; its numerator is 0 too, so the single
// point is still stroked.
int64_t NonZero(int64_t v)
{
    return v ? v : 1;
}

// Each row y0 <= y < y1 of the edge flips the pixel where it crosses; horizontal edges none.
void ToggleEdgeCrossings(Bitmap& b, PolyPoint p0, PolyPoint p1)
{
    if (p1.Y < p0.Y) {
        PolyPoint t = p0;
        p0 = p1, p1 = t;
    }
    // Leaving out the end row makes a vertex between two descending edges flip its row once; twice
    // would cancel the crossing.
    for (int32_t y = p0.Y < 0 ? 0 : p0.Y; y < p1.Y && y < b.RowCount; y++) {
        int64_t x = p0.X + MulDivWide((int64_t)y - p0.Y, (int64_t)p1.X - p0.X, (int64_t)p1.Y - p0.Y);
        // A crossing beyond a side is moved to the border column instead of dropped, which keeps
        // the row's parity complete.
        b.Flip(Clamp((int32_t)(x < INT32_MIN ? INT32_MIN : x > INT32_MAX ? INT32_MAX : x), 0, b.Width - 1), y);
    }
}

void StrokeEdgeBits(Bitmap& b, PolyPoint p0, PolyPoint p1)
{
    int64_t dx = (int64_t)p1.X - p0.X, dy = (int64_t)p1.Y - p0.Y;
    // Walks the longer axis, one pixel per row or per column, so the stroke has no gaps.
    if ((dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx)) {
        if (p1.Y < p0.Y) {
            PolyPoint t = p0;
            p0 = p1, p1 = t;
        }
        int32_t y1 = Clamp(p1.Y, 0, b.RowCount - 1);
        for (int32_t y = Clamp(p0.Y, 0, b.RowCount - 1); y <= y1; y++) {
            int64_t x = p0.X + MulDivWide((int64_t)y - p0.Y, (int64_t)p1.X - p0.X, NonZero((int64_t)p1.Y - p0.Y));
            if (x >= 0 && x < b.Width) b.Set((int32_t)x, y);
        }
    } else {
        if (p1.X < p0.X) {
            PolyPoint t = p0;
            p0 = p1, p1 = t;
        }
        int32_t x1 = Clamp(p1.X, 0, b.Width - 1);
        for (int32_t x = Clamp(p0.X, 0, b.Width - 1); x <= x1; x++) {
            int64_t y = p0.Y + MulDivWide((int64_t)x - p0.X, (int64_t)p1.Y - p0.Y, NonZero((int64_t)p1.X - p0.X));
            if (y >= 0 && y < b.RowCount) b.Set(x, (int32_t)y);
        }
    }
}

// A set bit is a crossing here and switches the state; the crossing pixels stay set. 0100100
// becomes 0111100, while an unpaired crossing would fill to the right border.
void ParityFill(Bitmap& b)
{
    for (int32_t y = 0; y < b.RowCount; y++) {
        int inside = 0;
        for (int32_t x = 0; x < b.Width; x++) {
            if (b.Get(x, y))
                inside = !inside;
            else if (inside)
                b.Set(x, y);
        }
    }
}

}  // namespace

int RasterisePolygons(uint8_t* bitmap, const PolyPoint* points, const int32_t* counts, int32_t contourCount,
                      int32_t width, int32_t rows, int32_t rowBytes, int32_t xOffset, int32_t yOffset)
{
    // At least one row is cleared even when rows is 0 or less, so the bitmap must hold rowBytes
    // bytes in that case too.
    int32_t r = rows > 1 ? rows : 1;
    if (rowBytes < 0) rowBytes = 0;
    memset(bitmap, 0, (size_t)r * (size_t)rowBytes);
    int32_t* table = (int32_t*)MemAlloc((uint32_t)r * 4, "polo");
    if (!table) return 1;
    for (int32_t k = 0; k < r; k++) table[k] = k * rowBytes;
    if (width > rowBytes * 8) width = rowBytes * 8;
    Bitmap b = {bitmap, table, width, rows > 0 && width > 0 ? rows : 0};
    int32_t base = 0;
    for (int32_t c = 0; c < contourCount; c++) {
        for (int32_t k = 0; k < counts[c]; k++) {
            PolyPoint p = points[base + k];
            AddWindowPoint(p.X + xOffset, p.Y + yOffset, k ? FLAG_DRAWN : 0);
            // The first vertex is paired with itself and flips nothing. No edge is added from the
            // last vertex back to the first, so a contour has to repeat its first point at the
            // end.
            if (b.RowCount) ToggleEdgeCrossings(b, k ? points[base + k - 1] : p, p);
        }
        base += counts[c] > 0 ? counts[c] : 0;
    }
    if (b.RowCount) {
        // The fill must come before the strokes: it would read their bits as crossings.
        ParityFill(b);
        base = 0;
        for (int32_t c = 0; c < contourCount; c++) {
            for (int32_t k = 1; k < counts[c]; k++) StrokeEdgeBits(b, points[base + k - 1], points[base + k]);
            base += counts[c] > 0 ? counts[c] : 0;
        }
    }
    MemFree(table);
    return 0;
}
