// RIC, RIS and RIP: pixels that do not fit their surroundings are replaced from their
// neighbours. All three read the image as it was from the whole-image undo copy and walk the
// whole image, the mask only deciding which pixels may change.
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

#include "core/colormodel.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "core/threadslot.h"
#include "opframework/applydrivers.h"
#include "opframework/bands.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t RicReplace = 100;
int32_t RicSize = 5;
int32_t RisVertical = 100;
int32_t RisHorizontal = 100;
int32_t RipMetricNeighbours[8] = {0, 1, 0, 1, 0, 1, 0, 1};
int32_t RipRebuildNeighbours[8] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t RipThreshold = 5;
int32_t RipCriterion;
int32_t RipExcludeWorst = 1;
ImageRecord* RisOpImage;
static ImageRecord* RipImage;

int StoreRisOpImage(ImageRecord* image, int32_t)
{
    RisOpImage = image;
    return 0;
}

static const uint8_t* Copy(int32_t x, int32_t y)
{
    return UndoCopyPixels + ((size_t)UndoCopyRows[y] + x) * 4;
}

// ---- RIC ----

// What the ring gave: per channel its sum, least and greatest value, and the count.
struct RingStats {
    int64_t Sum[3];
    int32_t Lo[3], Hi[3];
    int64_t N;
};

static void RingStart(RingStats& r)
{
    r = {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, 0};
}

// The pixel outside its ring's range in any channel takes the ring's average, mixed by replace %.
static void RicReplacePixel(uint8_t* p, const uint8_t* own, const RingStats& r, int32_t replace)
{
    if (r.N == 0) return;   // no ring inside the image: nothing to compare with, the pixel stays
    bool inside = true;
    for (int c = 0; c < 3; c++) inside = inside && own[c] >= r.Lo[c] && own[c] <= r.Hi[c];
    if (inside) return;
    for (int c = 0; c < 3; c++) {
        int32_t avg = (int32_t)(r.Sum[c] / r.N);
        p[c] = (uint8_t)(replace >= 100 ? avg : (avg * replace + own[c] * (100 - replace)) / 100);
    }
}

// Small rings: row y read pixel by pixel.
static void RicPixelRow(uint8_t* pixels, const uint8_t* mask, int32_t w, int32_t h, int32_t half, int32_t replace,
                        int32_t y)
{
    for (int32_t x = 0; x < w; x++) {
        if (mask && mask[(size_t)y * w + x] == 0) continue;
        RingStats r;
        RingStart(r);
        auto take = [&](int32_t u, int32_t v) {
            if (u < 0 || v < 0 || u >= w || v >= h) return;
            const uint8_t* q = Copy(u, v);
            r.N++;
            for (int c = 0; c < 3; c++) {
                r.Sum[c] += q[c];
                if (q[c] < r.Lo[c]) r.Lo[c] = q[c];
                if (q[c] > r.Hi[c]) r.Hi[c] = q[c];
            }
        };
        // The rows of the ring, then its columns: the corners count twice.
        int32_t y0 = y - half, y1 = y + half, x0 = x - half, x1 = x + half;
        if (y0 >= 0)
            for (int32_t u = x0 < 0 ? 0 : x0; u <= x1 && u < w; u++) take(u, y0);
        if (y1 < h)
            for (int32_t u = x0 < 0 ? 0 : x0; u <= x1 && u < w; u++) take(u, y1);
        if (x0 >= 0)
            for (int32_t v = y0 < 0 ? 0 : y0; v <= y1 && v < h; v++) take(x0, v);
        if (x1 < w)
            for (int32_t v = y0 < 0 ? 0 : y0; v <= y1 && v < h; v++) take(x1, v);
        RicReplacePixel(pixels + ((size_t)y * w + x) * 4, Copy(x, y), r, replace);
    }
}

// Large rings: the ring's two rows are sliding windows along a row, kept as running sums and
// queues of the candidates for the least and greatest value. Its two columns are windows down
// a column: their sums run down the rows of a band, and their least and greatest values come
// from blocks of rows no higher than the window, so that a window is the end of one block,
// whole blocks between and the start of another: the ends are made once a block, the whole
// blocks once a run (shared by every band), the starts a row at a time. The cost hardly grows
// with the size, and neither does the memory; a band that starts anywhere builds its windows
// from a few blocks' rows.
struct RicBlocks {
    int32_t Rows;          // rows of a block; 0: the ring's columns never lie inside the picture
    int32_t Count;         // blocks of whole-block values (0: the windows span no whole block)
    uint8_t* Lo;           // Count x W x 4: each column's least over the block's rows
    uint8_t* Hi;           // greatest
    int32_t* Sum;          // Count x W x 3: sums
};

