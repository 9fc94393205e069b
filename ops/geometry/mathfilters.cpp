// Derivative, Variance and NLog: per-pixel quantities written back as colour. Derivative and
// Variance read the unchanged image from the undo copy; NLog maps each channel through a
// table of b^c modulo 255 built before the run, a row at a time.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <immintrin.h>

#include "core/gausskernel.h"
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
#include "services/opids.h"
#include "services/progress.h"

int32_t DerivativeOnGray;
int32_t DerivativeMultiply = 1;
int32_t DerivativeAdd;
int32_t VarianceMultiply = 4;
int32_t VarianceRadius = 2;
int32_t VarianceAdd;
int32_t NLogBase = 10;

// Up to VARIANCE_PLANES_RADIUS the window is read from planes of the copy's channels, many
// values at a time; beyond it the window's histogram is cheaper.
// Without scratch, windows up to VARIANCE_WALK_RADIUS are read value by value.
enum { VARIANCE_MAX_RADIUS = 100, MULTIPLY_MAX = 80, VARIANCE_PLANES_RADIUS = 31, VARIANCE_WALK_RADIUS = 10 };
// Target rows of the copy converted to planes at once, and the bytes after a plane row that
// a read of the window's last values may reach.
enum { VARIANCE_PLANE_ROWS = 64, VARIANCE_PLANE_PAD = 32 };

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

// ---- Variance from column histograms ----
//
// The mean deviation is (sum - mean x n) + 2 x (mean x below - the sum of the values below),
// `below` counting the window's values under its truncated mean. Per column of a strip of the
// copy the histogram of the window's rows is kept, with the count and sum of each bin of 16
// values; along a row the window takes the column entering and drops the one leaving. Below
// the mean's bin the bins answer; within it the 16 counts of the window's histogram are needed,
// kept per bin and brought up to the window's columns when the mean falls into it. The strip's
// columns stay in the nearest caches while its rows go down.

// One column's histograms of the window's rows (counts at most 201).
struct VarianceColumn {
    uint8_t Counts[3][256];
    uint16_t BinCounts[3][16];
    uint16_t BinSums[3][16];   // at most 201 x 255
    int32_t Sums[3];
    int32_t Pad;
};

// The window along a row (counts at most 201 x 201, below 2^16): its bins and sums, and per
// channel and bin its 16 counts as they were for columns From..To (From > To: never made).
struct VarianceWindow {
    uint16_t BinCounts[3][16];
    uint32_t BinSums[3][16];
    int32_t Sums[3];
    uint16_t Counts[3][16][16];
    int32_t From[3][16], To[3][16];
};

// One thread's columns: those of a strip and the windows its rows reach across.
struct VarianceBand {
    VarianceColumn* Columns;
};

// Copy row v into (sign 1) or out of (-1) the histograms of columns uL..uR.
static void VarianceColumnsRow(VarianceColumn* columns, int32_t uL, int32_t uR, int32_t v, int sign)
{
    const uint8_t* q = CopyAt(uL, v);
    for (int32_t u = uL; u <= uR; u++, q += 4) {
        VarianceColumn& t = columns[u - uL];
        for (int c = 0; c < 3; c++) {
            const int32_t value = q[c], bin = value >> 4;
            t.Counts[c][value] = (uint8_t)(t.Counts[c][value] + sign);
            t.BinCounts[c][bin] = (uint16_t)(t.BinCounts[c][bin] + sign);
            t.BinSums[c][bin] = (uint16_t)(t.BinSums[c][bin] + sign * value);
            t.Sums[c] += sign * value;
        }
    }
}

struct VarianceRun {
    uint8_t* Pixels;
    const uint8_t* Mask;
    int32_t R;
    VarianceBand* Bands;   // one per slot, or null
    struct VariancePlanes* Planes;   // one per slot, or null; neither: every pixel reads its window
};

// A deviation is below 255 x n, n at most 201 x 201 values and the multiplier at most 80:
// the product stays within 32 bits.
static void WriteVariance(uint8_t* p, int32_t m, const int64_t dev[3], int64_t n)
{
    int32_t out[3];
    for (int c = 0; c < 3; c++) {
        int32_t value = (int32_t)((uint32_t)dev[c] * (uint32_t)VarianceMultiply / (uint32_t)n) + (VarianceAdd ? p[c] : 0);
        out[c] = value > 255 ? 255 : (int32_t)value;
    }
    WriteResult(p, out, m);
}

// Columns of a strip: with those its windows reach beyond it, a few hundred kilobytes.
enum { VARIANCE_STRIP = 256 };
// Rows of a band's set-up that cost as much as one of its rows: of the histograms, of the planes.
enum { VARIANCE_ROWS_A_SETUP_ROW = 12, VARIANCE_PLANE_ROWS_A_ROW = 40 };

