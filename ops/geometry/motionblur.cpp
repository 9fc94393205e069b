// Motion Blur: each pixel of the region becomes a weighted average of itself and of the
// selected pixels, as they were before the run, that lie behind it along the direction. The
// trail's offsets and weights are worked out once per run. Along the axes the weights fall in
// at most 101 runs of equal weight, so running sums give the same sums in O(runs) a pixel;
// each thread of a banded run keeps sums of its own.
#include <cmath>
#include <vector>

#include "core/image.h"
#include "core/threadslot.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/pathblur.h"
#include "services/opids.h"

int32_t MotionBlurLength = 50;
int32_t MotionBlurDirection;
int32_t MotionBlurAmount = 70;
int32_t MotionBlurStepX, MotionBlurStepY;   // the trail's full offset, set by the setup
int32_t AmountComplement;

enum { MOTION_BLUR_MAX_LENGTH = 2000 };

// Tap k of the trail: the sample's offset behind the pixel and its weight.
static int32_t TapX[MOTION_BLUR_MAX_LENGTH], TapY[MOTION_BLUR_MAX_LENGTH], TapWeight[MOTION_BLUR_MAX_LENGTH];
static int32_t BlurWidth, BlurHeight;

// The axis path: taps k at offset k x (StepX, StepY) / L exactly, the weights in runs.
struct WeightRun {
    int32_t First, Last, Weight;   // taps First..Last weigh Weight
};
static std::vector<WeightRun> Runs;
static int32_t AxisX, AxisY;   // -1, 0 or 1: the unit step of the trail; both 0: no axis path

// The running sums of one thread.
struct AxisSums {
    std::vector<int32_t> RowSums;      // horizontal: prefix sums of the row, four planes of W + 1
    int32_t RowCached = -1;
    std::vector<int32_t> ColumnSums;   // vertical: per column, per run, R G B and count
    int32_t ColumnRow = -1;            // the row ColumnSums hold, or -1
};
static AxisSums Sums[THREAD_SLOTS];

static void AxisSetup(int32_t L)
{
    AxisX = AxisY = 0;
    Runs.clear();
    for (AxisSums& t : Sums) t = AxisSums();   // the last run's sums go
    if (MotionBlurStepX == 0 && (MotionBlurStepY == L || MotionBlurStepY == -L)) AxisY = MotionBlurStepY / L;
    else if (MotionBlurStepY == 0 && (MotionBlurStepX == L || MotionBlurStepX == -L)) AxisX = MotionBlurStepX / L;
    else return;
    for (int32_t k = 0; k < L; k++) {
        if (TapWeight[k] == 0) continue;   // weighs nothing in either sum
        if (!Runs.empty() && Runs.back().Weight == TapWeight[k] && Runs.back().Last == k - 1) Runs.back().Last = k;
        else Runs.push_back({k, k, TapWeight[k]});
    }
    // Short trails have a weight of their own at every tap: the plain path is as quick.
    if (Runs.size() >= (size_t)L) AxisX = AxisY = 0;
}

// The sample at (sx, sy) as PathSample takes it: its R, G, B (alpha mode: alpha three times)
// and 1, or nothing outside the image, the undo copy or the selection.
static inline bool Sample(int32_t sx, int32_t sy, int32_t v[4])
{
    const int32_t ux = sx - UndoX0, uy = sy - UndoY0;
    if (sx < 0 || sx >= BlurWidth || ux < 0 || ux >= UndoWidth || sy < 0 || sy >= BlurHeight || uy < 0 ||
        uy >= UndoHeight)
        return false;
    if (!SelectionMask[(size_t)sy * (size_t)BlurWidth + (size_t)sx]) return false;
    const uint8_t* q = UndoCopyPixels + ((size_t)UndoCopyRows[uy] + (size_t)ux) * 4;
    if (OpAlphaMode) v[0] = v[1] = v[2] = q[3];
    else v[0] = q[0], v[1] = q[1], v[2] = q[2];
    v[3] = 1;
    return true;
}