struct RicBuffers {
    int32_t Half, W, H;
    const RicBlocks* Blocks;
    RingStats* Ring;       // W: the rings of the row's pixels
    int32_t* RowSum;       // W x 3: the row window about each x
    uint8_t* RowLo;        // W x 3
    uint8_t* RowHi;
    int32_t* Queue;        // W + 2 x half + 1, the candidates of one row's sliding window
    int32_t* ColSum;       // W x 3: the column window about the current row
    uint8_t* EndLo;        // Rows x W x 4: each column's least from a row of a block to its end
    uint8_t* EndHi;
    uint8_t* StartLo;      // W x 4: from the start of a block down to a row
    uint8_t* StartHi;
    uint8_t* MidLo;        // W x 4: over the whole blocks of the window
    uint8_t* MidHi;
    uint8_t* ColLo;        // W x 4: the column windows about the current row
    uint8_t* ColHi;
};

// Rings from RIC_SLIDING_HALF on slide their windows; without the memory for them, rings up to
// RIC_WALK_HALF are still walked. Windows of up to RIC_BLOCK_ROWS rows are blocks of their own
// height, larger ones span blocks of RIC_BLOCK_ROWS.
enum { RIC_SLIDING_HALF = 2, RIC_WALK_HALF = 64, RIC_BLOCK_ROWS = 64 };

static const uint8_t* CopyRow(int32_t v)
{
    return UndoCopyPixels + (size_t)UndoCopyRows[v] * 4;
}

// to = the least (greatest) of a and b, byte by byte; to may be a.
static void LeastOf(uint8_t* to, const uint8_t* a, const uint8_t* b, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128((__m128i*)(to + i), _mm_min_epu8(_mm_loadu_si128((const __m128i*)(a + i)),
                                                          _mm_loadu_si128((const __m128i*)(b + i))));
    for (; i < n; i++) to[i] = a[i] < b[i] ? a[i] : b[i];
}

static void GreatestOf(uint8_t* to, const uint8_t* a, const uint8_t* b, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128((__m128i*)(to + i), _mm_max_epu8(_mm_loadu_si128((const __m128i*)(a + i)),
                                                          _mm_loadu_si128((const __m128i*)(b + i))));
    for (; i < n; i++) to[i] = a[i] > b[i] ? a[i] : b[i];
}

static void AddRowSums(int32_t* sums, int32_t w, int32_t v, int32_t sign)
{
    const uint8_t* q = CopyRow(v);
    for (int32_t u = 0; u < w; u++)
        for (int c = 0; c < 3; c++) sums[(size_t)u * 3 + c] += sign * q[(size_t)u * 4 + c];
}

// The sliding windows of radius half along image row v, clamped to the row.
static void RicRowWindows(RicBuffers& b, int32_t v)
{
    int32_t w = b.W, half = b.Half;
    for (int c = 0; c < 3; c++) {
        int64_t run = 0;
        for (int32_t u = 0; u < half && u < w; u++) run += Copy(u, v)[c];
        for (int32_t x = 0; x < w; x++) {
            if (x + half < w) run += Copy(x + half, v)[c];
            if (x - half - 1 >= 0) run -= Copy(x - half - 1, v)[c];
            b.RowSum[(size_t)x * 3 + c] = (int32_t)run;
        }
        for (int kind = 0; kind < 2; kind++) {
            uint8_t* out = kind ? b.RowHi : b.RowLo;
            int32_t head = 0, tail = 0, next = 0;
            for (int32_t x = 0; x < w; x++) {
                for (; next <= x + half && next < w; next++) {
                    int32_t value = Copy(next, v)[c];
                    while (tail > head) {
                        int32_t last = Copy(b.Queue[tail - 1], v)[c];
                        if (kind ? last > value : last < value) break;
                        tail--;
                    }
                    b.Queue[tail++] = next;
                }
                while (b.Queue[head] < x - half) head++;
                out[(size_t)x * 3 + c] = Copy(b.Queue[head], v)[c];
            }
        }
    }
}

// One band's windows, and where they stand: the rows in the column sums, the block whose
// ends are made, the block and row the starts reach, the blocks the middle spans, and the row
// they are ready for (-1: none, they start afresh).
struct RicSlot {
    RicBuffers B;
    int32_t SumTop, SumBottom, EndBlock, StartBlock, StartRow, MidFirst, MidLast, Next;
};