// Sixteen lanes of bytes and words (the bins of a channel, or the counts of one), and eight of
// double words and words (half of them).
typedef uint8_t VarianceBytes __attribute__((vector_size(16)));
typedef uint16_t VarianceWords __attribute__((vector_size(32)));
typedef uint16_t VarianceWords8 __attribute__((vector_size(16)));
typedef uint32_t VarianceLongs8 __attribute__((vector_size(32)));
typedef uint32_t VarianceLongs4 __attribute__((vector_size(16)));

static const VarianceColumn VarianceNoColumn = {};

// Lanes below n, for n = 0..16: all ones in words and in double words; and each lane's index.
struct VarianceLaneMasks {
    uint16_t Words[17][16];
    uint32_t Longs[17][16];
    uint32_t Lanes[16];
    constexpr VarianceLaneMasks() : Words(), Longs(), Lanes()
    {
        for (int n = 0; n <= 16; n++)
            for (int i = 0; i < n; i++) Words[n][i] = 0xFFFF, Longs[n][i] = 0xFFFFFFFFu;
        for (int i = 0; i < 16; i++) Lanes[i] = (uint32_t)i;
    }
};
static constexpr VarianceLaneMasks VarianceBelow{};

// The window with column `in` taken in and `out` dropped.
__attribute__((always_inline)) static inline void VarianceWindowMove(VarianceWindow& w, const VarianceColumn& in,
                                                                     const VarianceColumn& out)
{
    for (int c = 0; c < 3; c++) {
        VarianceWords counts, add, drop;
        memcpy(&counts, w.BinCounts[c], sizeof counts);
        memcpy(&add, in.BinCounts[c], sizeof add);
        memcpy(&drop, out.BinCounts[c], sizeof drop);
        counts += add - drop;
        memcpy(w.BinCounts[c], &counts, sizeof counts);
        for (int half = 0; half < 2; half++) {
            VarianceLongs8 sums;
            VarianceWords8 more, less;
            memcpy(&sums, &w.BinSums[c][8 * half], sizeof sums);
            memcpy(&more, &in.BinSums[c][8 * half], sizeof more);
            memcpy(&less, &out.BinSums[c][8 * half], sizeof less);
            sums += __builtin_convertvector(more, VarianceLongs8) - __builtin_convertvector(less, VarianceLongs8);
            memcpy(&w.BinSums[c][8 * half], &sums, sizeof sums);
        }
        w.Sums[c] += in.Sums[c] - out.Sums[c];
    }
}

// The sum of the sixteen words at p in lanes below n (modulo 2^16: the words of a window add
// up below it).
__attribute__((always_inline)) static inline uint32_t VarianceWordsBelow(const uint16_t* p, int32_t n)
{
    VarianceWords v, mask;
    memcpy(&v, p, sizeof v);
    memcpy(&mask, VarianceBelow.Words[n], sizeof mask);
    v &= mask;
    VarianceWords8 s = __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7) +
                       __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
    s += __builtin_shufflevector(s, s, 4, 5, 6, 7, 0, 1, 2, 3);
    s += __builtin_shufflevector(s, s, 2, 3, 0, 1, 6, 7, 4, 5);
    s += __builtin_shufflevector(s, s, 1, 0, 3, 2, 5, 4, 7, 6);
    return s[0];
}

// The sum of two halves of eight double words in lanes below n.
__attribute__((always_inline)) static inline uint32_t VarianceLongsBelow(const VarianceLongs8& lo,
                                                                          const VarianceLongs8& hi, int32_t n)
{
    VarianceLongs8 mlo, mhi;
    memcpy(&mlo, &VarianceBelow.Longs[n][0], sizeof mlo);
    memcpy(&mhi, &VarianceBelow.Longs[n][8], sizeof mhi);
    const VarianceLongs8 v = (lo & mlo) + (hi & mhi);
    VarianceLongs4 s = __builtin_shufflevector(v, v, 0, 1, 2, 3) + __builtin_shufflevector(v, v, 4, 5, 6, 7);
    s += __builtin_shufflevector(s, s, 2, 3, 0, 1);
    s += __builtin_shufflevector(s, s, 1, 0, 3, 2);
    return s[0];
}

