// The Font area mode's mask: the text's glyphs asked of the font engine as native outlines,
// decoded into integer polygons, rasterised per glyph into 1-bit bitmaps and set into the
// mask (four times larger and reduced when antialiased).
#include "areas/fontarea.h"

#include <cmath>
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/outline.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "areas/tracker.h"
#include "areas/areasettings.h"
#include "services/settings.h"

#if defined(_WIN32)
// Text becomes mask pixels or a screen preview here, with the engine and painting host reached
// through replaceable function tables. A build runs from BuildFontMask through DrawTextGlyphs,
// which asks each glyph's size, fetches its outline, turns it into a bitmap in the same buffer and
// sets the bits at a moving pen. The preview, DrawFontOutline, walks the same engine with view
// scaling added and leaves six handle points in FontFrame. Both keep the engine open only while
// glyphs are asked. The preview also remembers its last rectangle and window, so the next drawing
// can erase them first.
const FontEngine* AreaFontEngine = &GdiFontEngine;
const FontOutlineHost* FontOutlineCalls = &GdiOutlineHost;
#else
const FontEngine* AreaFontEngine = nullptr;
const FontOutlineHost* FontOutlineCalls = nullptr;
#endif

// Left, top, right, bottom as FontHandleRect fills them. The box belongs to FontHandleWindow:
// EraseHandles passes the two together, so both describe the previous drawing until it has been
// erased.
int32_t FontHandleBox[4];
HostWindow FontHandleWindow;
static int FontOutlineStarted;   // the first drawing after start-up resets the transform

enum {
    GLYPH_BUFFER_CAP = 1 << 28   // a glyph's outline or bitmap beyond this is refused
};

// The pen is held within the limit after each glyph, so a long text with large increments cannot
// push the running sum out of the 64-bit range.
static int64_t ClampPen(int64_t v)
{
    const int64_t limit = COORD_LIMIT;
    return v < -limit ? -limit : v > limit ? limit : v;
}

AreaFontChoice CurrentAreaFont(void)
{
    AreaFontChoice font;
    // Zeroing first matters for Face: the copy below stops one byte short, so the last byte
    // remains the terminator even when the setting fills its whole array.
    memset(&font, 0, sizeof font);
    font.Height = AreaFontHeight;
    font.Weight = AreaFontWeight;
    font.Italic = AreaFontItalic;
    memcpy(font.Face, AreaFontFace, sizeof font.Face - 1);
    return font;
}

// ---- 16.16 fixed point ----

FixedPoint DoubleToFixed(double value)
{
    // Floor, not truncation, keeps the fraction non-negative as the format needs: -1.5 gives whole
    // -2 and fraction 0x8000, packed as 0xFFFE8000. The first range test is written negated so
    // that NaN also fails it and ends at INT32_MIN.
    double whole = std::floor(value);
    // The whole part is 16 bits: held there rather than wrapped.
    if (!(whole >= -32768.0)) return (FixedPoint)INT32_MIN;
    if (whole > 32767.0) return (FixedPoint)INT32_MAX;
    uint32_t fraction = (uint32_t)((value - whole) * 65536.0);
    if (fraction > 0xFFFF) fraction = 0xFFFF;
    return (FixedPoint)(((uint32_t)(int32_t)whole << 16) | fraction);
}

// Halves round upward for either sign, because the shift floors and the low 16 bits are always a
// positive fraction: 2.5 gives 3, and -1.5 (0xFFFE8000) gives -2 + 1 = -1.
int32_t FixedToIntRound(FixedPoint value)
{
    return (value >> 16) + ((value & 0xFFFF) >= 0x8000 ? 1 : 0);
}

// The sum is taken in 64 bits, since two large coordinates of the same sign would overflow 32.
FixedPoint FixedMidpoint(FixedPoint a, FixedPoint b)
{
    return (FixedPoint)(((int64_t)a + b) / 2);
}

