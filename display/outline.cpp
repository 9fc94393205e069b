// The portable side of outline drawing: the point buffer, the rectangles that outlines
// cover (so that repainting them erases the outline), the placement arithmetic of each drawer
// and the row clamping of a view refresh. Kept apart from the Win32 drawers so that it can be
// checked without a screen.
#include "display/outline.h"

#include <cstring>

#include "core/memory.h"
#include "core/numeric.h"
#include "display/viewhost.h"
#include "services/areatoolstate.h"
#include "services/currentop.h"

#if defined(_WIN32)
// Does the arithmetic and bookkeeping behind outlines drawn over views and leaves the painting to
// function pointers. Several globals here are references to fields of SelectionState and
// AreaToolState, so writing to them changes that shared state directly. The rectangle functions
// work out what an outline covers, the geometry functions place its points and handles, and
// ViewRefreshRegion passes clamped rows to ViewRefreshPaint. At the end, one operation at a time
// registers its outline calls, and the CurrentOp functions forward to them only while that
// operation is current.
#define VIEW_REFRESH_PLATFORM ViewRefreshPaintWin
#else
#define VIEW_REFRESH_PLATFORM nullptr
#endif

PointBufferRecord PointBuffer;
HostWindow& OutlineWindow = SelectionState.OutlineView;
OutlineRect& OutlineBounds = SelectionState.OutlineCovers;
OutlinePointList& ShapePoints = SelectionState.WindowPoints;
OutlinePointList& PrevShapePoints = SelectionState.PrevWindowPoints;
OutlinePointList& IShapeTemplate = AreaToolState.ShapeTemplate;
OutlinePointList& CurvePoints = SelectionState.WindowControlPoints;
int32_t (&WindowBox)[4] = SelectionState.WindowBox;
int32_t (&WindowCentre)[2] = SelectionState.WindowCentre;
int32_t DragStartBox[4];
int32_t& RoundRectPercent = AreaToolState.Roundness;
int32_t ShapeHandlesShown;
int32_t PrevOutlineShown;
// Null outside Windows, where ViewRefreshRegion then returns 1 until a painter is set.
int (*ViewRefreshPaint)(int32_t viewIndex, int32_t y0, int32_t y1) = VIEW_REFRESH_PLATFORM;

// ---- The point buffer ----

static OutlinePoint* AllocPoints(int32_t count)
{
    return (OutlinePoint*)MemAlloc((uint32_t)count * (uint32_t)sizeof(OutlinePoint), "Dpoi");
}

// Allocates the buffer on first use and returns 1 when it cannot get room, with the points stored
// so far kept. Growth moves the array, so a pointer into Points does not outlive the next append.
int PointBufferAppend(int32_t x, int32_t y)
{
    PointBufferRecord& b = PointBuffer;
    if (!b.Points) {
        b.Points = AllocPoints(POINT_BUFFER_START);
        b.Capacity = b.Points ? POINT_BUFFER_START : 0;
        b.Count = 0;
        if (!b.Points) return 1;
    }
    if (b.Count == b.Capacity) {
        // Without this cap the doubling below would in the end overflow int32_t.
        if (b.Capacity > 0x7FFFFFF) return 1;
        int32_t capacity = 2 * b.Capacity + POINT_BUFFER_START;
        OutlinePoint* grown = AllocPoints(capacity);
        if (!grown) return 1;
        memcpy(grown, b.Points, (size_t)b.Count * sizeof(OutlinePoint));
        MemFree(b.Points);
        b.Points = grown;
        b.Capacity = capacity;
    }
    b.Points[b.Count++] = {x, y};
    return 0;
}

// ---- Covering rectangles ----

static void SortPair(int32_t* lo, int32_t* hi)
{
    if (*lo <= *hi) return;
    int32_t t = *lo;
    *lo = *hi;
    *hi = t;
}

// The sorted box, an axis shorter than OUTLINE_MIN_SPAN widened on both sides; inclusive.
static void WidenedBox(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    SortPair(x0, x1);
    SortPair(y0, y1);
    if (*x1 - *x0 < OUTLINE_MIN_SPAN) *x0 -= OUTLINE_WIDEN, *x1 += OUTLINE_WIDEN;
    if (*y1 - *y0 < OUTLINE_MIN_SPAN) *y0 -= OUTLINE_WIDEN, *y1 += OUTLINE_WIDEN;
}