// Channel c's counts of bin k for the window's columns u0..u1 (indices into `columns`): the
// columns that came and went since they were last made, or all of them anew when that is less.
__attribute__((always_inline)) static inline const uint16_t* VarianceBinCounts(VarianceWindow& w,
                                                                               const VarianceColumn* columns, int c,
                                                                               int k, int32_t u0, int32_t u1)
{
    uint16_t* at = w.Counts[c][k];
    int32_t& from = w.From[c][k];
    int32_t& to = w.To[c][k];
    VarianceWords counts;
    if (from > to || (u1 - to) + (u0 - from) > u1 - u0 + 1) {
        counts = VarianceWords{};
        from = u0, to = u0 - 1;
    } else {
        memcpy(&counts, at, sizeof counts);
    }
    VarianceBytes bytes;
    for (int32_t u = to + 1; u <= u1; u++) {
        memcpy(&bytes, &columns[u].Counts[c][16 * k], sizeof bytes);
        counts += __builtin_convertvector(bytes, VarianceWords);
    }
    for (int32_t u = from; u < u0; u++) {
        memcpy(&bytes, &columns[u].Counts[c][16 * k], sizeof bytes);
        counts -= __builtin_convertvector(bytes, VarianceWords);
    }
    memcpy(at, &counts, sizeof counts);
    from = u0, to = u1;
    return at;
}

// Channel c's mean deviation over the window of n values (columns u0..u1 of `columns`).
__attribute__((always_inline)) static inline int64_t VarianceDeviation(VarianceWindow& w,
                                                                       const VarianceColumn* columns, int c,
                                                                       int32_t u0, int32_t u1, int32_t n)
{
    const int32_t sum = w.Sums[c], mean = sum / n, k = mean >> 4, t = mean & 15;
    uint32_t below = VarianceWordsBelow(w.BinCounts[c], k);
    VarianceLongs8 lo, hi;
    memcpy(&lo, &w.BinSums[c][0], sizeof lo);
    memcpy(&hi, &w.BinSums[c][8], sizeof hi);
    uint32_t belowSum = VarianceLongsBelow(lo, hi, k);
    if (t) {
        // The values of bin k are 16k + lane.
        const uint16_t* counts = VarianceBinCounts(w, columns, c, k, u0, u1);
        const uint32_t fine = VarianceWordsBelow(counts, t);
        VarianceWords8 a, b;
        VarianceLongs8 lanesLo, lanesHi;
        memcpy(&a, counts, sizeof a);
        memcpy(&b, counts + 8, sizeof b);
        memcpy(&lanesLo, &VarianceBelow.Lanes[0], sizeof lanesLo);
        memcpy(&lanesHi, &VarianceBelow.Lanes[8], sizeof lanesHi);
        below += fine;
        belowSum += (uint32_t)(16 * k) * fine +
                    VarianceLongsBelow(__builtin_convertvector(a, VarianceLongs8) * lanesLo,
                                       __builtin_convertvector(b, VarianceLongs8) * lanesHi, t);
    }
    return (sum - (int64_t)mean * n) + 2 * ((int64_t)mean * below - (int64_t)belowSum);
}

// Target rows top..bottom of the strip of image columns x0..x1 from its column histograms,
// made for the first row and moved down a row at a time.
__attribute__((always_inline)) static inline void VarianceStripRowsOf(const VarianceRun& run, VarianceColumn* columns,
                                                                      int32_t x0, int32_t x1, int32_t top,
                                                                      int32_t bottom)
{
    const int32_t w = ActionImage->Width, r = run.R;
    const int32_t uL = x0 - UndoX0 - r < 0 ? 0 : x0 - UndoX0 - r;
    const int32_t uR = x1 - UndoX0 + r > UndoWidth - 1 ? UndoWidth - 1 : x1 - UndoX0 + r;
    if (uL > uR) return;
    VarianceWindow window;
    int32_t v0 = 0, v1 = -1;   // the copy rows the columns hold
    for (int32_t y = top; y <= bottom; y++) {
        const int32_t uy = y - UndoY0;
        const int32_t a = uy - r < 0 ? 0 : uy - r, b = uy + r > UndoHeight - 1 ? UndoHeight - 1 : uy + r;
        if (a > b) continue;
        if (v0 > v1 || a > v1 || b < v0) {
            memset(columns, 0, sizeof *columns * (size_t)(uR - uL + 1));
            v0 = a, v1 = a - 1;
        }
        while (v1 < b) VarianceColumnsRow(columns, uL, uR, ++v1, 1);
        while (v0 < a) VarianceColumnsRow(columns, uL, uR, v0++, -1);
        const int32_t rows = v1 - v0 + 1;
        memset(window.BinCounts, 0, sizeof window.BinCounts);
        memset(window.BinSums, 0, sizeof window.BinSums);
        memset(window.Sums, 0, sizeof window.Sums);
        for (int c = 0; c < 3; c++)
            for (int k = 0; k < 16; k++) window.From[c][k] = 1, window.To[c][k] = 0;
        // The window's columns u0..u1 of the copy.
        int32_t u0 = uL, u1 = uL - 1;
        for (int32_t x = x0; x <= x1; x++) {
            const int32_t ux = x - UndoX0;
            const int32_t first = ux - r < 0 ? 0 : ux - r, last = ux + r > UndoWidth - 1 ? UndoWidth - 1 : ux + r;
            while (u1 < last || u0 < first) {
                const bool take = u1 < last, drop = u0 < first;
                VarianceWindowMove(window, take ? columns[++u1 - uL] : VarianceNoColumn,
                                   drop ? columns[u0++ - uL] : VarianceNoColumn);
            }
            const int32_t m = run.Mask ? run.Mask[(size_t)y * w + x] : 255;
            if (!m || u0 > u1) continue;
            const int32_t n = (u1 - u0 + 1) * rows;
            int64_t dev[3];
            for (int c = 0; c < 3; c++) dev[c] = VarianceDeviation(window, columns, c, u0 - uL, u1 - uL, n);
            WriteVariance(run.Pixels + ((size_t)y * w + x) * 4, m, dev, n);
        }
    }
}

