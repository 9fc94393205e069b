// The curve area modes turn control points into dense polylines that the polygon fill then
// selects: Poly-arc as cubic B-spline arcs through each bend, Spline as interpolating
// splines over the chord length. Each generator has a window and an image variant that
// differ only in the lists they read and write.
#include <cmath>

#include "areas/pointlists.h"
#include "areas/spline.h"
#include "core/memory.h"

namespace {

// The generators emit every point through this pointer, in drawing order. Flag 0 starts a new
// piece, and FLAG_DRAWN joins the point to the one before it.
typedef int32_t (*AppendPoint)(int32_t x, int32_t y, int32_t flag);

// Out and Append must name the same list: PolyArc reads the last point back from Out to see what
// Append has written.
struct CurveLists {
    const OutlinePointList* Control;
    OutlinePointList* Out;
    AppendPoint Append;
};

CurveLists WindowCurve(void)
{
    return {&CurvePoints, &ShapePoints, AddWindowPoint};
}

CurveLists ImageCurve(void)
{
    return {&ImageControlPoints, &ImagePointList, AddImagePoint};
}

int HasArrays(const OutlinePointList* l)
{
    return l->X && l->Y && l->Stroke;
}

// ---- Poly-arc ----

// The uniform cubic B-spline over (P0, P0, P1, P2, P2): two segments of 20 samples, the
// parameter stepped in single precision; coordinates handled as 16-bit values.
void PolyArcSegment(AppendPoint append, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Doubling both end points pulls the curve towards them, but it still stops short. At t = 0
    // the weights are 1/6, 2/3, 1/6, so with P0 = 0 and P1 = 60 the first x is 10, not 0. Callers
    // therefore append the exact end point themselves.
    const double qx[5] = {(double)(int16_t)x0, (double)(int16_t)x0, (double)(int16_t)x1, (double)(int16_t)x2,
                          (double)(int16_t)x2};
    const double qy[5] = {(double)(int16_t)y0, (double)(int16_t)y0, (double)(int16_t)y1, (double)(int16_t)y2,
                          (double)(int16_t)y2};
    for (int j = 1; j <= 2; j++) {
        for (float tf = 0.0f; tf <= 1.0f; tf += 0.05f) {
            double t = tf, t2 = t * t, t3 = t2 * t;
            double b0 = -t3 / 6 + t2 / 2 - t / 2 + 1.0 / 6;
            double b1 = t3 / 2 - t2 + 2.0 / 3;
            double b2 = (-t3 + t2 + t) / 2 + 1.0 / 6;
            double b3 = t3 / 6;
            double x = b0 * qx[j - 1] + b1 * qx[j] + b2 * qx[j + 1] + b3 * qx[j + 2];
            double y = b0 * qy[j - 1] + b1 * qy[j] + b2 * qy[j + 1] + b3 * qy[j + 2];
            // Coordinates are cut towards zero, not rounded.
            append((int16_t)(int32_t)x, (int16_t)(int32_t)y, FLAG_DRAWN);
        }
    }
}

int SamePoint(const OutlinePointList* l, int32_t a, int32_t b)
{
    return l->X[a] == l->X[b] && l->Y[a] == l->Y[b];
}

// Each arc takes a start, a bend and an end, and the end is the next arc's start, so points 0 1 2
// 3 4 give the arcs 0-1-2 and 2-3-4. The caller must ensure at least one control point, since x[0]
// is read at once.
void PolyArc(CurveLists c, int16_t closed)
{
    const OutlinePointList* p = c.Control;
    int32_t n = p->Count;
    const int32_t* x = p->X;
    const int32_t* y = p->Y;
    const uint8_t* a = p->Stroke;
    c.Append(x[0], y[0], 0);
    int32_t sx = x[0], sy = y[0];
    // Stepping by two would leave the fourth point of a closed quadrilateral without an arc. This
    // case bends through points 1 and 3 instead, with the arcs 0-1-2 and 2-3-0.
    if (closed && n == 4 && !SamePoint(p, 3, 0) && a[1] && a[2] && a[3]) {
        PolyArcSegment(c.Append, x[0], y[0], x[1], y[1], x[2], y[2]);
        c.Append(x[2], y[2], FLAG_DRAWN);
        PolyArcSegment(c.Append, x[2], y[2], x[3], y[3], x[0], y[0]);
        c.Append(x[0], y[0], FLAG_DRAWN);
        return;
    }
    int arcs = 0;
    int32_t cx = 0, cy = 0;
    for (int32_t i = 0; i + 2 < n;) {
        // A stroke of 0 after the first point begins another outline: the previous one is closed
        // with a straight line to its start, and sx, sy move to the new start.
        if (closed && i > 0 && a[i] == 0) {
            c.Append(sx, sy, FLAG_DRAWN);
            sx = x[i], sy = y[i];
            c.Append(sx, sy, 0);
        }
        // A bend or end that already belongs to the next outline is replaced by the arc's own
        // start. With four points and a new outline at index 4, the arc from 2 bends at 3 and
        // returns to 2.
        int32_t bi = a[i + 1] ? i + 1 : i, ci = a[i + 2] ? i + 2 : i;
        cx = x[ci], cy = y[ci];
        PolyArcSegment(c.Append, x[i], y[i], x[bi], y[bi], cx, cy);
        if (cx != x[bi] || cy != y[bi]) c.Append(cx, cy, FLAG_DRAWN);
        arcs++;
        // The step is 3 when the next outline starts there, so that i lands on its first point. An
        // outline at 0..2 followed by one at 3 goes from i = 0 to i = 3.
        i += i + 3 < n && a[i + 3] == 0 ? 3 : 2;
    }
    // Fewer than three control points make no arc, and only the first point is emitted.
    if (!arcs) return;
    const OutlinePointList* out = c.Out;
    // The final end is still missing when it coincided with its bend, because the loop skips it
    // then.
    if (out->Count > 0 && (out->X[out->Count - 1] != cx || out->Y[out->Count - 1] != cy)) c.Append(cx, cy, FLAG_DRAWN);
    if (closed && (sx != cx || sy != cy)) c.Append(sx, sy, FLAG_DRAWN);
}

// ---- Spline ----

struct SplineWork {
    double *T, *X, *Y;     // knots: n + 2 each
    double *U, *SX, *SY;   // samples: 10 (n + 2) + 2 each
};

// Accepts a partly filled set, which is what a failed AllocWork leaves behind.
void FreeWork(SplineWork* w)
{
    double* blocks[6] = {w->T, w->X, w->Y, w->U, w->SX, w->SY};
    for (double* b : blocks)
        if (b) MemFree(b);
}

int AllocWork(SplineWork* w, int32_t n)
{
    uint32_t knots = (uint32_t)(n + 2) * 8, samples = (uint32_t)(10 * (n + 2) + 2) * 8;
    w->T = (double*)MemAlloc(knots, "splT");
    w->X = (double*)MemAlloc(knots, "splX");
    w->Y = (double*)MemAlloc(knots, "splY");
    w->U = (double*)MemAlloc(samples, "splU");
    w->SX = (double*)MemAlloc(samples, "splx");
    w->SY = (double*)MemAlloc(samples, "sply");
    return w->T && w->X && w->Y && w->U && w->SX && w->SY;
}

// The piece's knots K >= 3 sampled 10 times per span and emitted.
void EmitSplinePiece(CurveLists c, SplineWork* w, int32_t k)
{
    int32_t samples = 10 * (k - 1) + 1;
    for (int32_t s = 0; s < samples - 1; s++) {
        int32_t i = s / 10;
        // The product is formed in floating point before the division, so s % 10 / 10 is not an
        // integer division. Between knots at 0 and 30, sample 3 lies at 9.
        w->U[s] = w->T[i] + (w->T[i + 1] - w->T[i]) * (s % 10) / 10;
    }
    // The last knot is set apart because the loop's formula would read T[k], one past the piece.
    // Three knots give 21 samples.
    w->U[samples - 1] = w->T[k - 1];
    for (int32_t s = 0; s < samples; s++) w->SX[s] = w->SY[s] = 0;
    InterpolatingSpline(w->T, w->X, k, w->U, w->SX, samples);
    InterpolatingSpline(w->T, w->Y, k, w->U, w->SY, samples);
    for (int32_t s = 0; s < samples; s++) c.Append(TruncateToInt(w->SX[s]), TruncateToInt(w->SY[s]), s ? FLAG_DRAWN : 0);
}

double ChordStep(double x0, double y0, double x1, double y1)
{
    // The floor of 1 keeps the knots strictly increasing when points coincide. From (0, 0) to (3,
    // 4) the step is 5, and onto the same point it is 1.
    double d = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    return d < 1 ? 1 : d;
}

void Spline(CurveLists c, int16_t closed)
{
    const OutlinePointList* p = c.Control;
    int32_t n = p->Count;
    SplineWork w = {};
    if (!AllocWork(&w, n)) {
        FreeWork(&w);
        return;
    }
    int32_t m = 0, firstX = 0, firstY = 0;
    double t = 0;
    for (int32_t i = 0; i < n; i++) {
        int32_t x = p->X[i], y = p->Y[i];
        if (i == 0 || p->Stroke[i] == 0) firstX = x, firstY = y;
        if (m > 0) t += ChordStep(w.X[m - 1], w.Y[m - 1], x, y);
        w.X[m] = x, w.Y[m] = y, w.T[m] = t, m++;
        int last = i == n - 1;
        // Knots gather until the next point starts a new piece or the list ends; the rest of the
        // loop body then emits the piece and resets m and t.
        if (!last && p->Stroke[i + 1] != 0) continue;
        // Pieces before the last one are closed whatever the argument says; only the last piece
        // depends on it. A piece that already ends on its start gets no extra knot.
        if ((closed || !last) && (x != firstX || y != firstY)) {
            t += ChordStep(x, y, firstX, firstY);
            w.X[m] = firstX, w.Y[m] = firstY, w.T[m] = t, m++;
        }
        if (m == 1) {
            // Too few knots for a spline: one gives a lone point, two a straight line.
            c.Append(x, y, 0);
        } else if (m == 2) {
            c.Append(p->X[i - 1], p->Y[i - 1], 0);
            c.Append(x, y, FLAG_DRAWN);
        } else {
            if (m < 4 && !closed && last) {
                // An open final piece of three points gets its end doubled, one unit further on,
                // so knots 0, 5, 10 become 0, 5, 10, 11.
                w.X[m] = x, w.Y[m] = y, w.T[m] = t + 1, m++;
            }
            EmitSplinePiece(c, &w, m);
        }
        m = 0;
        t = 0;
    }
    FreeWork(&w);
}

}  // namespace

