// Derivative, Variance and NLog: per-pixel quantities written back as colour. Derivative and
// Variance read the unchanged image from the undo copy; NLog maps each channel through a
// table of b^c modulo 255 built once per run.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "core/threadslot.h"
#include "opframework/applydrivers.h"
#include "opframework/bands.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "services/progress.h"

int32_t DerivativeOnGray;
int32_t DerivativeMultiply = 1;
int32_t DerivativeAdd;
int32_t VarianceMultiply = 4;
int32_t VarianceRadius = 2;
int32_t VarianceAdd;
int32_t NLogBase = 10;

// From this radius on the window's histogram is cheaper than reading the window twice.
enum { VARIANCE_MAX_RADIUS = 100, MULTIPLY_MAX = 80, VARIANCE_HISTOGRAM_RADIUS = 4 };

// The final write: colour by the mask, or in alpha mode the weighted luminance of the three
// results blended with the pixel's alpha.
static void WriteResult(uint8_t* p, const int32_t out[3], int32_t m)
{
    if (OpAlphaMode) {
        int32_t a = p[3];
        int32_t r = (a * (255 - m) + out[0] * m) / 255, g = (a * (255 - m) + out[1] * m) / 255,
                b = (a * (255 - m) + out[2] * m) / 255;
        p[3] = (uint8_t)(r * 85 / 255 + g * 105 / 255 + b * 65 / 255);
        return;
    }
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)((p[c] * (255 - m) + out[c] * m) / 255);
}

static const uint8_t* CopyAt(int32_t ux, int32_t uy)
{
    return UndoCopyPixels + ((size_t)UndoCopyRows[uy] + ux) * 4;
}

// ---- Derivative ----

int DerivativeSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&DerivativeMultiply, 1, MULTIPLY_MAX);
    GrowOpRegion(image, viewIndex, 1);
    return 0;
}

int DerivativeWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!UndoCopyPixels) return 1;
    int32_t e = DerivativeMultiply;
    return ForRegion(pixels, mask, [e](uint8_t* p, int32_t x, int32_t y, int32_t m) {
        int32_t ux = ClampInt(x - UndoX0, 0, UndoWidth - 1), uy = ClampInt(y - UndoY0, 0, UndoHeight - 1);
        const uint8_t* u = CopyAt(ux, uy);
        int32_t out[3];
        for (int c = 0; c < 3; c++) {
            int32_t d = 0;
            if (ux > 0) d = u[c] - CopyAt(ux - 1, uy)[c];
            if (uy > 0) d += u[c] - CopyAt(ux, uy - 1)[c];
            int32_t de = d * e, mag = de < 0 ? -de : de;
            int32_t base = DerivativeAdd ? p[c] : (DerivativeOnGray ? 127 : 0);
            out[c] = ClampByte(base + (DerivativeOnGray ? de : mag));
        }
        WriteResult(p, out, m);
    });
}

// ---- Variance ----

int VarianceSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&VarianceRadius, 0, VARIANCE_MAX_RADIUS);
    HoldToRange(&VarianceMultiply, 1, MULTIPLY_MAX);
    GrowOpRegion(image, viewIndex, VarianceRadius);
    return 0;
}

// The mean deviation of a channel from the window's histogram: values below the truncated
// mean count mean - v, the others v - mean.
static int64_t MeanDeviation(const uint16_t* counts, int64_t sum, int64_t n, int32_t* mean)
{
    int32_t mu = (int32_t)(sum / n);
    int64_t below = 0, belowSum = 0;
    for (int32_t v = 0; v < mu; v++) {
        below += counts[v];
        belowSum += (int64_t)v * counts[v];
    }
    *mean = mu;
    return (sum - (int64_t)mu * n) + 2 * ((int64_t)mu * below - belowSum);
}

// Per column of the copy, the histogram of the window's rows.
struct VarianceColumns {
    uint16_t* Counts;   // per column, 3 x 256
    int32_t* Sums;      // per column, 3
};