typedef void (*VarianceStripFn)(const VarianceRun&, VarianceColumn*, int32_t, int32_t, int32_t, int32_t);

static void VarianceStripRowsSse2(const VarianceRun& run, VarianceColumn* columns, int32_t x0, int32_t x1, int32_t top,
                                  int32_t bottom)
{
    VarianceStripRowsOf(run, columns, x0, x1, top, bottom);
}

__attribute__((target("avx2"))) static void VarianceStripRowsAvx2(const VarianceRun& run, VarianceColumn* columns,
                                                                  int32_t x0, int32_t x1, int32_t top, int32_t bottom)
{
    VarianceStripRowsOf(run, columns, x0, x1, top, bottom);
}

// Target rows top..bottom, a strip at a time.
static void VarianceHistogramRows(const VarianceRun& run, VarianceBand& band, int32_t top, int32_t bottom)
{
    // The blur kernel's choice of vector width (tests hold it to four lanes) serves here too.
    const VarianceStripFn strip = GaussVectorForm() >= 1 ? VarianceStripRowsAvx2 : VarianceStripRowsSse2;
    for (int32_t x0 = OpRegion.Left; x0 <= OpRegion.Right; x0 += VARIANCE_STRIP) {
        const int32_t x1 = OpRegion.Right - x0 < VARIANCE_STRIP - 1 ? OpRegion.Right : x0 + VARIANCE_STRIP - 1;
        strip(run, band.Columns, x0, x1, top, bottom);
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

// ---- Variance from planes ----
//
// The mean deviation is (sum - mean x n) + 2 x (the sum of mean - v over the values below the
// mean), and mean - v clipped at 0 is a saturating byte subtraction: each row of the window is
// one subtraction from the mean and one sum of absolute differences against zero, 16 or 32
// values at a time. The window's sums come from column sums held as the rows move down.

// 0xFF for the first n bytes of a read loaded at Keep + 32 - n.
static const uint8_t Keep[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Per channel, the sum over `rows` rows of `len` values from planes[c] (rows `stride` apart)
// of mean[c] - v where positive.
static void BelowMeansSse2(const uint8_t* const planes[3], size_t stride, int32_t rows, int32_t len,
                           const int32_t mean[3], int64_t below[3])
{
    __m128i acc[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    const __m128i zero = _mm_setzero_si128();
    for (int32_t k = 0; k < len; k += 16) {
        const int32_t take = len - k < 16 ? len - k : 16;
        const __m128i keep = _mm_loadu_si128((const __m128i*)(Keep + 32 - take));
        __m128i m[3];
        for (int c = 0; c < 3; c++) m[c] = _mm_and_si128(_mm_set1_epi8((char)mean[c]), keep);
        for (int32_t i = 0; i < rows; i++)
            for (int c = 0; c < 3; c++) {
                __m128i v = _mm_loadu_si128((const __m128i*)(planes[c] + (size_t)i * stride + k));
                acc[c] = _mm_add_epi64(acc[c], _mm_sad_epu8(_mm_subs_epu8(m[c], v), zero));
            }
    }
    for (int c = 0; c < 3; c++)
        below[c] = _mm_cvtsi128_si64(acc[c]) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[c], acc[c]));
}

__attribute__((target("avx2"))) static void BelowMeansAvx2(const uint8_t* const planes[3], size_t stride,
                                                           int32_t rows, int32_t len, const int32_t mean[3],
                                                           int64_t below[3])
{
    __m256i acc[3] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    const __m256i zero = _mm256_setzero_si256();
    for (int32_t k = 0; k < len; k += 32) {
        const int32_t take = len - k < 32 ? len - k : 32;
        const __m256i keep = _mm256_loadu_si256((const __m256i*)(Keep + 32 - take));
        __m256i m[3];
        for (int c = 0; c < 3; c++) m[c] = _mm256_and_si256(_mm256_set1_epi8((char)mean[c]), keep);
        for (int32_t i = 0; i < rows; i++)
            for (int c = 0; c < 3; c++) {
                __m256i v = _mm256_loadu_si256((const __m256i*)(planes[c] + (size_t)i * stride + k));
                acc[c] = _mm256_add_epi64(acc[c], _mm256_sad_epu8(_mm256_subs_epu8(m[c], v), zero));
            }
    }
    for (int c = 0; c < 3; c++) {
        __m128i s = _mm_add_epi64(_mm256_castsi256_si128(acc[c]), _mm256_extracti128_si256(acc[c], 1));
        below[c] = _mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s));
    }
}