// Each column's least and greatest over the rows of block j from row v to the block's end.
static void RicBlockEnds(RicSlot& s, int32_t j)
{
    RicBuffers& b = s.B;
    const size_t n = (size_t)b.W * 4;
    const int32_t first = j * b.Blocks->Rows;
    const int32_t last = first + b.Blocks->Rows - 1 < b.H - 1 ? first + b.Blocks->Rows - 1 : b.H - 1;
    memcpy(b.EndLo + (size_t)(last - first) * n, CopyRow(last), n);
    memcpy(b.EndHi + (size_t)(last - first) * n, CopyRow(last), n);
    for (int32_t v = last - 1; v >= first; v--) {
        LeastOf(b.EndLo + (size_t)(v - first) * n, CopyRow(v), b.EndLo + (size_t)(v - first + 1) * n, n);
        GreatestOf(b.EndHi + (size_t)(v - first) * n, CopyRow(v), b.EndHi + (size_t)(v - first + 1) * n, n);
    }
    s.EndBlock = j;
}

// The starts brought down to row hi of its block.
static void RicBlockStarts(RicSlot& s, int32_t hi)
{
    RicBuffers& b = s.B;
    const size_t n = (size_t)b.W * 4;
    const int32_t j = hi / b.Blocks->Rows;
    if (s.StartBlock != j || s.StartRow > hi) {
        s.StartBlock = j, s.StartRow = j * b.Blocks->Rows;
        memcpy(b.StartLo, CopyRow(s.StartRow), n);
        memcpy(b.StartHi, CopyRow(s.StartRow), n);
    }
    for (; s.StartRow < hi; s.StartRow++) {
        LeastOf(b.StartLo, b.StartLo, CopyRow(s.StartRow + 1), n);
        GreatestOf(b.StartHi, b.StartHi, CopyRow(s.StartRow + 1), n);
    }
}

// The column sums over rows lo..hi, slid down from the last row or made afresh from whole
// blocks and single rows.
static void RicColumnSums(RicSlot& s, int32_t lo, int32_t hi, int afresh)
{
    RicBuffers& b = s.B;
    const RicBlocks& k = *b.Blocks;
    if (afresh) {
        memset(b.ColSum, 0, (size_t)b.W * 12);
        for (int32_t v = lo; v <= hi;) {
            if (k.Count && v % k.Rows == 0 && v + k.Rows - 1 <= hi) {
                const int32_t* sum = k.Sum + (size_t)(v / k.Rows) * b.W * 3;
                for (size_t i = 0; i < (size_t)b.W * 3; i++) b.ColSum[i] += sum[i];
                v += k.Rows;
            } else {
                AddRowSums(b.ColSum, b.W, v++, 1);
            }
        }
        s.SumTop = lo, s.SumBottom = hi;
    }
    for (; s.SumBottom < hi; s.SumBottom++) AddRowSums(b.ColSum, b.W, s.SumBottom + 1, 1);
    for (; s.SumTop < lo; s.SumTop++) AddRowSums(b.ColSum, b.W, s.SumTop, -1);
}

// Each column's least and greatest over rows lo..hi into ColLo and ColHi: the end of lo's
// block, the whole blocks between and the start of hi's block. A window within one block
// touches its start or, at the picture's foot, its end, as no block is higher than a window.
static void RicColumnExtremes(RicSlot& s, int32_t lo, int32_t hi)
{
    RicBuffers& b = s.B;
    const RicBlocks& k = *b.Blocks;
    const size_t n = (size_t)b.W * 4;
    const int32_t jl = lo / k.Rows, jh = hi / k.Rows;
    RicBlockStarts(s, hi);
    if (jl == jh && lo == jl * k.Rows) {
        memcpy(b.ColLo, b.StartLo, n);
        memcpy(b.ColHi, b.StartHi, n);
        return;
    }
    if (s.EndBlock != jl) RicBlockEnds(s, jl);
    const uint8_t* endLo = b.EndLo + (size_t)(lo - jl * k.Rows) * n;
    const uint8_t* endHi = b.EndHi + (size_t)(lo - jl * k.Rows) * n;
    if (jl == jh) {
        memcpy(b.ColLo, endLo, n);
        memcpy(b.ColHi, endHi, n);
        return;
    }
    LeastOf(b.ColLo, endLo, b.StartLo, n);
    GreatestOf(b.ColHi, endHi, b.StartHi, n);
    if (jh - jl < 2) return;
    if (s.MidFirst != jl + 1 || s.MidLast != jh - 1) {
        memcpy(b.MidLo, k.Lo + (size_t)(jl + 1) * n, n);
        memcpy(b.MidHi, k.Hi + (size_t)(jl + 1) * n, n);
        for (int32_t j = jl + 2; j <= jh - 1; j++) {
            LeastOf(b.MidLo, b.MidLo, k.Lo + (size_t)j * n, n);
            GreatestOf(b.MidHi, b.MidHi, k.Hi + (size_t)j * n, n);
        }
        s.MidFirst = jl + 1, s.MidLast = jh - 1;
    }
    LeastOf(b.ColLo, b.ColLo, b.MidLo, n);
    GreatestOf(b.ColHi, b.ColHi, b.MidHi, n);
}