static void ColumnRow(VarianceColumns& t, int32_t uy, int sign)
{
    for (int32_t u = 0; u < UndoWidth; u++) {
        const uint8_t* q = CopyAt(u, uy);
        uint16_t* counts = t.Counts + (size_t)u * 768;
        for (int c = 0; c < 3; c++) {
            counts[c * 256 + q[c]] = (uint16_t)(counts[c * 256 + q[c]] + sign);
            t.Sums[(size_t)u * 3 + c] += sign * q[c];
        }
    }
}

static void WindowColumn(const VarianceColumns& t, uint16_t* window, int64_t* sums, int32_t u, int sign)
{
    const uint16_t* counts = t.Counts + (size_t)u * 768;
    if (sign > 0)
        for (int i = 0; i < 768; i++) window[i] = (uint16_t)(window[i] + counts[i]);
    else
        for (int i = 0; i < 768; i++) window[i] = (uint16_t)(window[i] - counts[i]);
    for (int c = 0; c < 3; c++) sums[c] += sign * t.Sums[(size_t)u * 3 + c];
}

// One thread's column histograms and the copy rows they hold (top > bottom: none).
struct VarianceBand {
    VarianceColumns T;
    int32_t Top, Bottom;
};

struct VarianceRun {
    uint8_t* Pixels;
    const uint8_t* Mask;
    int32_t R;
    VarianceBand* Bands;   // one per slot; null: every pixel reads its window
};

static void WriteVariance(uint8_t* p, int32_t m, const int64_t dev[3], int64_t n)
{
    int32_t out[3];
    for (int c = 0; c < 3; c++) {
        int64_t value = dev[c] * VarianceMultiply / n + (VarianceAdd ? p[c] : 0);
        out[c] = value > 255 ? 255 : (int32_t)value;
    }
    WriteResult(p, out, m);
}

// Row y from the column histograms, moved down to it (or made afresh when the band starts
// away from the rows they hold).
static void VarianceHistogramRow(const VarianceRun& run, VarianceBand& band, int32_t y)
{
    const int32_t w = ActionImage->Width, r = run.R;
    VarianceColumns& t = band.T;
    uint16_t window[768];
    int32_t uy = y - UndoY0;
    int32_t v0 = uy - r < 0 ? 0 : uy - r, v1 = uy + r > UndoHeight - 1 ? UndoHeight - 1 : uy + r;
    if (v0 > band.Bottom || v1 < band.Top) {
        memset(t.Counts, 0, (size_t)UndoWidth * 768 * 2);
        memset(t.Sums, 0, (size_t)UndoWidth * 3 * 4);
        band.Top = v0, band.Bottom = v0 - 1;
    }
    while (band.Bottom < v1) ColumnRow(t, ++band.Bottom, 1);
    while (band.Top < v0) ColumnRow(t, band.Top++, -1);
    int32_t left = OpRegion.Left - UndoX0;
    int32_t u0 = left - r < 0 ? 0 : left - r, u1 = left + r > UndoWidth - 1 ? UndoWidth - 1 : left + r;
    memset(window, 0, sizeof window);
    int64_t sums[3] = {0, 0, 0};
    for (int32_t u = u0; u <= u1; u++) WindowColumn(t, window, sums, u, 1);
    int64_t rows = v1 - v0 + 1;
    for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
        int32_t ux = x - UndoX0;
        if (ux > left) {
            if (ux + r <= UndoWidth - 1) WindowColumn(t, window, sums, ux + r, 1), u1++;
            if (ux - r - 1 >= 0) WindowColumn(t, window, sums, ux - r - 1, -1), u0++;
        }
        int32_t m = run.Mask ? run.Mask[(size_t)y * w + x] : 255;
        if (!m) continue;
        int64_t n = rows * (u1 - u0 + 1);
        int64_t dev[3];
        for (int c = 0; c < 3; c++) {
            int32_t mean;
            dev[c] = MeanDeviation(window + c * 256, sums[c], n, &mean);
        }
        WriteVariance(run.Pixels + ((size_t)y * w + x) * 4, m, dev, n);
    }
}