// Bytes 0, 1 and 2 of n four-byte pixels into three rows.
static void SplitChannels(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* pixels, int32_t n)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    int32_t u = 0;
    for (; u + 16 <= n; u += 16) {
        __m128i p[4];
        for (int i = 0; i < 4; i++) p[i] = _mm_loadu_si128((const __m128i*)(pixels + 4 * u + 16 * i));
        uint8_t* to[3] = {r, g, b};
        for (int c = 0; c < 3; c++) {
            __m128i q[4];
            for (int i = 0; i < 4; i++) q[i] = _mm_and_si128(_mm_srli_epi32(p[i], 8 * c), low);
            __m128i words = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
            _mm_storeu_si128((__m128i*)(to[c] + u), words);
        }
    }
    for (; u < n; u++) r[u] = pixels[4 * u], g[u] = pixels[4 * u + 1], b[u] = pixels[4 * u + 2];
}

typedef void (*BelowMeansFn)(const uint8_t* const[3], size_t, int32_t, int32_t, const int32_t[3], int64_t[3]);

// One thread's planes: the three channels of up to VARIANCE_PLANE_ROWS + 2r rows of the copy,
// the column sums of the rows of a window and their running sums along the row.
struct VariancePlanes {
    uint8_t* Planes;     // 3 x Rows rows of Stride bytes
    uint16_t* Columns;   // 3 x UndoWidth
    int32_t* Prefix;     // 3 x (UndoWidth + 1)
};

static size_t VarianceStride(void)
{
    return (size_t)UndoWidth + VARIANCE_PLANE_PAD;
}

static uint64_t VariancePlaneBytes(int32_t r)
{
    return (uint64_t)(VARIANCE_PLANE_ROWS + 2 * r) * 3 * ((uint64_t)UndoWidth + VARIANCE_PLANE_PAD);
}