GlyphMatrix FontGlyphMatrix(double scaleX, double scaleY, double rotation, double shear, double real[4])
{
    // Dividing by the negative constant turns degrees into radians and reverses the direction of
    // rotation. The shear enters only the second row, so it slants the glyph's vertical axis and
    // leaves the baseline direction to the rotation alone. With scales 1 and no rotation or shear
    // the result is 1, 0, 0, 1.
    double theta = rotation / -57.29577951, c = std::cos(theta), s = std::sin(theta);
    double m[4] = {scaleX * c, scaleX * s, scaleY * (shear * c - s), scaleY * (c + shear * s)};
    if (real) memcpy(real, m, sizeof m);
    return GlyphMatrix{DoubleToFixed(m[0]), DoubleToFixed(m[1]), DoubleToFixed(m[2]), DoubleToFixed(m[3])};
}

// ---- Decoding ----

namespace {

// Assembled byte by byte, low byte first, so the records need no alignment and the result does not
// depend on the machine's byte order.
uint32_t ReadU32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// Appends decoded points to Out and replaces its table when full. Overflow is sticky and stands
// for a failed allocation as well as for the point limit; the decoding loops stop on it and
// DecodeGlyphOutline then discards the whole glyph.
struct Decoder {
    GlyphPolygons* Out;
    int32_t Capacity;   // points the table holds; it doubles up to the limit
    int Overflow;
    void Append(int32_t x, int32_t y)
    {
        if (Out->PointCount >= Capacity && !Grow()) {
            Overflow = 1;
            return;
        }
        Out->Points[Out->PointCount++] = PolyPoint{x, y};
    }
    // The old table stays in place until the new one is allocated and filled, so a failure leaves
    // Out valid for GlyphPolygonsFree. Out->Points may move here, so no pointer into it may be
    // held across Append.
    bool Grow(void)
    {
        if (Capacity >= GLYPH_POINT_LIMIT) return false;
        int32_t more = Capacity * 2 < GLYPH_POINT_LIMIT ? Capacity * 2 : GLYPH_POINT_LIMIT;
        PolyPoint* grown = (PolyPoint*)MemAlloc((uint32_t)((size_t)more * sizeof(PolyPoint)), "glyph points");
        if (!grown) return false;
        memcpy(grown, Out->Points, (size_t)Out->PointCount * sizeof(PolyPoint));
        MemFree(Out->Points);
        Out->Points = grown, Capacity = more;
        return true;
    }
};

// One quadratic-spline curve from a: control points with implied on-curve midpoints, the
// last point on the curve.
void DecodeQSpline(Decoder& d, const uint8_t* p, uint32_t count, FixedPoint a[2])
{
    int32_t flat[2 * 257];
    uint32_t i = 0;
    while (i + 1 < count && !d.Overflow) {
        FixedPoint b[2] = {(FixedPoint)ReadU32(p + 8 * i), (FixedPoint)ReadU32(p + 8 * i + 4)};
        FixedPoint n[2] = {(FixedPoint)ReadU32(p + 8 * i + 8), (FixedPoint)ReadU32(p + 8 * i + 12)};
        FixedPoint c[2];
        // On the last pair the second point is a real end point, so both are consumed. Otherwise
        // only the control point is, because n serves again as the next piece's control.
        if (i + 1 == count - 1) {
            c[0] = n[0], c[1] = n[1];
            i += 2;
        } else {
            c[0] = FixedMidpoint(b[0], n[0]), c[1] = FixedMidpoint(b[1], n[1]);
            i += 1;
        }
        QuadSegment q = {a[0], a[1], b[0], b[1], c[0], c[1]};
        int32_t k = FlattenQuadratic(flat, &q, -1, 0);
        for (int32_t j = 0; j < k; j++) d.Append(flat[2 * j], flat[2 * j + 1]);
        a[0] = c[0], a[1] = c[1];
    }
    // Reached with a point left only when count is 1, as the final pair above moves i past the
    // end; after an overflow the extra Append is harmless because the glyph is dropped anyway.
    if (i < count) {   // a lone point ends the curve as a line
        a[0] = (FixedPoint)ReadU32(p + 8 * i), a[1] = (FixedPoint)ReadU32(p + 8 * i + 4);
        d.Append(FixedToIntRound(a[0]), FixedToIntRound(a[1]));
    }
}

// The curves of one contour record; 0, or 1 when a curve runs past the record.
int DecodeContour(Decoder& d, const uint8_t* record, uint32_t bytes)
{
    FixedPoint start[2] = {(FixedPoint)ReadU32(record + 8), (FixedPoint)ReadU32(record + 12)};
    FixedPoint a[2] = {start[0], start[1]};
    // Index of this contour's first point in the shared table, kept as an index because the table
    // can move while it grows.
    int32_t first = d.Out->PointCount;
    uint32_t pos = GLYPH_CONTOUR_HEADER;
    while (pos + GLYPH_CURVE_HEADER <= bytes && !d.Overflow) {
        uint16_t type = ReadU16(record + pos), count = ReadU16(record + pos + 2);
        pos += GLYPH_CURVE_HEADER;
        // The loop condition guarantees pos <= bytes, so the subtraction cannot wrap. The check
        // must precede the reads below, as count comes straight from the record.
        if ((uint64_t)count * GLYPH_POINT_BYTES > bytes - pos) return 1;
        const uint8_t* p = record + pos;
        if (type == GLYPH_CURVE_QSPLINE) {
            DecodeQSpline(d, p, count, a);
        } else if (count > 0) {
            for (uint32_t i = 0; i < count; i++) {
                // Other curve kinds than lines are passed over; the pen still ends at their end.
                a[0] = (FixedPoint)ReadU32(p + 8 * i), a[1] = (FixedPoint)ReadU32(p + 8 * i + 4);
                if (type == GLYPH_CURVE_LINE) d.Append(FixedToIntRound(a[0]), FixedToIntRound(a[1]));
            }
        }
        pos += (uint32_t)count * GLYPH_POINT_BYTES;
    }
    d.Append(start[0] >> 16, start[1] >> 16);
    // Repeats the contour's first stored point so the polygon ends where it began. The coordinates
    // are passed by value, so they survive the table being replaced inside Append. A contour
    // without curves has just the start point, stored twice.
    if (!d.Overflow) d.Append(d.Out->Points[first].X, d.Out->Points[first].Y);
    return 0;
}

}  // namespace