static void RicAddRow(RingStats& r, const RicBuffers& b, int32_t x, int32_t count)
{
    for (int c = 0; c < 3; c++) {
        r.Sum[c] += b.RowSum[(size_t)x * 3 + c];
        if (b.RowLo[(size_t)x * 3 + c] < r.Lo[c]) r.Lo[c] = b.RowLo[(size_t)x * 3 + c];
        if (b.RowHi[(size_t)x * 3 + c] > r.Hi[c]) r.Hi[c] = b.RowHi[(size_t)x * 3 + c];
    }
    r.N += count;
}

static void RicAddColumn(RingStats& r, const RicBuffers& b, int32_t u, int32_t count)
{
    for (int c = 0; c < 3; c++) {
        r.Sum[c] += b.ColSum[(size_t)u * 3 + c];
        if (b.ColLo[(size_t)u * 4 + c] < r.Lo[c]) r.Lo[c] = b.ColLo[(size_t)u * 4 + c];
        if (b.ColHi[(size_t)u * 4 + c] > r.Hi[c]) r.Hi[c] = b.ColHi[(size_t)u * 4 + c];
    }
    r.N += count;
}

// Row y from the sliding windows. The windows hold the same values whether they slid down
// from the top or started at the row, so a band may start anywhere.
static void RicSlidingRow(uint8_t* pixels, const uint8_t* mask, RicSlot& s, int32_t replace, int32_t y)
{
    RicBuffers& b = s.B;
    const int32_t w = b.W, h = b.H, half = b.Half;
    int32_t lo = y - half < 0 ? 0 : y - half, hi = y + half > h - 1 ? h - 1 : y + half;
    if (b.Blocks->Rows) {
        RicColumnSums(s, lo, hi, s.Next != y);
        RicColumnExtremes(s, lo, hi);
    }
    s.Next = y + 1;
    int32_t rows = hi - lo + 1;
    RingStats* ring = b.Ring;
    // The ring's top and bottom rows first, for the whole row of pixels; then its columns.
    bool top = y - half >= 0, bottom = y + half < h;
    for (int32_t x = 0; x < w; x++) RingStart(ring[x]);
    for (int side = 0; side < 2; side++) {
        if (side == 0 ? !top : !bottom) continue;
        RicRowWindows(b, side == 0 ? y - half : y + half);
        for (int32_t x = 0; x < w; x++) {
            int32_t count = (x + half > w - 1 ? w - 1 : x + half) - (x - half < 0 ? 0 : x - half) + 1;
            RicAddRow(ring[x], b, x, count);
        }
    }
    for (int32_t x = 0; x < w; x++) {
        if (mask && mask[(size_t)y * w + x] == 0) continue;
        RingStats& r = ring[x];
        if (x - half >= 0) RicAddColumn(r, b, x - half, rows);
        if (x + half < w) RicAddColumn(r, b, x + half, rows);
        RicReplacePixel(pixels + ((size_t)y * w + x) * 4, Copy(x, y), r, replace);
    }
}

struct RicRun {
    uint8_t* Pixels;
    const uint8_t* Mask;
    int32_t W, H, Half, Replace;
    RicSlot* Slots;   // one per thread slot; null: the small rings' way
};

static void RicBandRows(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    const RicRun& run = *(const RicRun*)context;
    for (int32_t y = top; y <= bottom; y++) {
        if (run.Slots) RicSlidingRow(run.Pixels, run.Mask, run.Slots[slot], run.Replace, y);
        else RicPixelRow(run.Pixels, run.Mask, run.W, run.H, run.Half, run.Replace, y);
    }
}

static void RicFreeBlocks(RicBlocks& k)
{
    void* blocks[3] = {k.Lo, k.Hi, k.Sum};
    for (void* block : blocks)
        if (block) MemFree(block);
    k.Lo = k.Hi = nullptr, k.Sum = nullptr;
}