// Adds to the image list without clearing it, and leaves the exact end point to the caller.
void PolyArcSegmentImage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    PolyArcSegment(AddImagePoint, x0, y0, x1, y1, x2, y2);
}

void PolyArcWindowPoints(int16_t closed)
{
    CurveLists c = WindowCurve();
    // Without control arrays the old output stays as it is; with arrays but no points the list is
    // cleared.
    if (!HasArrays(c.Control)) return;
    c.Out->Count = 0;
    if (c.Control->Count > 0) PolyArc(c, closed);
}

void PolyArcImagePoints(int16_t closed)
{
    CurveLists c = ImageCurve();
    // Unlike the window variant, the output is cleared even when the control arrays are missing.
    c.Out->Count = 0;
    if (!HasArrays(c.Control) || c.Control->Count <= 0) return;
    PolyArc(c, closed);
}

void SplineWindowPoints(int16_t closed)
{
    CurveLists c = WindowCurve();
    c.Out->Count = 0;
    if (c.Control->Count <= 0 || !HasArrays(c.Control)) {
        // With nothing to interpolate the list receives a single point at the origin instead of
        // staying empty, provided it has arrays to hold it.
        if (HasArrays(c.Out)) c.Append(0, 0, 0);
        return;
    }
    Spline(c, closed);
}

void SplineImagePoints(int16_t closed)
{
    CurveLists c = ImageCurve();
    c.Out->Count = 0;
    if (c.Control->Count <= 0 || !HasArrays(c.Control)) {
        if (HasArrays(c.Out)) c.Append(0, 0, 0);
        return;
    }
    Spline(c, closed);
}