// Zeroing the structure makes a second call harmless and lets a failed decode hand back an empty
// result.
void GlyphPolygonsFree(GlyphPolygons* polygons)
{
    if (polygons->Points) MemFree(polygons->Points);
    if (polygons->Counts) MemFree(polygons->Counts);
    memset(polygons, 0, sizeof *polygons);
}

// Walks the contour records and gathers their points in one table, with Counts telling how many
// belong to each contour. On failure out is left empty and owns nothing; on success the caller
// owns both tables. A null buffer succeeds with no contours.
int DecodeGlyphOutline(const uint8_t* buffer, uint32_t size, GlyphPolygons* out)
{
    memset(out, 0, sizeof *out);
    // Every contour record takes 16 bytes at least; points start at a few per record byte.
    const int32_t contours = size / GLYPH_CONTOUR_HEADER < GLYPH_CONTOUR_LIMIT ? (int32_t)(size / GLYPH_CONTOUR_HEADER) + 1
                                                                             : GLYPH_CONTOUR_LIMIT;
    // The 64 added here keep the starting capacity above zero, which Grow's doubling depends on.
    // An outline of 400 bytes starts with room for 264 points.
    const int32_t points = size / 2 + 64 < GLYPH_POINT_LIMIT ? (int32_t)(size / 2) + 64 : GLYPH_POINT_LIMIT;
    out->Points = (PolyPoint*)MemAlloc((uint32_t)((size_t)points * sizeof(PolyPoint)), "glyph points");
    out->Counts = (int32_t*)MemAlloc((uint32_t)((size_t)contours * sizeof(int32_t)), "glyph points");
    if (!out->Points || !out->Counts) {
        GlyphPolygonsFree(out);
        return 1;
    }
    Decoder d = {out, points, 0};
    uint32_t offset = 0;
    int rc = 0;
    // The offset never passes size, because each record is checked against the remaining bytes
    // before it is added; the unsigned difference therefore stays true. Fewer than 16 trailing
    // bytes are ignored.
    while (!rc && buffer && size - offset >= GLYPH_CONTOUR_HEADER) {
        const uint8_t* record = buffer + offset;
        uint32_t bytes = ReadU32(record), type = ReadU32(record + 4);
        if (bytes < GLYPH_CONTOUR_HEADER || bytes > size - offset) {
            rc = 1;
            break;
        }
        // Advanced before the type test, so that a record of another type is stepped over instead
        // of being read again forever.
        offset += bytes;
        if (type != GLYPH_CONTOUR_TYPE) continue;
        if (out->ContourCount >= contours) {
            rc = 1;
            break;
        }
        int32_t before = out->PointCount;
        rc = DecodeContour(d, record, bytes) || d.Overflow;
        out->Counts[out->ContourCount++] = out->PointCount - before;
    }
    if (rc) GlyphPolygonsFree(out);
    return rc;
}