// The blocks of a window of `window` rows (no columns when the ring's columns never lie
// inside) and, when windows span whole blocks, each whole block's values; 0, or 1 when their
// memory was not there.
static int RicTakeBlocks(RicBlocks& k, int32_t w, int32_t h, int32_t half, int32_t window)
{
    k = {0, 0, nullptr, nullptr, nullptr};
    if (half > w - 1) return 0;
    k.Rows = window <= RIC_BLOCK_ROWS ? window : RIC_BLOCK_ROWS;
    if (window <= RIC_BLOCK_ROWS) return 0;
    k.Count = (h + k.Rows - 1) / k.Rows;
    const uint64_t n = (uint64_t)w * 4, bytes = (uint64_t)k.Count * n, sums = (uint64_t)k.Count * w * 12;
    if (sums > 0x7fffffffu) return 1;
    k.Lo = (uint8_t*)MemAlloc((uint32_t)bytes, "riclo");
    k.Hi = (uint8_t*)MemAlloc((uint32_t)bytes, "richi");
    k.Sum = (int32_t*)MemAlloc((uint32_t)sums, "ricsum");
    if (!k.Lo || !k.Hi || !k.Sum) {
        RicFreeBlocks(k);
        return 1;
    }
    for (int32_t j = 0; j < k.Count; j++) {
        uint8_t* lo = k.Lo + (size_t)j * n;
        uint8_t* hi = k.Hi + (size_t)j * n;
        const int32_t first = j * k.Rows, last = first + k.Rows - 1 < h - 1 ? first + k.Rows - 1 : h - 1;
        memcpy(lo, CopyRow(first), (size_t)n);
        memcpy(hi, CopyRow(first), (size_t)n);
        for (int32_t v = first; v <= last; v++) {
            LeastOf(lo, lo, CopyRow(v), (size_t)n);
            GreatestOf(hi, hi, CopyRow(v), (size_t)n);
            AddRowSums(k.Sum + (size_t)j * w * 3, w, v, 1);
        }
    }
    return 0;
}

static void RicFreeSlot(RicSlot& s)
{
    RicBuffers& b = s.B;
    void* blocks[14] = {b.Ring,    b.RowSum,  b.RowLo, b.RowHi, b.Queue, b.ColSum, b.EndLo,
                        b.EndHi,   b.StartLo, b.StartHi, b.MidLo, b.MidHi, b.ColLo,  b.ColHi};
    for (void* block : blocks)
        if (block) MemFree(block);
}

// The buffers of one thread's sliding windows; 0, or 1 with none of them kept.
static int RicTakeSlot(RicSlot& s, int32_t w, int32_t h, int32_t half, const RicBlocks& k)
{
    RicBuffers& b = s.B;
    b = {half, w, h, &k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    s.SumTop = 0, s.SumBottom = -1, s.EndBlock = s.StartBlock = s.StartRow = -1;
    s.MidFirst = s.MidLast = -1, s.Next = -1;
    const uint64_t row = (uint64_t)w * 4, ends = row * (uint64_t)k.Rows;
    if (ends > 0x7fffffffu || (uint64_t)w * sizeof(RingStats) > 0x7fffffffu) return 1;
    b.Ring = (RingStats*)MemAlloc((uint32_t)w * (uint32_t)sizeof(RingStats), "ricring");
    b.RowSum = (int32_t*)MemAlloc((uint32_t)w * 12, "ricrowsum");
    b.RowLo = (uint8_t*)MemAlloc((uint32_t)w * 3, "ricrowlo");
    b.RowHi = (uint8_t*)MemAlloc((uint32_t)w * 3, "ricrowhi");
    b.Queue = (int32_t*)MemAlloc((uint32_t)w * 4 + 8, "ricqueue");
    int ok = b.Ring && b.RowSum && b.RowLo && b.RowHi && b.Queue;
    if (k.Rows) {
        b.ColSum = (int32_t*)MemAlloc((uint32_t)w * 12, "riccolsum");
        b.EndLo = (uint8_t*)MemAlloc((uint32_t)ends, "ricendlo");
        b.EndHi = (uint8_t*)MemAlloc((uint32_t)ends, "ricendhi");
        uint8_t** rows[6] = {&b.StartLo, &b.StartHi, &b.MidLo, &b.MidHi, &b.ColLo, &b.ColHi};
        for (uint8_t** r : rows) *r = (uint8_t*)MemAlloc((uint32_t)row, "riccol");
        ok = ok && b.ColSum && b.EndLo && b.EndHi && b.StartLo && b.StartHi && b.MidLo && b.MidHi && b.ColLo && b.ColHi;
    }
    if (ok) return 0;
    RicFreeSlot(s);
    return 1;
}

// A stop keeps the rows done; 1 when a band failed or the memory the run needs was not there
// (after the memory message).
int RicWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = RisOpImage;
    if (RicReplace <= 0 || RicSize <= 0) return 0;
    if (!UndoCopyIsWhole(image) || !pixels) return 1;
    int32_t replace = RicReplace > 100 ? 100 : RicReplace;
    int32_t size = RicSize > 10000 ? 10000 : RicSize;
    int32_t w = image->Width, h = image->Height, half = (size + 1) / 2;
    RicRun run = {pixels, mask, w, h, half, replace, nullptr};
    BandJob job;
    job.Work = RicBandRows;
    job.Context = &run;
    job.Top = 0;
    job.Bottom = h - 1;
    // Large rings slide their windows: one set for each thread that will run. A column window
    // never holds more rows than the picture has.
    RicBlocks blocks = {0, 0, nullptr, nullptr, nullptr};
    RicSlot slots[THREAD_SLOTS];
    int32_t taken = 0;
    if (half >= RIC_SLIDING_HALF) {
        const int32_t window = 2 * half + 1 < h ? 2 * half + 1 : h;
        if (!RicTakeBlocks(blocks, w, h, half, window))
            for (int32_t want = BandThreadsFor(job); taken < want && !RicTakeSlot(slots[taken], w, h, half, blocks);)
                taken++;
        if (!taken && half > RIC_WALK_HALF) {
            RicFreeBlocks(blocks);
            ShowNumberedMessage(22, 0);
            return 1;
        }
        // Without them rings not too large are walked pixel by pixel.
        if (taken) run.Slots = slots, job.Slots = taken;
    }
    BeginProgressAbortable("Remove Isolated Chunks", h, 2);
    int rc = RunBands(job);
    for (int32_t i = 0; i < taken; i++) RicFreeSlot(slots[i]);
    RicFreeBlocks(blocks);
    EndProgress();
    return rc == BANDS_FAILED ? 1 : 0;
}