// Target rows ya..yb (image rows) with planes made of the copy rows their windows read.
static void VariancePlaneRows(const VarianceRun& run, VariancePlanes& t, int32_t ya, int32_t yb, BelowMeansFn belowMeans)
{
    const int32_t w = ActionImage->Width, r = run.R;
    const size_t stride = VarianceStride(), plane = (size_t)(VARIANCE_PLANE_ROWS + 2 * r) * stride;
    const int32_t va = ya - UndoY0 - r < 0 ? 0 : ya - UndoY0 - r;
    const int32_t vb = yb - UndoY0 + r > UndoHeight - 1 ? UndoHeight - 1 : yb - UndoY0 + r;
    if (va > vb) return;
    for (int32_t v = va; v <= vb; v++) {
        uint8_t* to = t.Planes + (size_t)(v - va) * stride;
        SplitChannels(to, to + plane, to + 2 * plane, CopyAt(0, v), UndoWidth);
    }
    // Columns uL..uR are all any window of these rows reads.
    const int32_t left = OpRegion.Left - UndoX0, right = OpRegion.Right - UndoX0;
    const int32_t uL = left - r < 0 ? 0 : left - r, uR = right + r > UndoWidth - 1 ? UndoWidth - 1 : right + r;
    if (uL > uR) return;
    const int32_t span = uR - uL + 1;
    int32_t held0 = 0, held1 = -1;   // the copy rows the column sums hold
    for (int32_t y = ya; y <= yb; y++) {
        const int32_t uy = y - UndoY0;
        const int32_t v0 = uy - r < 0 ? 0 : uy - r, v1 = uy + r > UndoHeight - 1 ? UndoHeight - 1 : uy + r;
        if (v0 > v1) continue;
        if (held0 > held1 || v0 > held1 || v1 < held0) {
            memset(t.Columns, 0, (size_t)3 * UndoWidth * 2);
            held0 = v0, held1 = v0 - 1;
        }
        for (int c = 0; c < 3; c++) {
            uint16_t* col = t.Columns + (size_t)c * UndoWidth + uL;
            for (int32_t v = held1 + 1; v <= v1; v++) {
                const uint8_t* p = t.Planes + c * plane + (size_t)(v - va) * stride + uL;
                for (int32_t i = 0; i < span; i++) col[i] = (uint16_t)(col[i] + p[i]);
            }
            for (int32_t v = held0; v < v0; v++) {
                const uint8_t* p = t.Planes + c * plane + (size_t)(v - va) * stride + uL;
                for (int32_t i = 0; i < span; i++) col[i] = (uint16_t)(col[i] - p[i]);
            }
            int32_t* prefix = t.Prefix + (size_t)c * (UndoWidth + 1);
            int32_t sum = 0;
            prefix[0] = 0;
            for (int32_t i = 0; i < span; i++) prefix[i + 1] = sum += col[i];
        }
        held0 = v0, held1 = v1;
        const int32_t rows = v1 - v0 + 1;
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t m = run.Mask ? run.Mask[(size_t)y * w + x] : 255;
            if (!m) continue;
            const int32_t ux = x - UndoX0;
            const int32_t u0 = ux - r < 0 ? 0 : ux - r, u1 = ux + r > UndoWidth - 1 ? UndoWidth - 1 : ux + r;
            if (u0 > u1) continue;
            const int32_t n = (u1 - u0 + 1) * rows;
            int32_t sum[3], mean[3];
            const uint8_t* at[3];
            for (int c = 0; c < 3; c++) {
                const int32_t* prefix = t.Prefix + (size_t)c * (UndoWidth + 1);
                sum[c] = prefix[u1 + 1 - uL] - prefix[u0 - uL];
                mean[c] = sum[c] / n;
                at[c] = t.Planes + c * plane + (size_t)(v0 - va) * stride + u0;
            }
            int64_t below[3], dev[3];
            belowMeans(at, stride, rows, u1 - u0 + 1, mean, below);
            for (int c = 0; c < 3; c++) dev[c] = (sum[c] - (int64_t)mean[c] * n) + 2 * below[c];
            WriteVariance(run.Pixels + ((size_t)y * w + x) * 4, m, dev, n);
        }
    }
}

static void VarianceBandRows(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    const VarianceRun& run = *(const VarianceRun*)context;
    if (run.Planes) {
        // The blur kernel's choice of vector width (tests hold it to four lanes) serves here too.
        BelowMeansFn belowMeans = GaussVectorForm() >= 1 ? BelowMeansAvx2 : BelowMeansSse2;
        for (int32_t y = top; y <= bottom; y += VARIANCE_PLANE_ROWS) {
            int32_t last = y + VARIANCE_PLANE_ROWS - 1 < bottom ? y + VARIANCE_PLANE_ROWS - 1 : bottom;
            VariancePlaneRows(run, run.Planes[slot], y, last, belowMeans);
        }
        return;
    }
    if (run.Bands) {
        VarianceHistogramRows(run, run.Bands[slot], top, bottom);
        return;
    }
    for (int32_t y = top; y <= bottom; y++) VarianceDirectRow(run, y);
}

// Frees what TakeVarianceSets took.
static void FreeVarianceSets(VarianceBand* bands, int32_t slots, VariancePlanes* planes, int32_t planeSlots)
{
    for (int32_t i = 0; i < slots; i++) MemFree(bands[i].Columns);
    for (int32_t i = 0; i < planeSlots; i++) {
        MemFree(planes[i].Planes);
        MemFree(planes[i].Columns);
        MemFree(planes[i].Prefix);
    }
}

// Up to `want` scratch sets of the radius' kind, as many as can be had: planes (their count
// in *planeSlots) or column histograms (in *slots).
static void TakeVarianceSets(int32_t r, int32_t want, VarianceBand* bands, int32_t* slots, VariancePlanes* planes,
                             int32_t* planeSlots)
{
    if (r <= VARIANCE_PLANES_RADIUS) {
        uint64_t bytes = VariancePlaneBytes(r), columns = (uint64_t)UndoWidth * 3 * 2,
                 prefix = ((uint64_t)UndoWidth + 1) * 3 * 4;
        for (; *planeSlots < want && bytes <= 0x7fffffffu; ++*planeSlots) {
            VariancePlanes& t = planes[*planeSlots];
            t.Planes = (uint8_t*)MemAlloc((uint32_t)bytes, "varplanes");
            t.Columns = t.Planes ? (uint16_t*)MemAlloc((uint32_t)columns, "varcolsum") : nullptr;
            t.Prefix = t.Columns ? (int32_t*)MemAlloc((uint32_t)prefix, "varprefix") : nullptr;
            if (t.Prefix) continue;
            if (t.Columns) MemFree(t.Columns);
            if (t.Planes) MemFree(t.Planes);
            break;
        }
        return;
    }
    const int32_t span = VARIANCE_STRIP + 2 * r < UndoWidth ? VARIANCE_STRIP + 2 * r : UndoWidth;
    const uint32_t bytes = (uint32_t)sizeof(VarianceColumn) * (uint32_t)span;
    for (; *slots < want; ++*slots) {
        bands[*slots].Columns = (VarianceColumn*)MemAlloc(bytes, "varcols");
        if (!bands[*slots].Columns) break;
    }
}