// The buffer serves twice: the outline is first decoded into separate tables, after which its
// bytes can be overwritten by the bitmap. It must be at least as large as GlyphBufferBytes
// reports. If decoding fails, the bitmap area is zeroed so no outline bytes remain to be taken for
// pixels.
int GlyphOutlineToBitmap(uint8_t* buffer, uint32_t size, int32_t width, int32_t rows, int32_t rowBytes,
                         int32_t originX, int32_t originY, int32_t xOffset, int32_t yOffset)
{
    GlyphPolygons g;
    if (DecodeGlyphOutline(buffer, size, &g) != 0) {
        memset(buffer, 0, (size_t)(rows > 1 ? rows : 1) * (size_t)(rowBytes > 0 ? rowBytes : 0));
        return 1;
    }
    for (int32_t k = 0; k < g.PointCount; k++) {
        PolyPoint& p = g.Points[k];
        p.X = (int32_t)((int64_t)p.X - originX);
        // Flips from y up to rows counted downward from the top of the black box. With originY 10,
        // a point at y 9 lands in row 0 and one at y 0 in row 9.
        p.Y = (int32_t)((int64_t)originY - p.Y - 1);
    }
    int rc = RasterisePolygons(buffer, g.Points, g.Counts, g.ContourCount, width, rows, rowBytes, xOffset, yOffset);
    GlyphPolygonsFree(&g);
    return rc;
}

// Rows are padded to whole 32-bit words, so a width of 32 takes 4 bytes and 33 takes 8. The larger
// of outline and bitmap is enough, as they occupy the buffer in turn: a 500-byte outline with a 33
// by 20 box needs max(500, 160) + 272 = 772 bytes. Negative sizes count as zero, and one row is
// the minimum.
uint64_t GlyphBufferBytes(uint32_t outlineSize, int32_t width, int32_t rows, int32_t* rowBytes)
{
    int64_t w = width > 0 ? width : 0, r = rows > 0 ? rows : 0;
    int64_t rb = 4 * ((w + 31) / 32);
    *rowBytes = rb > INT32_MAX ? INT32_MAX : (int32_t)rb;
    uint64_t bitmap = (uint64_t)rb * (uint64_t)(r > 1 ? r : 1);
    return (bitmap > outlineSize ? bitmap : outlineSize) + GLYPH_BUFFER_SLACK;
}

// ---- The mask ----

