// The trend window's arithmetic: plot geometry, points added and dragged by the mouse, the
// painted states of check-box trends, and the edits of the button row. A check-box trend keeps
// its states as points (one where a state begins), so the straight-line curve gives every
// frame its painted state and the files keep them.
#include "animation/trendedit.h"

#include <cstring>

#include "animation/animhost.h"
#include "animation/timeline.h"
#include "core/memory.h"
#include "core/messages.h"
#include "opframework/opregistry.h"

// Changes a trend's points, held as parallel arrays of frames and values, in answer to mouse
// positions and button ids, and converts between window pixels and frames or values. Edits rely on
// the frames rising from point to point, and the mouse and shift edits leave the end points at the
// ends. Changes to the points are followed by TrendEvaluate, which brings the per-frame values up
// to date. A press has to come before its drags, since it chooses the point or the paint state
// that they continue with. The copy buffers are shared, so one trend's points can be pasted into
// another.
int32_t TrendDragIndex;
int16_t TrendDragging;
int32_t TrendPressedButton = -1;
// The state chosen by the press, 0 or 1; the whole drag paints it, even over frames that already
// have it.
int32_t TrendPaintValue;
// Each drag paints from this frame to the new one, so a fast mouse movement leaves no gaps.
int32_t TrendPaintLastFrame;
// Owned here together with TrendCopyValues: Copy allocates both at the same size and TrendEditFree
// releases both.
int32_t* TrendCopyFrames;
int32_t* TrendCopyValues;
// The extents of the trend that was copied, which Paste needs to rescale the values. A count of 0
// means there is nothing to paste.
int32_t TrendCopyLower, TrendCopyUpper, TrendCopyCount;

static int32_t Frames(void)
{
    // Never below 1, so Frames() - 1 is a valid last frame even for an empty time line.
    return TimeLineFrames() < 1 ? 1 : TimeLineFrames();
}