OutlineRect OutlineBoundsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    WidenedBox(&x0, &y0, &x1, &y1);
    // The box includes its last column and row while Right and Bottom lie one past them: an x1 of
    // 20 after widening gives Right 21.
    return {x0, y0, x1 + 1, y1 + 1};
}

// The result covers r as well as the new box, so r must already be a real rectangle; an all-zero
// one would pull in the corner (0, 0).
OutlineRect OutlineBoundsUnion(OutlineRect r, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    WidenedBox(&x0, &y0, &x1, &y1);
    return {MinInt(r.Left, x0), MinInt(r.Top, y0), MaxInt(r.Right, x1 + 1), MaxInt(r.Bottom, y1 + 1)};
}

// Only ever enlarges r. The point (50, 30) with margin 3 needs Left at most 47 and Right at least
// 54, the extra 1 being the point's own width.
void OutlineBoundsGrow(OutlineRect* r, int32_t x, int32_t y, int32_t margin)
{
    r->Left = MinInt(r->Left, x - margin);
    r->Top = MinInt(r->Top, y - margin);
    r->Right = MaxInt(r->Right, x + 1 + margin);
    r->Bottom = MaxInt(r->Bottom, y + 1 + margin);
}

// Takes box as left, top, right, bottom and does not sort it, so the caller has to pass it in
// order.
void OutlineBoundsAroundHandles(OutlineRect* r, const int32_t box[4])
{
    r->Left = MinInt(r->Left, box[0] - OUTLINE_CROSS);
    r->Top = MinInt(r->Top, box[1] - OUTLINE_CROSS);
    r->Right = MaxInt(r->Right, box[2] + OUTLINE_CROSS);
    r->Bottom = MaxInt(r->Bottom, box[3] + OUTLINE_CROSS);
}

// ---- Geometry of the drawers ----

OutlineRect XorZoomRectPlace(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t right, int32_t bottom)
{
    SortPair(&x0, &x1);
    SortPair(&y0, &y1);
    // Each edge is clamped on its own, so a box wholly outside the area collapses onto its border
    // instead of being rejected.
    return {ClampInt(x0 - XOR_ZOOM_MARGIN, 0, right), ClampInt(y0 - XOR_ZOOM_MARGIN, 0, bottom),
            ClampInt(x1 + XOR_ZOOM_MARGIN, 0, right), ClampInt(y1 + XOR_ZOOM_MARGIN, 0, bottom)};
}

OutlinePoint IShapeMapPoint(int32_t tx, int32_t ty, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Template coordinates are thousandths measured back from (x1, y1): 0 gives x1 and 1000 gives
    // x0. With x0 100 and x1 300, a tx of 250 gives 300 - 250 * 200 / 1000 = 250.
    return {x1 - tx * (x1 - x0) / 1000, y1 - ty * (y1 - y0) / 1000};
}

OutlinePoint HandleDragMapPoint(int32_t x, int32_t y, const int32_t start[4], const int32_t box[4])
{
    // Carries a position in the start box to the same relative position in the new box: x 25 in
    // 0..100 becomes 50 + 25 * 200 / 100 = 100 in 50..250. The product is taken in 64 bits, and
    // NonZeroDivisor covers a start box without width.
    int32_t px = box[0] + (int32_t)((int64_t)(x - start[0]) * (box[2] - box[0]) / NonZeroDivisor(start[2] - start[0]));
    int32_t py = box[1] + (int32_t)((int64_t)(y - start[1]) * (box[3] - box[1]) / NonZeroDivisor(start[3] - start[1]));
    return {px, py};
}

// Returns 0 for a point that lies on its stroke's first point, as the closing point of a loop
// does, so that spot gets one handle. Points must be passed in order from k = 0, because
// strokeStart carries over between calls. The comparison uses the old start before k may become
// the new one.
int PointGetsHandle(const int32_t* xs, const int32_t* ys, int32_t k, int32_t stroke, int32_t* strokeStart)
{
    int32_t s = *strokeStart;
    int handle = !(k > 0 && xs[k] == xs[s] && ys[k] == ys[s]);
    if (k == 0 || stroke == 0) *strokeStart = k;
    return handle;
}