// ---- RIS ----

int RisWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = RisOpImage;
    if (RisVertical == 0 && RisHorizontal == 0) return 0;
    if (!UndoCopyIsWhole(image) || !pixels) return 1;
    int32_t vertical = ClampInt(RisVertical, -100, 100), horizontal = ClampInt(RisHorizontal, -100, 100);
    int32_t w = image->Width, h = image->Height;
    BeginProgressAbortable("Remove Isolated Streak", h, 2);
    for (int32_t y = 1; y < h - 1; y++) {
        for (int32_t x = 1; x < w - 1; x++) {
            if (mask && mask[(size_t)y * w + x] == 0) continue;
            const uint8_t *c0 = Copy(x, y), *l = Copy(x - 1, y), *r = Copy(x + 1, y), *u = Copy(x, y - 1),
                          *d = Copy(x, y + 1);
            uint8_t* p = pixels + ((size_t)y * w + x) * 4;
            for (int c = 0; c < 3; c++) {
                int32_t v = c0[c];
                if ((l[c] < v && r[c] < v) || (l[c] > v && r[c] > v)) {
                    int32_t a = (l[c] + r[c]) / 2;
                    p[c] = (uint8_t)ClampByte(v - (v - a) * vertical / 100);
                } else if ((u[c] < v && d[c] < v) || (u[c] > v && d[c] > v)) {
                    int32_t a = (u[c] + d[c]) / 2;
                    p[c] = (uint8_t)ClampByte(v - (v - a) * horizontal / 100);
                }
            }
        }
        if (StepProgress(y)) break;
    }
    EndProgress();
    return 0;
}

// ---- RIP ----

int RipSetup(ImageRecord* image, int32_t)
{
    RipImage = image;
    return 0;
}

// The value of the criterion's channel of one pixel: 0 red, 1 green, 2 blue, 3 hue, 4 saturation.
static void HueOf(const uint8_t* q, int32_t* hue, int32_t* saturation)
{
    HueColor c = {q[0], q[1], q[2], 0, 0, 0};
    RgbToHsb(&c);
    *hue = c.Hue;
    *saturation = c.Saturation;
}