static int32_t Hold(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

static int32_t Extent(const TrendRecord* t)
{
    // Equal extents count as 1, because TrendPlotY divides by this.
    return t->Upper - t->Lower != 0 ? t->Upper - t->Lower : 1;
}

// ---- The button row ----

// Width, height, y below the row's base, advance after it, shown for a check-box trend.
static const struct {
    // An Advance of 0 leaves x in place, which stacks TREND_MOVE_DOWN below TREND_MOVE_UP in one
    // column.
    int32_t Id, Width, Height, Dy, Advance;
    int16_t TwoState;
} ButtonRow[TREND_BUTTONS] = {
    {TREND_MOVE_LEFT, 24, 24, 8, 26, 1},  {TREND_MOVE_UP, 24, 20, 0, 0, 0},     {TREND_MOVE_DOWN, 24, 20, 21, 26, 0},
    {TREND_MOVE_RIGHT, 24, 24, 8, 28, 1}, {TREND_SHARPEN, 28, 28, 6, 30, 0},    {TREND_SMOOTH, 28, 28, 6, 38, 0},
    {TREND_SYMMETRY, 36, 28, 6, 38, 1},   {TREND_RISING, 36, 28, 6, 38, 0},     {TREND_DROPPING, 36, 28, 6, 38, 0},
    {TREND_COPY, 36, 28, 6, 38, 1},       {TREND_PASTE, 36, 28, 6, 38, 1},      {TREND_FLIP, 28, 28, 6, 30, 1},
    {TREND_EXTENTS, 36, 28, 6, 38, 0},    {TREND_SPLINES, 36, 28, 6, 38, 0},    {TREND_KILL, 40, 28, 6, 42, 1},
    {TREND_CLOSE, 40, 28, 6, 42, 1},
};

// Fills out with inclusive rectangles and returns their number; out needs room for TREND_BUTTONS
// entries. With a client height of 300 the base is 257, so the first button covers x 3 to 26 and y
// 265 to 288, and the next starts at x 29.
int32_t TrendButtonLayout(int16_t twoState, int32_t clientHeight, TrendButtonPlace* out)
{
    int32_t base = clientHeight - 43, x = 3, n = 0;
    for (const auto& b : ButtonRow) {
        // A skipped button does not advance x, so the remaining ones close up.
        if (twoState && !b.TwoState) continue;
        out[n++] = {b.Id, x, base + b.Dy, x + b.Width - 1, base + b.Dy + b.Height - 1};
        x += b.Advance;
    }
    return n;
}

// ---- Geometry ----

void TrendSetPlot(TrendRecord* t, int32_t w, int32_t h)
{
    // The pixel conversions and the zone test read these four edges, so they must be set again
    // whenever the window size changes. A height of 300 puts the bottom at 251, just above the
    // button row's base of 257.
    t->PlotLeft = 42;
    t->PlotTop = 5;
    t->PlotRight = w - TREND_PLOT_RIGHT_MARGIN;
    t->PlotBottom = h - 49;
}

static int32_t PlotWidth(const TrendRecord* t)
{
    return t->PlotRight - t->PlotLeft > 0 ? t->PlotRight - t->PlotLeft : 1;
}

static int32_t PlotHeight(const TrendRecord* t)
{
    return t->PlotBottom - t->PlotTop > 0 ? t->PlotBottom - t->PlotTop : 1;
}

int32_t TrendPlotX(const TrendRecord* t, int32_t frame)
{
    int32_t span = Frames() - 1 > 0 ? Frames() - 1 : 1;
    // With a plot from 42 to 542 and 101 frames, frame 50 lands at 42 + 500 * 50 / 100 = 292. The
    // product is 64-bit so that it cannot overflow.
    return t->PlotLeft + (int32_t)((int64_t)(t->PlotRight - t->PlotLeft) * frame / span);
}

int32_t TrendPlotY(const TrendRecord* t, int32_t value)
{
    // Window y grows downwards, so the offset is taken from the bottom: Lower lies on PlotBottom
    // and Upper on PlotTop.
    return t->PlotBottom - (int32_t)((int64_t)(value - t->Lower) * (t->PlotBottom - t->PlotTop) / Extent(t));
}

int32_t TrendFrameAt(const TrendRecord* t, int32_t x)
{
    int64_t w = PlotWidth(t);
    // Adding half the width rounds to the nearest frame. With the plot from 42 to 542 and 101
    // frames, x 294 gives frame 50 and x 295 gives 51.
    int64_t f = ((int64_t)(x - t->PlotLeft) * (Frames() - 1) + w / 2) / w;
    return (int32_t)(f < 0 ? 0 : f > Frames() - 1 ? Frames() - 1 : f);
}

int32_t TrendValueAt(const TrendRecord* t, int32_t y)
{
    int64_t h = PlotHeight(t);
    int64_t v = t->Upper - ((int64_t)(y - t->PlotTop) * (t->Upper - t->Lower) + h / 2) / h;
    // Positions above or below the plot yield the nearest extent, so a drag may leave the plot.
    return v < t->Lower ? t->Lower : v > t->Upper ? t->Upper : (int32_t)v;
}

int TrendPlotZone(const TrendRecord* t, int32_t x, int32_t y)
{
    // Has to be tested before the wider rectangle, which contains this one: 1 is the plot with its
    // edges, 2 the border of 6 pixels around it.
    if (x >= t->PlotLeft && x <= t->PlotRight && y >= t->PlotTop && y <= t->PlotBottom) return 1;
    if (x >= t->PlotLeft - 6 && x <= t->PlotRight + 6 && y >= t->PlotTop - 6 && y <= t->PlotBottom + 6) return 2;
    return 0;
}

int32_t TrendGridStep(int32_t frameCount)
{
    return frameCount < 100 ? 1 : frameCount < 1000 ? 10 : frameCount < 10000 ? 100 : 1000;
}

int32_t TrendBarRight(const TrendRecord* t, int32_t frame)
{
    int32_t span = Frames() - 1 > 0 ? Frames() - 1 : 1;
    // The bar ends halfway to the next frame, hence 2 * frame + 1 and the final halving. With the
    // plot from 42 to 542 and 101 frames, frame 50 ends at 294, the last x that TrendFrameAt still
    // maps to it.
    int32_t right = t->PlotLeft + (int32_t)((int64_t)(2 * frame + 1) * (t->PlotRight - t->PlotLeft) / span) / 2;
    return right > t->PlotRight ? t->PlotRight : right;
}

// ---- The mouse ----

static void RemovePoint(TrendRecord* t, int32_t i)
{
    // The ranges overlap, so memmove is needed. The index must be a valid point, and SelectedPoint
    // is left for the caller to correct.
    memmove(&t->PointFrames[i], &t->PointFrames[i + 1], (size_t)(t->PointCount - i - 1) * sizeof(int32_t));
    memmove(&t->PointValues[i], &t->PointValues[i + 1], (size_t)(t->PointCount - i - 1) * sizeof(int32_t));
    t->PointCount--;
}

// Inner points that repeat the state before them change nothing on a check-box trend.
static void DropRepeatedStates(TrendRecord* t)
{
    // Runs backwards so that a removal shifts only points already checked. States 0, 1, 1, 0
    // become 0, 1, 0; the first and last points always stay.
    for (int32_t i = t->PointCount - 2; i >= 1; i--)
        if (t->PointValues[i] == t->PointValues[i - 1]) RemovePoint(t, i);
    if (t->SelectedPoint >= t->PointCount) t->SelectedPoint = t->PointCount - 1;
}

void TrendPaintFrames(TrendRecord* t, int32_t a, int32_t b, int32_t value)
{
    int32_t lo = Hold(a < b ? a : b, 0, Frames() - 1), hi = Hold(a < b ? b : a, 0, Frames() - 1);
    // The frame values must match the points before the state after the run is read from them.
    TrendEvaluate(t);
    // The frame after the run keeps its state: a point there before the run's are set.
    if (hi + 1 < Frames() && hi + 1 < TrendRoom(t)) TrendSetPoint(t, hi + 1, t->FrameValues[hi + 1]);
    // Every frame of the run gets a point and the repeats are dropped afterwards. Painting 1 over
    // frames 3 to 5 of ten zero frames leaves points at 0, 3, 6 and 9 with states 0, 1, 0, 0.
    for (int32_t f = lo; f <= hi; f++) TrendSetPoint(t, f, value);
    DropRepeatedStates(t);
    TrendEvaluate(t);
}

void TrendMousePress(TrendRecord* t, int32_t x, int32_t y)
{
    int32_t frame = TrendFrameAt(t, x);
    if (t->TwoState) {
        TrendEvaluate(t);
        // A press reverses the state of the frame under the mouse, and the drag goes on with that
        // result.
        TrendPaintValue = t->FrameValues[frame] ? 0 : 1;
        TrendPaintLastFrame = frame;
        TrendPaintFrames(t, frame, frame, TrendPaintValue);
        return;
    }
    // Finds the last point at or before the frame, stopping at point 0.
    int32_t i = t->PointCount - 1;
    while (i > 0 && t->PointFrames[i] > frame) i--;
    t->SelectedPoint = i;
    // A point already on this frame is only selected and keeps its value until a drag. When the
    // arrays are full, the point before the frame is selected instead of adding one.
    if (t->PointFrames[i] != frame && t->PointCount < TrendRoom(t)) {
        TrendSetPoint(t, frame, TrendValueAt(t, y));
        t->SelectedPoint = i + 1;
    }
    TrendEvaluate(t);
}

void TrendMouseDrag(TrendRecord* t, int32_t x, int32_t y)
{
    int32_t frame = TrendFrameAt(t, x);
    if (t->TwoState) {
        TrendPaintFrames(t, TrendPaintLastFrame, frame, TrendPaintValue);
        TrendPaintLastFrame = frame;
        return;
    }
    int32_t i = t->SelectedPoint;
    if (i < 0 || i >= t->PointCount) return;
    t->PointValues[i] = TrendValueAt(t, y);
    // The end points move only in value. An inner point stays strictly between its neighbours:
    // with those at 10 and 20 it is held to 11 to 19, which keeps the frames rising.
    if (i == 0)
        frame = 0;
    else if (i == t->PointCount - 1)
        frame = Frames() - 1;
    else
        frame = Hold(frame, t->PointFrames[i - 1] + 1, t->PointFrames[i + 1] - 1);
    t->PointFrames[i] = frame;
    TrendEvaluate(t);
}

int TrendDeleteSelected(TrendRecord* t)
{
    int32_t i = t->SelectedPoint;
    // The end points cannot be deleted, so at least two points remain.
    if (t->PointCount < 3 || i <= 0 || i >= t->PointCount - 1) return 0;
    RemovePoint(t, i);
    // The selection passes to the following point, or to the one before if only the last point
    // follows. Deleting index 3 of five points selects index 2.
    if (t->SelectedPoint >= t->PointCount - 1) t->SelectedPoint = t->PointCount - 2;
    TrendEvaluate(t);
    return 1;
}

// ---- The buttons ----

static void MoveLeft(TrendRecord* t)
{
    int32_t F = Frames();
    if (F < 4) return;
    // Goes left to right so that each point is held against a neighbour that has already moved.
    // Frames 0, 3, 5, 9 become 0, 2, 4, 9; points that reach the start line up on adjacent frames.
    for (int32_t i = 1; i < t->PointCount - 1; i++)
        t->PointFrames[i] = Hold(t->PointFrames[i] - 1, t->PointFrames[i - 1] + 1, F - 2);
}

static void MoveRight(TrendRecord* t)
{
    if (Frames() < 4) return;
    // Goes right to left for the same reason: the right neighbour has to make room first.
    for (int32_t i = t->PointCount - 2; i >= 1; i--)
        t->PointFrames[i] = Hold(t->PointFrames[i] + 1, 1, t->PointFrames[i + 1] - 1);
}

static void MoveValues(TrendRecord* t, int32_t step)
{
    // Values stop at the extents, so up and down do not always cancel out: with an upper extent of
    // 100, 98 goes up to 100 and comes back to 95.
    for (int32_t i = 0; i < t->PointCount; i++) t->PointValues[i] = Hold(t->PointValues[i] + step, t->Lower, t->Upper);
}

// Sharpen (1) or smooth (0) the inner points from a copy of the values.
static int Filter(TrendRecord* t, int sharpen)
{
    int32_t n = t->PointCount;
    // Results go into the trend while the neighbours are read from the copy, so an already
    // filtered value never affects the next one.
    int32_t* copy = (int32_t*)MemAlloc((uint32_t)n * (uint32_t)sizeof(int32_t), "nmark");
    if (!copy) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    memcpy(copy, t->PointValues, (size_t)n * sizeof(int32_t));
    for (int32_t i = 1; i < n - 1; i++) {
        int32_t v = copy[i];
        if (sharpen) {
            int64_t sum = 0;
            // Averages 21 points around i; positions past either end repeat the end value, which
            // keeps the divisor constant.
            for (int32_t k = i - 10; k <= i + 10; k++) sum += copy[Hold(k, 0, n - 1)];
            int32_t m = (int32_t)(sum / 21);
            // Moves the value away from the average by a quarter of the difference: 60 with an
            // average of 40 becomes 65.
            t->PointValues[i] = Hold(v + (v - m) / 4, t->Lower, t->Upper);
        } else {
            // Weights 1, 2, 1: the values 10, 50, 30 turn the middle one into 35. The result lies
            // between its inputs, so values within the extents stay there without Hold.
            t->PointValues[i] = (int32_t)(((int64_t)copy[i - 1] + 2 * (int64_t)v + copy[i + 1]) / 4);
        }
    }
    MemFree(copy);
    return 0;
}

static void Symmetry(TrendRecord* t)
{
    int32_t F = Frames(), a = 0, b = 0;
    for (int32_t i = 0; i < t->PointCount; i++) {
        // Counts the points to mirror (a) and the points to keep (b). They differ only for a point
        // on the middle frame of an odd length, which is kept but not doubled.
        if (t->PointFrames[i] < F / 2) a++;
        if (t->PointFrames[i] < (F + 1) / 2) b++;
    }
    if (a + b > TrendRoom(t)) return;
    // Fills from the last slot downwards and never below index b, so the kept points are not
    // overwritten. With 9 frames, points at 0, 3, 4, 8 become 0, 3, 4, 5, 8.
    for (int32_t i = 0; i < a; i++) {
        t->PointFrames[a + b - 1 - i] = F - 1 - t->PointFrames[i];
        t->PointValues[a + b - 1 - i] = t->PointValues[i];
    }
    t->PointCount = a + b;
}

// Rising (+1) or dropping (-1) with the frame; a periodic parameter stops a step short of a turn.
static void Slope(TrendRecord* t, int sign)
{
    int32_t F = Frames();
    int periodic = t->Period != 0 && t->Upper - t->Lower == t->Period;
    int64_t range = periodic ? t->Period : (int64_t)t->Upper - t->Lower;
    // With a period of 360, matching extents and 36 frames, each frame adds 10 and the last
    // reaches 350, so a loop does not show the same position twice. Otherwise the last frame
    // reaches the far extent.
    int64_t span = periodic ? F : F - 1;
    if (span == 0) span = 1;
    for (int32_t i = 0; i < t->PointCount; i++) {
        int32_t step = (int32_t)(t->PointFrames[i] * range / span);
        t->PointValues[i] = sign > 0 ? t->Lower + step : t->Upper - step;
    }
}

static int Copy(const TrendRecord* t)
{
    int32_t room = TrendRoom(t);
    // Checking one block is enough, since both are allocated with the same room; a large enough
    // pair is reused.
    if (!TrendCopyFrames || (int32_t)(MemSizeOf(TrendCopyFrames) / sizeof(int32_t)) < room) {
        TrendEditFree();
        TrendCopyFrames = (int32_t*)MemAlloc((uint32_t)room * (uint32_t)sizeof(int32_t), "paste");
        TrendCopyValues = (int32_t*)MemAlloc((uint32_t)room * (uint32_t)sizeof(int32_t), "paste");
        // If either allocation fails both are released, so the two pointers are set or null
        // together.
        if (!TrendCopyFrames || !TrendCopyValues) {
            TrendEditFree();
            ShowNumberedMessage(66, 0);
            return 1;
        }
    }
    memcpy(TrendCopyFrames, t->PointFrames, (size_t)t->PointCount * sizeof(int32_t));
    memcpy(TrendCopyValues, t->PointValues, (size_t)t->PointCount * sizeof(int32_t));
    TrendCopyLower = t->Lower;
    TrendCopyUpper = t->Upper;
    TrendCopyCount = t->PointCount;
    return 0;
}

// The copy rescaled to this trend's extents. A check-box trend takes the copied frames too,
// since its states are points; points past a shortened animation are left out.
static void Paste(TrendRecord* t)
{
    if (!TrendCopyFrames || TrendCopyCount < 1) {
        ShowNumberedMessage(67, 0);
        return;
    }
    // A copy that starts at frame 0 has a first point inside any animation length, which the reads
    // of n - 1 after the loop depend on.
    if (TrendCopyFrames[0] != 0) return;
    int64_t from = TrendCopyUpper - TrendCopyLower != 0 ? (int64_t)TrendCopyUpper - TrendCopyLower : 1;
    int32_t half = (TrendCopyUpper + TrendCopyLower) / 2, n = 0, F = Frames();
    // One slot is held back for the closing point that may be added at the last frame.
    for (int32_t i = 0; i < TrendCopyCount && n < TrendRoom(t) - 1; i++) {
        if (TrendCopyFrames[i] >= F || (n > 0 && TrendCopyFrames[i] <= t->PointFrames[n - 1])) continue;
        int32_t v = TrendCopyValues[i];
        t->PointFrames[n] = TrendCopyFrames[i];
        // A check-box trend turns values above the middle of the copied extents into 1. Other
        // trends scale: 25 from extents 0 to 100 becomes 50 in extents 0 to 200.
        t->PointValues[n++] = t->TwoState ? (v > half ? 1 : 0)
                                          : t->Lower + (int32_t)((int64_t)(v - TrendCopyLower) * (t->Upper - t->Lower) / from);
    }
    // A copy from a shorter or longer animation may not end on the last frame, so its last value
    // is carried there.
    if (t->PointFrames[n - 1] != F - 1 && F > 1) {
        t->PointFrames[n] = F - 1;
        t->PointValues[n] = t->PointValues[n - 1];
        n++;
    }
    t->PointCount = n;
    if (t->SelectedPoint >= n) t->SelectedPoint = n - 1;
}

static void Flip(TrendRecord* t)
{
    // Mirrors about the middle of the extents: with 0 to 100, 30 becomes 70.
    for (int32_t i = 0; i < t->PointCount; i++) t->PointValues[i] = t->Upper - (t->PointValues[i] - t->Lower);
}

int TrendEditPoints(HostWindow, int32_t id, int32_t index)
{
    if (index < 0 || index >= TrendCount) return 0;
    TrendRecord* t = TrendTable[index];
    int rc = 0;
    switch (id) {
    case TREND_MOVE_LEFT: MoveLeft(t); break;
    case TREND_MOVE_RIGHT: MoveRight(t); break;
    case TREND_MOVE_UP: MoveValues(t, 5); break;
    case TREND_MOVE_DOWN: MoveValues(t, -5); break;
    case TREND_SHARPEN: rc = Filter(t, 1); break;
    case TREND_SMOOTH: rc = Filter(t, 0); break;
    case TREND_SYMMETRY: Symmetry(t); break;
    case TREND_RISING: Slope(t, 1); break;
    case TREND_DROPPING: Slope(t, -1); break;
    // Returns at once because copying leaves the trend's points unchanged.
    case TREND_COPY: return Copy(t);
    case TREND_PASTE: Paste(t); break;
    case TREND_FLIP: Flip(t); break;
    case TREND_SPLINES: t->Splined = t->Splined ? 0 : 1; break;
    // Leaves before the shared ending, so t is not evaluated after its removal.
    case TREND_KILL: TrendRemove(t); return 0;
    case TREND_CLOSE:
        if (t->Window) AnimHost.TrendWindowDestroy(t);
        return 0;
    default: return 0;
    }
    // Shifts, mirroring and pasting can put equal states next to each other; they are dropped
    // before the curve is evaluated.
    if (t->TwoState) DropRepeatedStates(t);
    TrendEvaluate(t);
    return rc;
}

// ---- The dialogs' arithmetic ----

int32_t TrendExtentUpper(int32_t value, int32_t lower, int32_t clampHigh)
{
    if (value > clampHigh) value = clampHigh;
    // Keeps the upper extent at least one above the lower, so the range cannot become empty: value
    // 5 with lower 10 gives 11. This is applied after the clamp and has the last word.
    return value < lower + 1 ? lower + 1 : value;
}

int32_t TrendExtentLower(int32_t value, int32_t upper, int32_t clampLow)
{
    if (value < clampLow) value = clampLow;
    // The mirror of TrendExtentUpper: at most one below the upper extent, again decided after the
    // clamp.
    return value > upper - 1 ? upper - 1 : value;
}

int32_t TrendChooseList(int32_t opId, uint32_t* ids, int32_t room)
{
    const OperationDescriptor* d = OpDescriptorById(opId);
    int32_t n = 0;
    // An unknown operation gives an empty list, and the count stops at room so that ids is not
    // overrun.
    for (int32_t r = 0; d && r < OP_PARAM_ROWS && n < room; r++)
        if (d->ParamValue[r] && d->ParamId[r]) ids[n++] = (uint32_t)d->ParamId[r];
    return n;
}

void TrendEditFree(void)
{
    if (TrendCopyFrames) MemFree(TrendCopyFrames);
    if (TrendCopyValues) MemFree(TrendCopyValues);
    // Cleared pointers make a second call harmless and tell Copy to allocate and Paste to report
    // that nothing was copied.
    TrendCopyFrames = TrendCopyValues = nullptr;
    TrendCopyCount = 0;
}

void TrendEditReset(void)
{
    TrendDragIndex = 0;
    TrendDragging = 0;
    TrendPressedButton = -1;
    TrendPaintValue = TrendPaintLastFrame = 0;
    // Clears the pointers without releasing the blocks, so TrendEditFree has to come first while a
    // copy is held.
    TrendCopyFrames = TrendCopyValues = nullptr;
    TrendCopyLower = TrendCopyUpper = TrendCopyCount = 0;
}