// Row y with each pixel reading its whole window.
static void VarianceDirectRow(const VarianceRun& run, int32_t y)
{
    const int32_t w = ActionImage->Width, r = run.R;
    for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
        int32_t m = run.Mask ? run.Mask[(size_t)y * w + x] : 255;
        if (!m) continue;
        int32_t ux = x - UndoX0, uy = y - UndoY0;
        int32_t u0 = ux - r < 0 ? 0 : ux - r, u1 = ux + r > UndoWidth - 1 ? UndoWidth - 1 : ux + r;
        int32_t v0 = uy - r < 0 ? 0 : uy - r, v1 = uy + r > UndoHeight - 1 ? UndoHeight - 1 : uy + r;
        int64_t n = (int64_t)(u1 - u0 + 1) * (v1 - v0 + 1);
        if (n <= 0) continue;
        int64_t sum[3] = {0, 0, 0}, dev[3] = {0, 0, 0};
        for (int32_t v = v0; v <= v1; v++) {
            const uint8_t* q = CopyAt(u0, v);
            for (int32_t u = u0; u <= u1; u++, q += 4)
                for (int c = 0; c < 3; c++) sum[c] += q[c];
        }
        int32_t mean[3];
        for (int c = 0; c < 3; c++) mean[c] = (int32_t)(sum[c] / n);
        for (int32_t v = v0; v <= v1; v++) {
            const uint8_t* q = CopyAt(u0, v);
            for (int32_t u = u0; u <= u1; u++, q += 4)
                for (int c = 0; c < 3; c++) dev[c] += std::abs(mean[c] - q[c]);
        }
        WriteVariance(run.Pixels + ((size_t)y * w + x) * 4, m, dev, n);
    }
}

static void VarianceBandRows(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    const VarianceRun& run = *(const VarianceRun*)context;
    for (int32_t y = top; y <= bottom; y++) {
        if (run.Bands) VarianceHistogramRow(run, run.Bands[slot], y);
        else VarianceDirectRow(run, y);
    }
}

// Large radii: per column of the copy a histogram of the rows in the window, moved down a row
// at a time; along a row the window's histogram takes the column entering and drops the one
// leaving. The cost hardly grows with the radius, and the result is the same integers. Each
// thread of a banded run has histograms of its own, as many as can be had.
int VarianceWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!UndoCopyPixels) return 1;
    if (!ActionImage || !pixels) return 1;
    int32_t r = ClampInt(VarianceRadius, 0, VARIANCE_MAX_RADIUS);
    VarianceBand bands[THREAD_SLOTS];
    int32_t slots = 0;
    if (r >= VARIANCE_HISTOGRAM_RADIUS) {
        uint64_t counts = (uint64_t)UndoWidth * 768 * 2, sums = (uint64_t)UndoWidth * 3 * 4;
        for (int32_t want = OpBandThreads(); slots < want && counts <= 0x7fffffffu; slots++) {
            VarianceBand& b = bands[slots];
            b.T.Counts = (uint16_t*)MemAlloc((uint32_t)counts, "varcols");
            b.T.Sums = b.T.Counts ? (int32_t*)MemAlloc((uint32_t)sums, "varsums") : nullptr;
            b.Top = 0, b.Bottom = -1;
            if (b.T.Sums) continue;
            if (b.T.Counts) MemFree(b.T.Counts);
            break;
        }
    }
    VarianceRun run = {pixels, mask, r, slots ? bands : nullptr};
    BandJob job = {VarianceBandRows, nullptr, &run, OpRegion.Top, OpRegion.Bottom, OpRegion.Top,
                   slots ? slots : THREAD_SLOTS, BAND_ROWS, 0};
    int rc = RunBands(job);
    for (int32_t i = 0; i < slots; i++) {
        MemFree(bands[i].T.Counts);
        MemFree(bands[i].T.Sums);
    }
    return rc;
}