// Measures the pixel against its metric neighbours; 1 when it deviates beyond the threshold.
static int RipDeviates(int32_t x, int32_t y, const int32_t dx[8], const int32_t dy[8])
{
    const uint8_t* centre = Copy(x, y);
    int32_t criterion = RipCriterion;
    // Up to three measured values per pixel: R, G, B for luma and AbsRGB, else one.
    int channels = criterion == 0 || criterion == 6 ? 3 : 1;
    auto values = [criterion](const uint8_t* q, int32_t out[3]) {
        if (criterion == 0 || criterion == 6) {
            out[0] = q[0], out[1] = q[1], out[2] = q[2];
        } else if (criterion == 1 || criterion == 2) {
            int32_t hue, sat;
            HueOf(q, &hue, &sat);
            out[0] = criterion == 1 ? hue : sat;
        } else {
            out[0] = q[criterion - 3];
        }
    };
    int32_t own[3], sum[3] = {0, 0, 0}, worst[3] = {-1, -1, -1}, worstValue[3] = {0, 0, 0}, count = 0;
    values(centre, own);
    for (int k = 0; k < 8; k++) {
        if (!RipMetricNeighbours[k]) continue;
        int32_t v[3];
        values(Copy(x + dx[k], y + dy[k]), v);
        for (int c = 0; c < channels; c++) {
            sum[c] += v[c];
            int32_t d = std::abs(own[c] - v[c]);
            if (d > worst[c]) worst[c] = d, worstValue[c] = v[c];
        }
        count++;
    }
    // The worst neighbour leaves the measure: its value leaves the sum, not its difference,
    // which would pull the average of a flat area away from the area itself.
    if (RipExcludeWorst) {
        for (int c = 0; c < channels; c++) sum[c] -= worstValue[c];
        count--;
    }
    if (count <= 0) return 0;
    int32_t avg[3];
    for (int c = 0; c < channels; c++) avg[c] = sum[c] / count;
    int32_t deviation;
    if (criterion == 0) {
        deviation = std::abs((30 * own[0] + 59 * own[1] + 11 * own[2]) / 100 - (30 * avg[0] + 59 * avg[1] + 11 * avg[2]) / 100);
    } else if (criterion == 6) {
        deviation = 0;
        for (int c = 0; c < 3; c++)
            if (std::abs(own[c] - avg[c]) > deviation) deviation = std::abs(own[c] - avg[c]);
    } else {
        deviation = std::abs(own[0] - avg[0]);
    }
    return deviation > RipThreshold;
}

int RipWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = RipImage;
    if (!UndoCopyIsWhole(image) || !pixels) {
        Host.MessageBox("Could not capture undo buffer!", "RIP Error", HOSTICON_STOP);
        return 1;
    }
    int32_t w = image->Width, h = image->Height;
    uint8_t* flags = (uint8_t*)MemAlloc((uint32_t)((uint64_t)w * (uint64_t)h), "flags");
    if (!flags) return 1;
    int32_t metric = 0, rebuild = 0;
    for (int k = 0; k < 8; k++) metric += RipMetricNeighbours[k] != 0, rebuild += RipRebuildNeighbours[k] != 0;
    if (metric - (RipExcludeWorst ? 1 : 0) < 1 || rebuild == 0) {
        MemFree(flags);
        Host.MessageBox("Operation will produce no change.", "RIP Error", HOSTICON_STOP);
        return 1;
    }
    RipCriterion = ClampInt(RipCriterion, 0, 6);
    static const int32_t dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    BeginProgressAbortable("RIP", h - 1, 2);
    for (int pass = 1; pass <= 2; pass++) {
        for (int32_t y = 1; y <= h - 2; y++) {
            if (StepProgress(y)) {
                EndProgress();
                MemFree(flags);
                return 1;
            }
            for (int32_t x = 1; x <= w - 2; x++) {
                size_t p = (size_t)y * w + x;
                int32_t s = mask ? mask[p] : 255;
                if (s == 0) continue;
                if (pass == 1) {
                    if (RipDeviates(x, y, dx, dy)) flags[p] = 1;
                    continue;
                }
                if (!flags[p]) continue;
                int32_t sum[3] = {0, 0, 0}, count = 0;
                for (int k = 0; k < 8; k++) {
                    if (!RipRebuildNeighbours[k] || flags[(size_t)(y + dy[k]) * w + x + dx[k]]) continue;
                    const uint8_t* q = Copy(x + dx[k], y + dy[k]);
                    for (int c = 0; c < 3; c++) sum[c] += q[c];
                    count++;
                }
                uint8_t* px = pixels + p * 4;
                for (int c = 0; c < 3; c++) {
                    int32_t target = count ? sum[c] / count : px[c];
                    px[c] = (uint8_t)((target * s + px[c] * (255 - s)) / 255);
                }
            }
        }
    }
    EndProgress();
    MemFree(flags);
    return 0;
}

// ---- Descriptors ----