// Rows' worth of time a band spends before its first row: the histograms' strips made of the
// window's rows (against a row's two rows moved and its pixels), or the planes of the 2r rows
// about the band split from the copy.
static int32_t VarianceSetupRows(int32_t r)
{
    if (r <= VARIANCE_PLANES_RADIUS) return 1 + 2 * r / VARIANCE_PLANE_ROWS_A_ROW;
    return (2 * r + 1) / VARIANCE_ROWS_A_SETUP_ROW + 1;
}

// Radii up to VARIANCE_PLANES_RADIUS read each window from planes of the channels. Larger
// ones keep per column of a strip of the copy a histogram of the rows in the window, moved
// down a row at a time; along a row the window's histogram takes the column entering and drops
// the one leaving, so the cost hardly grows with the radius; a band makes its strips' columns
// afresh, so bands are several times that set-up. The result is the same integers either
// way. Each thread of a banded run has planes or histograms of its own, as many as can be
// had; with none, windows up to VARIANCE_WALK_RADIUS are read value by value, larger ones
// fail with the memory message. 0 done, 1 stopped or failed.
int VarianceWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!UndoCopyPixels) return 1;
    if (!ActionImage || !pixels) return 1;
    int32_t r = ClampInt(VarianceRadius, 0, VARIANCE_MAX_RADIUS);
    VarianceBand bands[THREAD_SLOTS];
    VariancePlanes planes[THREAD_SLOTS];
    int32_t slots = 0, planeSlots = 0;
    VarianceRun run = {pixels, mask, r, nullptr, nullptr};
    // A band of planes converts the 2r rows about it as well: bands no lower than that.
    const int32_t least = r <= VARIANCE_PLANES_RADIUS && 2 * r > BAND_ROWS ? 2 * r : BAND_ROWS;
    BandJob job;
    job.Work = VarianceBandRows;
    job.Context = &run;
    job.Top = OpRegion.Top;
    job.Bottom = OpRegion.Bottom;
    job.ProgressBase = OpRegion.Top;
    job.MinRows = least;
    job.SetupRows = VarianceSetupRows(r);
    TakeVarianceSets(r, BandThreadsFor(job), bands, &slots, planes, &planeSlots);
    if (slots) run.Bands = bands, job.Slots = slots;
    if (planeSlots) run.Planes = planes, job.Slots = planeSlots;
    if (!slots && !planeSlots) {
        job.MinRows = BAND_ROWS;
        job.SetupRows = 0;
        if (r > VARIANCE_WALK_RADIUS) {
            ShowNumberedMessage(22, 0);
            return 1;
        }
    }
    int rc = RunBands(job);
    FreeVarianceSets(bands, slots, planes, planeSlots);
    return rc ? 1 : 0;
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

static const uint8_t* NLogCurrentTable(void)
{
    if (!NLogTableBuilt || NLogTableBase != NLogBase) {
        NLogBuildTable(NLogBase, NLogTable);
        NLogTableBase = NLogBase;
        NLogTableBuilt = 1;
    }
    return NLogTable;
}

// The table is made before the run, so that the bands only read it.
static int NLogSetup(ImageRecord*, int32_t)
{
    NLogCurrentTable();
    return 0;
}

static void NLogMix(uint8_t* pixel, const uint8_t* table, int32_t m)
{
    for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)((pixel[c] * (255 - m) + table[pixel[c]] * m) / 255);
}

void NLogWorker(uint8_t* pixel, int32_t, int32_t, int32_t m)
{
    if (m != 0) NLogMix(pixel, NLogCurrentTable(), m);
}