namespace {

struct TextTarget {
    uint8_t* Bytes;
    int32_t Width, Height;   // of the build: the image's, times 4 when supersampled
};

// The set bits of a glyph bitmap whose top-left stands at (gx, gy) of the target.
void SetGlyphBits(const TextTarget& t, const uint8_t* bits, int32_t width, int32_t rows, int32_t rowBytes,
                  int64_t gx, int64_t gy)
{
    // The ranges are clipped to the target in glyph coordinates, so a glyph wholly outside gives
    // an empty loop. A glyph at gx -3 starts with its column 3. Clear bits write nothing, which
    // lets overlapping glyphs add up.
    int64_t i0 = gx < 0 ? -gx : 0, i1 = (int64_t)t.Width - gx < width ? (int64_t)t.Width - gx : width;
    int64_t j0 = gy < 0 ? -gy : 0, j1 = (int64_t)t.Height - gy < rows ? (int64_t)t.Height - gy : rows;
    for (int64_t j = j0; j < j1; j++) {
        // Bits run from the high end of each byte: column 10 is tested in byte 1 with mask 0x20.
        const uint8_t* row = bits + j * rowBytes;
        uint8_t* out = t.Bytes + (size_t)(gy + j) * (size_t)t.Width + (size_t)gx;
        for (int64_t i = i0; i < i1; i++)
            if (row[i >> 3] & (0x80 >> (i & 7))) out[i] = 255;
    }
}

// Draws every glyph of the text into the target with the pen from (x, y). 0, or 1 when a
// glyph buffer cannot be allocated.
int DrawTextGlyphs(const TextTarget& t, const char* text, int64_t x, int64_t y, const GlyphMatrix& matrix)
{
    for (const char* c = text; *c; c++) {
        GlyphMetrics m;
        memset(&m, 0, sizeof m);
        // The first call, without a buffer, gets only the size and metrics needed to allocate. The
        // cast keeps character codes above 127 from becoming negative.
        uint32_t size = AreaFontEngine->Glyph((uint8_t)*c, &matrix, &m, nullptr, 0);
        // A failed glyph is skipped without moving the pen, since its metrics cannot be relied on.
        // A glyph of size 0, such as a blank, still advances it below.
        if (size == UINT32_MAX) continue;
        if (size > 0 && size <= GLYPH_BUFFER_CAP) {
            int32_t rowBytes = 0;
            uint64_t bytes = GlyphBufferBytes(size, m.BlackBoxX, m.BlackBoxY, &rowBytes);
            if (bytes > GLYPH_BUFFER_CAP) return 1;
            uint8_t* buffer = (uint8_t*)MemAlloc((uint32_t)bytes, "font");
            if (!buffer) return 1;
            // The outline is used only if the second call returns the size promised by the first;
            // otherwise the glyph is left out but the text goes on.
            if (AreaFontEngine->Glyph((uint8_t)*c, &matrix, &m, buffer, size) == size) {
                // The black box's top-left in the target. OriginY counts upward from the baseline
                // while rows count downward, so a pen at y 100 with OriginY 12 puts the top row at
                // 88.
                int64_t gx = x + m.OriginX, gy = y - m.OriginY;
                if (GlyphOutlineToBitmap(buffer, size, m.BlackBoxX, m.BlackBoxY, rowBytes, m.OriginX, m.OriginY,
                                         (int32_t)gx, (int32_t)gy) == 0)
                    SetGlyphBits(t, buffer, m.BlackBoxX, m.BlackBoxY, rowBytes, gx, gy);
            }
            MemFree(buffer);
        }
        x = ClampPen(x + m.CellIncX), y = ClampPen(y + m.CellIncY);
    }
    return 0;
}

}  // namespace