static const OpRowSpec RipRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RipMetricNeighbours[0], nullptr, 17260, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric TL"
    {&RipMetricNeighbours[1], nullptr, 17261, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric ML"
    {&RipMetricNeighbours[2], nullptr, 17262, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric TR"
    {&RipMetricNeighbours[3], nullptr, 17263, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric R"
    {&RipMetricNeighbours[4], nullptr, 17264, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric BR"
    {&RipMetricNeighbours[5], nullptr, 17265, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric BM"
    {&RipMetricNeighbours[6], nullptr, 17266, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric BL"
    {&RipMetricNeighbours[7], nullptr, 17267, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Metric L"
    {&RipRebuildNeighbours[0], nullptr, 17268, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild TL"
    {&RipRebuildNeighbours[1], nullptr, 17269, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild TM"
    {&RipRebuildNeighbours[2], nullptr, 17270, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild TR"
    {&RipRebuildNeighbours[3], nullptr, 17271, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild R"
    {&RipRebuildNeighbours[4], nullptr, 17272, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild BR"
    {&RipRebuildNeighbours[5], nullptr, 17273, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild BM"
    {&RipRebuildNeighbours[6], nullptr, 17274, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild BL"
    {&RipRebuildNeighbours[7], nullptr, 17275, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Rebuild L"
    {&RipThreshold, nullptr, 17277, PARAM_INT, 0, 255, 0, 255, 0, ""},         // "RIP Threshold"
    {&RipCriterion, nullptr, 17276, PARAM_INT, 0, 6, 0, 6, 0, ""},             // "RIP Mode"
    {&RipExcludeWorst, nullptr, 17302, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Exclude Worst"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RipPanel[] = R"panel(caption "RIP"
    ring 1047 1048 1049 1050 1051 1052 1053 1054 "Metric"
    ring 1055 1056 1057 1058 1059 1060 1061 1062 "Rebuild"
    check 1069 "Ignore Worst"
    row 1094 10102 0 0 "Threshold"
    text -1 "Criteria"
    radiogroup 1063 "Luma"
    radio 1064 "Hue"
    radio 1065 "Saturation"
    radio 1066 "Red"
    radio 1067 "Green"
    radio 1068 "Blue"
    radio 1082 "AbsRGB"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RipKeywords[] = {
    // keyword, count, runs, arguments
    {"RIP", 19, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9), KwInt(10), KwInt(11), KwInt(12), KwInt(13), KwInt(14), KwInt(15), KwInt(16), KwInt(17), KwFlag(18)}},
};
const OpSpec RipOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RIP, {"riptDLG", RipPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {RipSetup, nullptr, ApplyWholeImage, RipWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(RipDialogInit), nullptr, nullptr, OP_PANEL(RipParamLookup), nullptr, OP_PANEL(RipCommand), nullptr,
     nullptr},
    RipRows, RipKeywords};

int RipRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, RipOpRow);
}

static const OpRowSpec RisRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RisVertical, nullptr, 17421, PARAM_INT, 1, 100, 1, 100, 0, ""},     // "Vertical %"
    {&RisHorizontal, nullptr, 17422, PARAM_INT, 1, 100, 1, 100, 0, ""},   // "Horizontal %"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RisPanel[] = R"panel(caption "RIS"
    row 1094 10102 0 1034 "Vertical %"
    row 1095 10103 0 1035 "Horizontal %"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RisKeywords[] = {
    // keyword, count, runs, arguments
    {"RIS", 2, 1, {KwClamp(0, 1, 100), KwClamp(1, 1, 100)}},
};
const OpSpec RisOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RIS, {"risDLG", RisPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {StoreRisOpImage, nullptr, ApplyWholeImage, RisWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(RisDialogInit), nullptr, nullptr, OP_PANEL(RisParamLookup), nullptr, OP_PANEL(RisCommand), nullptr,
     nullptr},
    RisRows, RisKeywords};

int RisRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, RisOpRow);
}

static const OpRowSpec RicRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RicReplace, nullptr, 17419, PARAM_INT, 1, 100, 1, 100, 0, ""},   // "Replace %"
    {&RicSize, nullptr, 17420, PARAM_INT, 1, 40, 1, 10000, 0, ""},     // "Size"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RicPanel[] = R"panel(caption "RIC"
    row 1094 10102 0 1034 "Replace %"
    row 1095 10103 0 1035 "Size"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RicKeywords[] = {
    // keyword, count, runs, arguments
    {"RIC", 2, 1, {KwClamp(0, 1, 100), KwClamp(1, 1, INT32_MAX)}},
};
const OpSpec RicOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RIC, {"ricDLG", RicPanel}, OPF_WHOLE_IMAGE | OPF_BANDS | OPF_KEEPS_TO_AREA,
    {StoreRisOpImage, nullptr, ApplyWholeImage, RicWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(RicDialogInit), nullptr, nullptr, OP_PANEL(RicParamLookup), nullptr, OP_PANEL(RicCommand), nullptr,
     nullptr},
    RicRows, RicKeywords};

int RicRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, RicOpRow);
}