// NLogWorker along a row: at mask 255 each channel is its table entry, alpha kept. The bands
// only read the table NLogSetup made.
static void NLogRow(uint8_t* row, int32_t, int32_t, const uint8_t* levels, int32_t count)
{
    const uint8_t* table = NLogTable;
    for (int32_t i = 0; i < count; i++) {
        uint8_t* p = row + (size_t)i * 4;
        if (levels[i] != 255) {
            if (levels[i] != 0) NLogMix(p, table, levels[i]);
            continue;
        }
        uint32_t v;
        memcpy(&v, p, sizeof v);
        v = (v & 0xFF000000u) | table[v & 0xFF] | (uint32_t)table[(v >> 8) & 0xFF] << 8 |
            (uint32_t)table[(v >> 16) & 0xFF] << 16;
        memcpy(p, &v, sizeof v);
    }
}

static const OpRowSpec DerivativeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DerivativeOnGray, nullptr, 12820, PARAM_INT, 0, 1, 0, 1, 0, ""},       // "On Gray"
    {&DerivativeMultiply, nullptr, 12810, PARAM_INT, 1, 20, 1, 80, 0, ""},   // "Multiply"
    {&DerivativeAdd, nullptr, 12830, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Add"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow DerivativeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12810, 0, 0, 0, nullptr},  // Multiply
};
static const OpFillRow DerivativeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6021, 12820, 0, nullptr},
};
static const OpCommandRow DerivativeCommands[] = {
    PanelCheck(6021, 12820),
    PanelCheck(6031, 12830),
    PanelTrend(6014, 12810),
    PanelTrend(6022, 12820),
    PanelTrend(6032, 12830),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char DerivativePanel[] = R"panel(caption "Derivative"
    row 6012 6013 6011 6014 "Multiply"
    check 6021 6022 "Signed; On Gray"
    check 6031 6032 "Add to Image"
    text 6011 "Multiply Effect"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec DerivativeKeywords[] = {
    // keyword, count, runs, arguments
    {"DERIVATIVE", 3, 1, {KwInt(1), KwFlag(0), KwFlag(2)}},
};
extern const OpSpec DerivativeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_DERIVATIVE, {"DerDlg", DerivativePanel, DerivativeBars, DerivativeFill, DerivativeCommands}, OPF_KEEPS_TO_AREA,
    {DerivativeSetup, nullptr, ApplyWholeImage, DerivativeWorker, nullptr, nullptr, nullptr},
    {},
    DerivativeRows, DerivativeKeywords};

static const OpRowSpec VarianceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&VarianceMultiply, nullptr, 12930, PARAM_INT, 1, 20, 1, 80, 0, ""},   // "Multiply"
    {&VarianceRadius, nullptr, 12910, PARAM_INT, 0, 10, 0, 100, 0, ""},    // "Radius"
    {&VarianceAdd, nullptr, 12920, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Add"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow VarianceBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12910, 1, 10, PANEL_ROW_RANGE, nullptr},  // Radius
    {6022, 6023, 12930, 0, 0, 0, nullptr},  // Multiply
};
static const OpFillRow VarianceFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 12920, 0, nullptr},
};
static const OpCommandRow VarianceCommands[] = {
    PanelCheck(6031, 12920),
    PanelTrend(6014, 12910),
    PanelTrend(6024, 12930),
    PanelTrend(6032, 12920),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char VariancePanel[] = R"panel(caption "Variance"
    row 6012 6013 6011 6014 "Radius"
    row 6022 6023 6021 6024 "Multiply"
    check 6031 6032 "Add to Image"
    text 6011 "Radius"
    text 6021 "Multiply Effect"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec VarianceKeywords[] = {
    // keyword, count, runs, arguments
    {"VARIANCE", 3, 1, {KwInt(0), KwInt(1), KwFlag(2)}},
};
extern const OpSpec VarianceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_VARIANCE, {"VarDlg", VariancePanel, VarianceBars, VarianceFill, VarianceCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {VarianceSetup, nullptr, ApplyWholeImage, VarianceWorker, nullptr, nullptr, nullptr},
    {},
    VarianceRows, VarianceKeywords};

static const OpRowSpec NLogRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&NLogBase, nullptr, 17188, PARAM_INT, 2, 255, 2, 255, 0, ""},   // "Logarithmatize Colors"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char NLogPanel[] = R"panel(caption "Logarithmatize"
    text -1 "Base"
    row 1094 10102 0 1034 ""
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec NLogKeywords[] = {
    // keyword, count, runs, arguments
    {"NLOG", 1, 1, {KwInt(0)}},
};
const OpSpec NLogOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_NLOG, {"LOGDLG", NLogPanel}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {NLogSetup, nullptr, ApplyGenerations, OpWorkerSlot(NLogWorker, NLogRow), nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(NLogDialogInit), nullptr, nullptr, OP_PANEL(NLogParamLookup), nullptr, OP_PANEL(NLogCommand),
     nullptr, nullptr},
    NLogRows, NLogKeywords};

int NLogRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, NLogOpRow);
}