// ---- NLog ----

// b^c as the exact integer rounded to the nearest double, truncated to 64 bits (magnitudes
// of 2^63 and more give -2^63, as the processor's conversion does), kept to its low 32 bits
// and reduced modulo 255 with the sign of the value. Exact integers keep both C runtimes
// to the same table, whatever their pow.
static uint8_t NLogValue(int64_t base, int32_t c)
{
    const int64_t minInt64 = INT64_MIN;
    bool negative = base < 0 && (c & 1);
    unsigned __int128 magnitude = 1, b = (unsigned __int128)(base < 0 ? -base : base);
    bool huge = false;
    for (int32_t k = 0; k < c && !huge; k++) {
        magnitude *= b;
        if (magnitude >> 64) huge = true;
    }
    int64_t t;
    if (huge) {
        t = minInt64;
    } else {
        double d = (double)(uint64_t)magnitude;
        t = d >= 9223372036854775808.0 ? minInt64 : (negative ? -(int64_t)d : (int64_t)d);
    }
    int32_t k = (int32_t)(uint32_t)(uint64_t)t;
    int32_t n = k % 255;
    return (uint8_t)n;
}

void NLogBuildTable(int32_t base, uint8_t table[256])
{
    for (int32_t c = 0; c < 256; c++) table[c] = NLogValue(base, c);
}

// The table of the base it was built for; rebuilt when a run finds another base.
static uint8_t NLogTable[256];
static int32_t NLogTableBase;
static int32_t NLogTableBuilt;

void NLogWorker(uint8_t* pixel, int32_t, int32_t, int32_t m)
{
    if (m == 0) return;
    if (!NLogTableBuilt || NLogTableBase != NLogBase) {
        NLogBuildTable(NLogBase, NLogTable);
        NLogTableBase = NLogBase;
        NLogTableBuilt = 1;
    }
    for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)((pixel[c] * (255 - m) + NLogTable[pixel[c]] * m) / 255);
}

static const OpRowSpec DerivativeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DerivativeOnGray, nullptr, 12820, PARAM_INT, 0, 1, 0, 1, 0, ""},       // "On Gray"
    {&DerivativeMultiply, nullptr, 12810, PARAM_INT, 1, 20, 1, 80, 0, ""},   // "Multiply"
    {&DerivativeAdd, nullptr, 12830, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Add"
};
const OpSpec DerivativeOpRow = {
    3161, "DerDlg", 0,
    {DerivativeSetup, nullptr, ApplyWholeImage, DerivativeWorker, nullptr, nullptr, nullptr},
    {},
    DerivativeRows, 3};

static const OpRowSpec VarianceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&VarianceMultiply, nullptr, 12930, PARAM_INT, 1, 20, 1, 80, 0, ""},   // "Multiply"
    {&VarianceRadius, nullptr, 12910, PARAM_INT, 0, 10, 0, 100, 0, ""},    // "Radius"
    {&VarianceAdd, nullptr, 12920, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Add"
};
const OpSpec VarianceOpRow = {
    3162, "VarDlg", OPF_BANDS,
    {VarianceSetup, nullptr, ApplyWholeImage, VarianceWorker, nullptr, nullptr, nullptr},
    {},
    VarianceRows, 3};

static const OpRowSpec NLogRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&NLogBase, nullptr, 17188, PARAM_INT, 2, 255, 2, 255, 0, ""},   // "Logarithmatize Colors"
};
const OpSpec NLogOpRow = {
    3226, "LOGDLG", 0,
    {NoOpCallback, nullptr, ApplyGenerations, NLogWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(NLogDialogInit), nullptr, nullptr, OP_PANEL(NLogParamLookup), nullptr, OP_PANEL(NLogCommand),
     nullptr, nullptr},
    NLogRows, 1};

int NLogRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, NLogOpRow);
}