// After PrepareMask succeeds, each way out must pass through FinishMask with the same lock flag.
// The engine is closed only if Open succeeded, and the bounds are computed only for a completed
// text.
int BuildFontMask(ImageRecord* image, int32_t x, int32_t y, const char* text)
{
    if (!image || !text || !*text || !AreaFontEngine) return 1;
    int imageLocked = 0;
    uint8_t* mask = PrepareMask(image, &imageLocked);
    if (!mask) return 1;
    int32_t w = image->Width, h = image->Height, s = AreaAntialias ? SUPERSAMPLE : 1;
    TextTarget target = {mask, w * s, h * s};
    uint8_t* local = nullptr;
    if (s > 1) {
        // Four times the width by four times the height, one byte per pixel. The product is formed
        // in 64 bits and refused when it does not fit the allocator's 32-bit size: 1000 by 1000
        // pixels need 16,000,000 bytes.
        uint64_t bytes = (uint64_t)16 * (uint64_t)w * (uint64_t)h;
        local = bytes <= UINT32_MAX ? (uint8_t*)MemAlloc((uint32_t)bytes, "local font mask") : nullptr;
        if (!local) {
            ShowNumberedMessage(60, 0);
            FinishMask(image, imageLocked);
            return 1;
        }
        ClearMaskBuffer(local, (int64_t)bytes);
        target.Bytes = local;
    }
    // Emptied before the glyphs are drawn, because rasterising each one adds its vertices to the
    // window point list and those of an earlier shape would otherwise stay in front.
    ShapePoints.Count = 0;
    AreaFontChoice font = CurrentAreaFont();
    int rc = AreaFontEngine->Open(&font);
    if (rc == 0) {
        // Scales and pen position are multiplied by the same factor, so the enlarged text falls
        // back into place when reduced.
        GlyphMatrix matrix = FontGlyphMatrix((double)FontW * s, (double)FontH * s, FontRot, FontShear, nullptr);
        rc = DrawTextGlyphs(target, text, (int64_t)x * s, (int64_t)y * s, matrix);
        AreaFontEngine->Close();
    }
    if (local) {
        // The enlarged mask is reduced only after all glyphs succeeded, so a partly drawn text is
        // not carried into the image's mask.
        if (rc == 0) ReduceSupersampledMask(mask, local, w, h);
        MemFree(local);
    }
    FinishMask(image, imageLocked);
    if (rc != 0) return 1;
    ComputeMaskBounds(image, -1);
    return 0;
}

// The union of small boxes around the six handles, worked in 64 bits so the margins cannot
// overflow before clamping. The first handle gets 2 pixels sideways, the others 3. With S at (100,
// 50) and the others at (200, 50) the result is 98, 47, 203, 53.
void FontHandleRect(const int32_t handles[6][2], int32_t rect[4])
{
    int64_t left = (int64_t)handles[0][0] - 2, right = (int64_t)handles[0][0] + 2;
    int64_t top = (int64_t)handles[0][1] - 3, bottom = (int64_t)handles[0][1] + 3;
    for (int k = 1; k < 6; k++) {
        int64_t hx = handles[k][0], hy = handles[k][1];
        left = hx - 3 < left ? hx - 3 : left, right = hx + 3 > right ? hx + 3 : right;
        top = hy - 3 < top ? hy - 3 : top, bottom = hy + 3 > bottom ? hy + 3 : bottom;
    }
    rect[0] = ClampCoordinate(left), rect[1] = ClampCoordinate(top);
    rect[2] = ClampCoordinate(right), rect[3] = ClampCoordinate(bottom);
}

// ---- The on-screen outline ----

void FontOutlineReset(void)
{
    memset(FontHandleBox, 0, sizeof FontHandleBox);
    FontHandleWindow = nullptr;
    FontOutlineStarted = 0;
}

void FontOutlineHandles(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t capHeight, const double real[4],
                        int32_t armExtra)
{
    int64_t dx = (int64_t)ex - sx, dy = (int64_t)ey - sy;
    // Rounded baseline length; nz replaces a zero length so that the division for the last handle
    // stays defined when start and end coincide.
    int64_t l = (int64_t)(std::sqrt((double)dx * dx + (double)dy * dy) + 0.5), nz = l ? l : 1;
    // Steps from S along the transformed vertical axis by the cap height, negated in y because the
    // screen grows downward. For S (100, 200), E (160, 200), cap height 20, no rotation and
    // armExtra 30: T is (100, 180), U (160, 180), H (100, 170), and R is 100 + 60 * 90 / 60 = 190
    // at y 200.
    int64_t tx = sx + (int64_t)(capHeight * real[2]), ty = sy + (int64_t)(-capHeight * real[3]);
    int64_t points[6][2] = {
        {sx, sy},
        {ex, ey},
        {tx, ty},
        {tx + dx, ty + dy},
        {tx + (tx - sx) / 2, ty + (ty - sy) / 2},
        {sx + dx * (l + armExtra) / nz, sy + dy * (l + armExtra) / nz},
    };
    for (int k = 0; k < 6; k++) FontFrame[k][0] = ClampCoordinate(points[k][0]), FontFrame[k][1] = ClampCoordinate(points[k][1]);
}