static void FillRow(AxisSums& t, int32_t y)
{
    const size_t n = (size_t)BlurWidth + 1;
    std::vector<int32_t>& sums = t.RowSums;
    sums.assign(4 * n, 0);
    for (int32_t x = 0; x < BlurWidth; x++) {
        int32_t v[4] = {0, 0, 0, 0};
        Sample(x, y, v);
        for (int c = 0; c < 4; c++) sums[c * n + x + 1] = sums[c * n + x] + v[c];
    }
    t.RowCached = y;
}

static void HorizontalSums(PathSums& s, int32_t x, int32_t y)
{
    AxisSums& t = Sums[ThreadSlot];
    if (t.RowCached != y) FillRow(t, y);
    const std::vector<int32_t>& sums = t.RowSums;
    const size_t n = (size_t)BlurWidth + 1;
    for (const WeightRun& r : Runs) {
        // Taps First..Last sample x - k x AxisX.
        int32_t lo = AxisX > 0 ? x - r.Last : x + r.First, hi = AxisX > 0 ? x - r.First : x + r.Last;
        if (lo < 0) lo = 0;
        if (hi > BlurWidth - 1) hi = BlurWidth - 1;
        if (lo > hi) continue;
        for (int c = 0; c < 3; c++) s.S[c] += (int64_t)r.Weight * (sums[c * n + hi + 1] - sums[c * n + lo]);
        s.Wt += (int64_t)r.Weight * (sums[3 * n + hi + 1] - sums[3 * n + lo]);
    }
}

// Rows of run r at row y: y - k x AxisY for its taps.
static inline void RunRows(const WeightRun& r, int32_t y, int32_t* lo, int32_t* hi)
{
    *lo = AxisY > 0 ? y - r.Last : y + r.First;
    *hi = AxisY > 0 ? y - r.First : y + r.Last;
}

// Every column's run sums for row y, from scratch (start) or slid down one row.
static void ColumnsTo(AxisSums& t, int32_t y)
{
    const size_t runs = Runs.size();
    std::vector<int32_t>& columns = t.ColumnSums;
    if (columns.size() != (size_t)BlurWidth * runs * 4) columns.assign((size_t)BlurWidth * runs * 4, 0);
    const bool slide = t.ColumnRow >= 0 && y == t.ColumnRow + 1;
    for (int32_t x = 0; x < BlurWidth; x++) {
        int32_t* sums = &columns[(size_t)x * runs * 4];
        for (size_t i = 0; i < runs; i++, sums += 4) {
            int32_t lo, hi, v[4];
            RunRows(Runs[i], y, &lo, &hi);
            if (slide) {
                if (Sample(x, hi, v))
                    for (int c = 0; c < 4; c++) sums[c] += v[c];
                if (Sample(x, lo - 1, v))
                    for (int c = 0; c < 4; c++) sums[c] -= v[c];
                continue;
            }
            sums[0] = sums[1] = sums[2] = sums[3] = 0;
            for (int32_t row = lo < 0 ? 0 : lo; row <= hi && row < BlurHeight; row++)
                if (Sample(x, row, v))
                    for (int c = 0; c < 4; c++) sums[c] += v[c];
        }
    }
    t.ColumnRow = y;
}

static void VerticalSums(PathSums& s, int32_t x, int32_t y)
{
    AxisSums& t = Sums[ThreadSlot];
    if (t.ColumnRow != y) ColumnsTo(t, y);
    const size_t runs = Runs.size();
    const int32_t* sums = &t.ColumnSums[(size_t)x * runs * 4];
    for (size_t i = 0; i < runs; i++, sums += 4) {
        for (int c = 0; c < 3; c++) s.S[c] += (int64_t)Runs[i].Weight * sums[c];
        s.Wt += (int64_t)Runs[i].Weight * sums[3];
    }
}