// Finds the point that control point i is joined to: 2 goes to 0, 3 and 5 go to 1, 6 and 8 go to
// 4. Points 1, 4, 7 and so on start no arm and return 0. i has to be at least 1, because 0 counts
// as a multiple of three and yields -2.
int BezierArmFrom(int32_t i, int32_t* from)
{
    if (i == 2) *from = 0;
    else if (i % 3 == 0) *from = i - 2;
    else if (i >= 5 && i % 3 == 2) *from = i - 4;
    else return 0;
    return 1;
}

void EllipseBox(double x0, double y0, double x1, double y1, int32_t box[4], int32_t* cx, int32_t* cy)
{
    if (x1 < x0) {
        double t = x0;
        x0 = x1, x1 = t;
    }
    if (y1 < y0) {
        double t = y0;
        y0 = y1, y1 = t;
    }
    // The casts drop the fractions, but the centre below comes from the unrounded ends: 10.6 and
    // 13.6 give edges 10 and 13 and centre 12, where the cut edges would give 11.
    box[0] = (int32_t)x0, box[1] = (int32_t)y0, box[2] = (int32_t)x1, box[3] = (int32_t)y1;
    *cx = (int32_t)((x0 + x1) / 2);
    *cy = (int32_t)((y0 + y1) / 2);
}

// ---- Refreshing a view ----

int ViewRefreshRegion(int32_t viewIndex, int32_t, int32_t y0, int32_t, int32_t y1)
{
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable || !ViewTable[viewIndex].Image) return 1;
    int32_t w = 0, h = 0;
    ViewHost.ClientSize(ViewTable[viewIndex].Window, &w, &h);
    if (y0 < 0) y0 = 0;
    // Rows are inclusive, hence h - 1. A region wholly above or below the window leaves y0 greater
    // than y1 and is still passed on, so the painter has to accept an empty range. The x limits
    // are ignored.
    if (y1 > h - 1) y1 = h - 1;
    return ViewRefreshPaint ? ViewRefreshPaint(viewIndex, y0, y1) : 1;
}

// Leaves the registered operation outline alone; OpOutlineReset clears that.
void OutlineReset(void)
{
    PointBuffer = PointBufferRecord{};
    OutlineWindow = nullptr;
    OutlineBounds = OutlineRect{};
    ViewRefreshPaint = VIEW_REFRESH_PLATFORM;
}

// ---- The current operation's outline ----

static int32_t OutlineOpId;                    // the operation that has one, 0 none
static const OpOutlineCalls* OutlineCalls;

// There is a single slot, so a new registration replaces the previous one. The calls are kept by
// pointer and must stay alive while registered; null clears the slot.
void OpOutlineRegister(int32_t opId, const OpOutlineCalls* calls)
{
    OutlineOpId = calls ? opId : 0;
    OutlineCalls = calls;
}

void OpOutlineReset(void)
{
    OpOutlineRegister(0, nullptr);
}

// The calls when the current operation has the outline, or null.
static const OpOutlineCalls* CurrentOutline(void)
{
    // The test for 0 keeps an empty slot from matching a CurrentOpId of 0.
    return OutlineCalls && OutlineOpId && CurrentOpId == OutlineOpId ? OutlineCalls : nullptr;
}

int CurrentOpHasOutline(void)
{
    return CurrentOutline() != nullptr;
}

int CurrentOpOutlineRedrawInView(int32_t viewIndex)
{
    const OpOutlineCalls* c = CurrentOutline();
    return c ? c->RedrawInView(viewIndex) : 0;
}

void CurrentOpOutlineRedraw(void)
{
    if (const OpOutlineCalls* c = CurrentOutline()) c->Redraw();
}

int CurrentOpOutlineDragBy(int32_t viewIndex, int32_t dx, int32_t dy)
{
    const OpOutlineCalls* c = CurrentOutline();
    return c ? c->DragBy(viewIndex, dx, dy) : 0;
}

void OpOutlineLeaving(int32_t opId)
{
    // Compares the id passed in, not CurrentOpId, so the result does not depend on when the
    // current operation changes.
    if (OutlineCalls && OutlineOpId && opId == OutlineOpId) OutlineCalls->PanelLeaving();
}

void OpOutlineShutdown(void)
{
    // Ignores the operation id, so the panel is shut down even when another operation is current.
    if (OutlineCalls) OutlineCalls->PanelShutdown();
}