namespace {

enum { HS = 0, HE = 1, HT = 2, HU = 3, HH = 4, HR = 5 };   // FontFrame's order of the handles

void Line(void* c, int a, int b, int solid)
{
    int32_t d = solid ? 1 : 0;
    FontOutlineCalls->Line(c, FontFrame[a][0] - d, FontFrame[a][1] - d, FontFrame[b][0] - d, FontFrame[b][1] - d, solid);
}

// Extends 3 pixels right and down from the handle point, which is just within the margin
// FontHandleRect allows. A larger square would need a larger margin there, or erasing would leave
// traces.
void HandleSquare(void* c, int p)
{
    int32_t x = FontFrame[p][0], y = FontFrame[p][1];
    const int32_t path[5][2] = {{x, y}, {x + 3, y}, {x + 3, y + 3}, {x, y + 3}, {x + 1, y}};
    for (int k = 0; k < 4; k++) FontOutlineCalls->Line(c, path[k][0], path[k][1], path[k + 1][0], path[k + 1][1], 0);
}

// The dotted lines and squares come first, and the solid lines, shifted by a pixel, are drawn over
// them. Only the height and rotation handles get squares.
void OutlineFrame(void* c)
{
    Line(c, HS, HR, 0);
    HandleSquare(c, HR);
    Line(c, HS, HH, 0);
    HandleSquare(c, HH);
    Line(c, HT, HU, 0);
    Line(c, HU, HE, 0);
    Line(c, HH, HS, 1);
    Line(c, HS, HR, 1);
    Line(c, HT, HU, 1);
    Line(c, HU, HE, 1);
}

// Must run before FontHandleWindow or FontHandleBox is changed, since it repaints the old
// rectangle in the old window.
void EraseHandles(void)
{
    if (FontHandleWindow && FontOutlineCalls && FontOutlineCalls->Erase) FontOutlineCalls->Erase(FontHandleWindow, FontHandleBox);
}

// Draws (when c is set) the text's glyphs from (x, y) under the matrix; the pen after the
// last glyph. An empty text measures "A" once. 0, or 1 when a glyph buffer cannot be had.
int WalkOutlineGlyphs(void* c, const char* text, int64_t* x, int64_t* y, const GlyphMatrix& m)
{
    const char* glyphs = *text ? text : "A";
    for (const char* p = glyphs; *p; p++) {
        GlyphMetrics gm;
        memset(&gm, 0, sizeof gm);
        uint32_t size = AreaFontEngine->Glyph((uint8_t)*p, &m, &gm, nullptr, 0);
        if (size == UINT32_MAX) continue;
        if (*text && c && size > 0 && size <= GLYPH_BUFFER_CAP) {
            // No bitmap is made here, so the buffer needs only the outline and the slack.
            uint8_t* buffer = (uint8_t*)MemAlloc(size + GLYPH_BUFFER_SLACK, "font");
            if (!buffer) return 1;
            if (AreaFontEngine->Glyph((uint8_t)*p, &m, &gm, buffer, size) == size)
                FontOutlineCalls->Glyph(c, buffer, size, (int32_t)*x, (int32_t)*y);
            MemFree(buffer);
        }
        *x = ClampPen(*x + gm.CellIncX), *y = ClampPen(*y + gm.CellIncY);
    }
    return 0;
}

}  // namespace