int MotionBlurSetup(ImageRecord* image, int32_t viewIndex)
{
    // Scripts, trends and settings files may hand any value; the worker's range holds.
    HoldToRange(&MotionBlurLength, 0, MOTION_BLUR_MAX_LENGTH);
    HoldToRange(&MotionBlurAmount, 0, 100);
    if (MotionBlurAmount == 0 || MotionBlurLength == 0) return RefuseNoChange(viewIndex, 1);
    const int32_t L = MotionBlurLength;
    const double a = MotionBlurDirection / 57.2957795;
    MotionBlurStepX = (int32_t)(L * sin(a));
    MotionBlurStepY = (int32_t)-(L * cos(a));
    BlurWidth = image->Width, BlurHeight = image->Height;
    for (int32_t k = 0; k < L; k++) {
        TapX[k] = (k * MotionBlurStepX) / L;
        TapY[k] = (k * MotionBlurStepY) / L;
        TapWeight[k] = ((L - k) * 100) / L;
    }
    if (MotionBlurStepX <= 0)
        OpRegion.Left = ClampInt(OpRegion.Left + MotionBlurStepX, 0, BlurWidth - 1);
    else
        OpRegion.Right = ClampInt(OpRegion.Right + MotionBlurStepX, 0, BlurWidth - 1);
    if (MotionBlurStepY <= 0)
        OpRegion.Top = ClampInt(OpRegion.Top + MotionBlurStepY, 0, BlurHeight - 1);
    else
        OpRegion.Bottom = ClampInt(OpRegion.Bottom + MotionBlurStepY, 0, BlurHeight - 1);
    OpRegionToWindowBox(viewIndex);
    AmountComplement = 100 - MotionBlurAmount;
    AxisSetup(L);
    return 0;
}

void MotionBlurWorker(uint8_t* p, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !SelectionMask) return;
    PathSums s = {};
    if (AxisX) {
        HorizontalSums(s, x, y);
        PathFinish(p, s, 400, MotionBlurAmount);
        return;
    }
    if (AxisY) {
        VerticalSums(s, x, y);
        PathFinish(p, s, 400, MotionBlurAmount);
        return;
    }
    for (int32_t k = 0; k < MotionBlurLength; k++)
        PathSample(s, x - TapX[k], y - TapY[k], TapWeight[k], BlurWidth, BlurHeight);
    PathFinish(p, s, 400, MotionBlurAmount);
}

static const OpRowSpec MotionBlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MotionBlurLength, nullptr, 10510, 0, 0, 200, 0, 2000, 0, ""},              // "Length"
    {&MotionBlurDirection, nullptr, 10520, 0, -360, 360, -99999, 99999, 360, ""},   // "Direction"
    {&MotionBlurAmount, nullptr, 10530, 0, 0, 100, 0, 100, 0, ""},               // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow MotionBlurBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 10510, 0, 0, 0, nullptr},  // Length
    {6022, 6023, 10520, 0, 360, PANEL_ROW_RANGE, nullptr},  // Direction
    {6032, 6033, 10530, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow MotionBlurFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Length"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Direction"},
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Amount"},
};
static const OpCommandRow MotionBlurCommands[] = {
    PanelTrend(6014, 10510),
    PanelTrend(6024, 10520),
    PanelTrend(6034, 10530),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MotionBlurPanel[] = R"panel(caption "Motion Blur"
    row 6012 6013 6011 6014 "Length"
    row 6022 6023 6021 6024 "Direction"
    row 6032 6033 6031 6034 "Amount"
    text 6011 "Length"
    text 6021 "Direction"
    text 6031 "Amount"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MotionBlurKeywords[] = {
    // keyword, count, runs, arguments
    {"MOTIONBLUR", 3, 1, {KwInt(0), KwInt(1), KwInt(2)}},
};
extern const OpSpec MotionBlurOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MOTION_BLUR, {"C3Dlg", MotionBlurPanel, MotionBlurBars, MotionBlurFill, MotionBlurCommands}, OPF_WHOLE_IMAGE | OPF_BANDS | OPF_KEEPS_TO_AREA,
    {MotionBlurSetup, nullptr, ApplyGenerations, MotionBlurWorker, nullptr, nullptr, nullptr},
    {},
    MotionBlurRows, MotionBlurKeywords};