// Also works with no window: an invalid view index gives a null one, nothing is painted, and the
// handles are still computed. On failure the stored frame and box keep their earlier values.
int DrawFontOutline(int32_t viewIndex, ImageRecord* image, int32_t x, int32_t y, const char* text)
{
    const char* t = text ? text : "";
    EraseHandles();
    FontHandleWindow = viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Window : nullptr;
    if (!FontOutlineStarted) FontRot = FontShear = 0, FontW = FontH = 1, FontOutlineStarted = 1;
    AreaFontChoice font = CurrentAreaFont();
    if (!AreaFontEngine || AreaFontEngine->Open(&font) != 0) {
        // No font to measure: a frame of average glyphs at the font's height keeps the handles.
        int32_t height = AreaFontHeight < 0 ? -AreaFontHeight : AreaFontHeight;
        if (height < 8) height = 16;
        int32_t length = (int32_t)strnlen(t, 4096);
        // Takes three fifths of the height as the width per character: five characters at height
        // 20 give 5 * 20 * 3 / 5 = 60 pixels.
        FontFrameFromText(x, y, (length > 0 ? length : 1) * height * 3 / 5, height, ScreenWidth);
        FontHandleRect(FontFrame, FontHandleBox);
        return 0;
    }
    int32_t w = image ? image->Width : 320, h = image ? image->Height : 240;
    // Window pixels per image pixel, taken as a difference so that the view's scroll position
    // cancels out. An image 320 wide shown across 640 pixels gives 2.
    double sx = (double)((int64_t)ViewImageToWindowX(w, viewIndex) - ViewImageToWindowX(0, viewIndex)) / (w > 0 ? w : 1);
    double sy = (double)((int64_t)ViewImageToWindowY(h, viewIndex) - ViewImageToWindowY(0, viewIndex)) / (h > 0 ? h : 1);
    double real[4];
    FontGlyphMatrix(FontW, FontH, FontRot, FontShear, real);
    // The view scale applies after rotation and shear, so it multiplies by output axis: entries 0
    // and 2 produce x, 1 and 3 produce y. The fixed-point matrix must therefore be built again
    // from these values.
    real[0] *= sx, real[2] *= sx, real[1] *= sy, real[3] *= sy;
    GlyphMatrix m = {DoubleToFixed(real[0]), DoubleToFixed(real[1]), DoubleToFixed(real[2]), DoubleToFixed(real[3])};
    // Asked while the font is open. The fallbacks keep the height nonzero, without which the T and
    // H handles would collapse onto the start point.
    int32_t cap = AreaFontEngine->CapHeight ? AreaFontEngine->CapHeight() : 0;
    if (cap < 2) cap = AreaFontHeight < 0 ? -AreaFontHeight : AreaFontHeight;
    if (cap == 0) cap = 20;
    void* c = FontOutlineCalls && FontHandleWindow ? FontOutlineCalls->Begin(FontHandleWindow, 1) : nullptr;
    int64_t px = x, py = y;
    int rc = WalkOutlineGlyphs(c, t, &px, &py, m);
    if (rc == 0) {
        FontOutlineHandles(x, y, (int32_t)px, (int32_t)py, cap, real, RotationArmExtra);
        if (c) OutlineFrame(c);
    }
    if (c) FontOutlineCalls->End(c);
    AreaFontEngine->Close();
    if (rc == 0) FontHandleRect(FontFrame, FontHandleBox);
    return rc;
}

// Uses FontFrame as it stands and asks nothing of the font engine, so the handles must already be
// up to date. The box is stored even if no painting context was had, keeping it in step with the
// frame.
void DrawFontFrame(HostWindow window)
{
    EraseHandles();
    FontHandleWindow = window;
    void* c = FontOutlineCalls && window ? FontOutlineCalls->Begin(window, 0) : nullptr;
    if (c) {
        Line(c, HS, HH, 0);
        Line(c, HS, HR, 0);
        Line(c, HT, HU, 0);
        Line(c, HU, HE, 0);
        FontOutlineCalls->End(c);
    }
    FontHandleRect(FontFrame, FontHandleBox);
}
