// Watercolor: every selected pixel moves toward the median-by-brightness colour of its 5 x 5
// window, where unselected and outside neighbours count as copies of the centre.
#include "ops/colour/colourops.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/bands.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t WatercolorPercent = 65;

struct WaterEntry {
    int32_t Key;   // R + G + B
    uint8_t Rgb[3];
};

// The entry that lands at position 12 when the 25 are ordered largest key first by selection
// sort (the first largest of the rest swapped into each place), ties included.
static WaterEntry MedianEntry(WaterEntry* e)
{
    for (int i = 0; i < 12 + 1; i++) {
        int best = i;
        for (int j = i + 1; j < 25; j++)
            if (e[j].Key > e[best].Key) best = j;
        WaterEntry t = e[i];
        e[i] = e[best];
        e[best] = t;
    }
    return e[12];
}

static void WaterPixel(uint8_t* out, const uint8_t* mask, int32_t x, int32_t y, int32_t w, int32_t h, int32_t p)
{
    const uint8_t* centre = UndoCopyPixels + ((size_t)UndoCopyRows[y] + x) * 4;
    WaterEntry e[25];
    for (int i = 0; i < 25; i++) {
        int32_t nx = x + i % 5 - 2, ny = y + i / 5 - 2;
        const uint8_t* s = centre;
        if (nx >= 0 && nx < w && ny >= 0 && ny < h && (!mask || mask[(size_t)ny * w + nx]))
            s = UndoCopyPixels + ((size_t)UndoCopyRows[ny] + nx) * 4;
        e[i] = {s[0] + s[1] + s[2], {s[0], s[1], s[2]}};
    }
    WaterEntry m = MedianEntry(e);
    for (int k = 0; k < 3; k++) out[k] = (uint8_t)ClampByte((int32_t)(((int64_t)centre[k] * (100 - p) + (int64_t)m.Rgb[k] * p) / 100));
}

#if defined(__SSE2__)
// Inside the image, where the whole window is selected, the median key is found for eight
// pixels at once. Every entry is coded (R + G + B) * 32 + (x % 5) * 5 + y % 5, which keeps
// the keys' order and tells the entries apart, so the middle code names the median entry.
// When its key is unique (the 12th and 14th codes carry other keys) no tie can change which
// entry the selection sort takes; a tie is decided by WaterTieEntry as the sort decides it.
// The columns of five are sorted once per row and shared by the five windows they belong
// to; the network after them picks the 12th, 13th and 14th of the 25 (made offline from an
// odd-even merge sort, every comparator kept that can act on sorted columns, and checked
// against a sort on all inputs of zeros and ones).
struct WaterRows {
    int32_t Width;
    std::vector<int16_t> Codes[5];    // image row y in slot y % 5
    std::vector<int16_t> Sorted[5];   // the window rows' codes, each column sorted upward
    std::vector<int16_t> XCode;       // (x % 5) * 5
    std::vector<uint8_t> Run;         // columns fully selected, counted up to x
};

static void WaterCodeRow(WaterRows& s, int32_t y)
{
    const uint8_t* row = UndoCopyPixels + (size_t)UndoCopyRows[y] * 4;
    int16_t* codes = s.Codes[y % 5].data();
    const int16_t* xcode = s.XCode.data();
    int16_t ycode = (int16_t)(y % 5);
    for (int32_t x = 0; x < s.Width; x++) {
        const uint8_t* p = row + (size_t)x * 4;
        codes[x] = (int16_t)(((p[0] + p[1] + p[2]) << 5) | (xcode[x] + ycode));
    }
}

#define CX(a, b) { __m128i t = _mm_min_epi16(v[a], v[b]); v[b] = _mm_max_epi16(v[a], v[b]); v[a] = t; }

static void WaterSortColumns(WaterRows& s, int32_t y)
{
    const int16_t* rows[5];
    for (int k = 0; k < 5; k++) rows[k] = s.Codes[(y - 2 + k) % 5].data();
    int32_t x = 0;
    for (; x + 8 <= s.Width; x += 8) {
        __m128i v[5];
        for (int k = 0; k < 5; k++) v[k] = _mm_loadu_si128((const __m128i*)(rows[k] + x));
        CX(0, 1) CX(3, 4) CX(2, 4) CX(2, 3) CX(1, 4) CX(0, 3) CX(0, 2) CX(1, 3) CX(1, 2)
        for (int k = 0; k < 5; k++) _mm_storeu_si128((__m128i*)(s.Sorted[k].data() + x), v[k]);
    }
    for (; x < s.Width; x++) {
        int16_t c[5];
        for (int k = 0; k < 5; k++) c[k] = rows[k][x];
        std::sort(c, c + 5);
        for (int k = 0; k < 5; k++) s.Sorted[k][x] = c[k];
    }
}

// The 12th, 13th and 14th smallest codes of the windows of pixels x .. x + 7.
static void WaterMiddleCodes(const WaterRows& s, int32_t x, int16_t* below, int16_t* middle, int16_t* above)
{
    __m128i v[25];
    for (int c = 0; c < 5; c++)
        for (int k = 0; k < 5; k++) v[5 * c + k] = _mm_loadu_si128((const __m128i*)(s.Sorted[k].data() + x - 2 + c));
    CX(4, 5) CX(5, 7) CX(5, 6) CX(0, 4) CX(2, 6) CX(2, 4) CX(1, 5) CX(3, 5) CX(1, 2) CX(3, 4)
    CX(5, 6) CX(8, 10) CX(9, 11) CX(9, 10) CX(14, 15) CX(12, 14) CX(13, 14) CX(8, 12) CX(10, 14)
    CX(10, 12) CX(11, 15) CX(11, 13) CX(9, 10) CX(11, 12) CX(13, 14) CX(0, 8) CX(4, 12) CX(4, 8)
    CX(2, 10) CX(6, 14) CX(6, 10) CX(2, 4) CX(6, 8) CX(10, 12) CX(1, 9) CX(5, 13) CX(5, 9) CX(3, 11)
    CX(7, 15) CX(7, 11) CX(3, 5) CX(7, 9) CX(11, 13) CX(1, 2) CX(3, 4) CX(5, 6) CX(7, 8) CX(9, 10)
    CX(11, 12) CX(13, 14) CX(16, 20) CX(18, 22) CX(18, 20) CX(17, 21) CX(19, 23) CX(19, 21)
    CX(17, 18) CX(19, 20) CX(21, 22) CX(20, 24) CX(22, 24) CX(21, 22) CX(23, 24) CX(0, 16) CX(8, 24)
    CX(8, 16) CX(4, 20) CX(12, 20) CX(12, 16) CX(2, 18) CX(10, 18) CX(6, 22) CX(14, 22) CX(6, 10)
    CX(14, 18) CX(10, 12) CX(14, 16) CX(1, 17) CX(9, 17) CX(5, 21) CX(13, 21) CX(13, 17) CX(3, 19)
    CX(11, 19) CX(7, 23) CX(7, 11) CX(11, 13) CX(11, 12) CX(13, 14)
    _mm_storeu_si128((__m128i*)below, v[11]);
    _mm_storeu_si128((__m128i*)middle, v[12]);
    _mm_storeu_si128((__m128i*)above, v[13]);
}
#undef CX

// With several entries of the median key the sort's order decides which one is taken: the
// sort's first thirteen steps are followed. Each of the 25 entries has a lane of its own
// holding key * 32 + 31 - the place it sits at now, so the largest lane is the first largest
// of the rest. A step takes it out (to the place of the step) and moves the entry that sat at
// that place to where the taken one was; the 13th taken is the median entry. No branch
// depends on the keys, which go either way from pixel to pixel.
static const uint8_t* WaterTieEntry(const WaterRows& s, int32_t x, int32_t y)
{
    alignas(16) int16_t codes[32];
    for (int32_t k = 0; k < 5; k++) {
        const int16_t* row = s.Codes[(y - 2 + k) % 5].data() + x - 2;
        for (int32_t c = 0; c < 5; c++) codes[5 * k + c] = (int16_t)(((row[c] >> 5) << 5) | (31 - (5 * k + c)));
    }
    for (int32_t i = 25; i < 32; i++) codes[i] = INT16_MIN;
    __m128i v[4];
    for (int k = 0; k < 4; k++) v[k] = _mm_load_si128((const __m128i*)(codes + 8 * k));
    const __m128i places = _mm_set1_epi16(31), gone = _mm_set1_epi16(INT16_MIN);
    int32_t taken = 0;
    for (int32_t i = 0; i < 13; i++) {
        __m128i m = _mm_max_epi16(_mm_max_epi16(v[0], v[1]), _mm_max_epi16(v[2], v[3]));
        m = _mm_max_epi16(m, _mm_shuffle_epi32(m, 0x4E));
        m = _mm_max_epi16(m, _mm_shuffle_epi32(m, 0xB1));
        m = _mm_max_epi16(m, _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xB1), 0xB1));
        const int32_t from = 31 - (_mm_cvtsi128_si32(m) & 31);
        for (int k = 0; k < 4; k++) {
            __m128i hit = _mm_cmpeq_epi16(v[k], m);
            if (i == 12) {
                int bits = _mm_movemask_epi8(hit);
                if (bits) taken = 8 * k + __builtin_ctz((unsigned)bits) / 2;
            }
            v[k] = _mm_or_si128(_mm_andnot_si128(hit, v[k]), _mm_and_si128(hit, gone));
        }
        const __m128i at = _mm_set1_epi16((int16_t)(31 - i)), move = _mm_set1_epi16((int16_t)(i - from));
        for (int k = 0; k < 4; k++)
            v[k] = _mm_add_epi16(v[k], _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(v[k], places), at), move));
    }
    return UndoCopyPixels + ((size_t)UndoCopyRows[y - 2 + taken / 5] + x - 2 + taken % 5) * 4;
}

// One row of the image's inner part; windows not wholly selected go to WaterPixel.
static void WaterInnerRow(WaterRows& s, uint8_t* pixels, const uint8_t* mask, int32_t y, int32_t h, int32_t p)
{
    int32_t w = s.Width;
    const uint8_t* mrows[5];
    for (int k = 0; k < 5; k++) mrows[k] = mask ? mask + (size_t)(y - 2 + k) * w : nullptr;
    uint8_t run = 0;
    for (int32_t x = 0; x < w; x++) {
        int all = !mask || (mrows[0][x] && mrows[1][x] && mrows[2][x] && mrows[3][x] && mrows[4][x]);
        run = all ? (uint8_t)MinInt(run + 1, 5) : 0;
        s.Run[x] = run;
    }
    WaterSortColumns(s, y);
    const uint8_t* centreRow = mask ? mask + (size_t)y * w : nullptr;
    uint8_t* outRow = pixels + (size_t)y * w * 4;
    int32_t x = 0;
    for (; x < 2; x++)
        if (!centreRow || centreRow[x]) WaterPixel(outRow + (size_t)x * 4, mask, x, y, w, h, p);
    int32_t y0 = y - 2, ybase = y0 - y0 % 5;
    for (; x + 8 <= w - 2; x += 8) {
        int16_t below[8], middle[8], above[8];
        WaterMiddleCodes(s, x, below, middle, above);
        for (int i = 0; i < 8; i++) {
            int32_t px = x + i;
            if (centreRow && !centreRow[px]) continue;
            int32_t key = middle[i] >> 5;
            uint8_t* out = outRow + (size_t)px * 4;
            if (s.Run[px + 2] < 5) {
                WaterPixel(out, mask, px, y, w, h, p);
                continue;
            }
            const uint8_t* m;
            if (below[i] >> 5 == key || above[i] >> 5 == key) {
                m = WaterTieEntry(s, px, y);
            } else {
                int32_t code = middle[i] & 31, xm = code / 5, ym = code % 5;
                int32_t x0 = px - 2, xbase = x0 - x0 % 5;
                int32_t nx = xbase + xm + (xbase + xm < x0 ? 5 : 0);
                int32_t ny = ybase + ym + (ybase + ym < y0 ? 5 : 0);
                m = UndoCopyPixels + ((size_t)UndoCopyRows[ny] + nx) * 4;
            }
            const uint8_t* centre = UndoCopyPixels + ((size_t)UndoCopyRows[y] + px) * 4;
            for (int k = 0; k < 3; k++) out[k] = (uint8_t)((centre[k] * (100 - p) + m[k] * p) / 100);
        }
    }
    for (; x < w; x++)
        if (!centreRow || centreRow[x]) WaterPixel(outRow + (size_t)x * 4, mask, x, y, w, h, p);
}
#endif

struct WaterRun {
    uint8_t* Pixels;
    const uint8_t* Mask;
    int32_t W, H, P;
    int Fast;
#if defined(__SSE2__)
    WaterRows* Slots;   // one per thread slot
    int32_t* Next;      // per slot, the row its codes are ready for; -1 none
#endif
};

static void WaterRowsOf(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    const WaterRun& run = *(const WaterRun*)context;
    const int32_t w = run.W, h = run.H;
    for (int32_t y = top; y <= bottom; y++) {
#if defined(__SSE2__)
        if (run.Fast && y >= 2 && y < h - 2) {
            WaterRows& s = run.Slots[slot];
            // A band that starts here codes the four rows the window needs first.
            if (run.Next[slot] != y)
                for (int32_t v = y - 2; v < y + 2; v++) WaterCodeRow(s, v);
            WaterCodeRow(s, y + 2);
            WaterInnerRow(s, run.Pixels, run.Mask, y, h, run.P);
            run.Next[slot] = y + 1;
            continue;
        }
#endif
        for (int32_t x = 0; x < w; x++)
            if (!run.Mask || run.Mask[(size_t)y * w + x])
                WaterPixel(run.Pixels + ((size_t)y * w + x) * 4, run.Mask, x, y, w, h, run.P);
    }
}

#if defined(__SSE2__)
// Up to `want` sets of row buffers, as many as can be had.
static void TakeWaterRows(std::vector<WaterRows>& rows, std::vector<int32_t>& next, int32_t want, int32_t w)
{
    try {
        rows.reserve((size_t)want);
        next.assign((size_t)want, -1);
        while ((int32_t)rows.size() < want) {
            WaterRows s;
            s.Width = w;
            for (int k = 0; k < 5; k++) s.Codes[k].resize((size_t)w), s.Sorted[k].resize((size_t)w);
            s.XCode.resize((size_t)w);
            s.Run.resize((size_t)w);
            for (int32_t x = 0; x < w; x++) s.XCode[x] = (int16_t)(x % 5 * 5);
            rows.push_back(std::move(s));
        }
    } catch (const std::bad_alloc&) {
        // The sets made serve: `next` was sized before any of them.
    }
}
#endif

// A stop ends the scan and keeps the rows done; 1 when a band failed.
int WatercolorWorker(uint8_t* pixels, uint8_t* mask)
{
    int32_t p = WatercolorPercent;
    if (p == 0 || !RisOpImage) return 0;
    int32_t w = RisOpImage->Width, h = RisOpImage->Height;
    // The copy is the whole image (the operation changes the whole image); without it there
    // is nothing unchanged to read.
    if (!UndoCopyIsWhole(RisOpImage)) return 1;
    // Outside 0..100 the blend leaves the bytes' range and goes through WaterPixel's clamp.
    int fast = w >= 12 && h >= 5 && p > 0 && p <= 100;
    WaterRun run = {};
    run.Pixels = pixels, run.Mask = mask, run.W = w, run.H = h, run.P = p, run.Fast = fast;
    BandJob job;
    job.Work = WaterRowsOf;
    job.Context = &run;
    job.Top = 0;
    job.Bottom = h - 1;
#if defined(__SSE2__)
    // Each thread codes and sorts its rows in buffers of its own; without any, pixel by pixel.
    std::vector<WaterRows> rows;
    std::vector<int32_t> next;
    if (fast) TakeWaterRows(rows, next, BandThreadsFor(job), w);
    run.Fast = !rows.empty();
    if (run.Fast) job.Slots = (int32_t)rows.size();
    run.Slots = rows.data();
    run.Next = next.data();
#else
    run.Fast = 0;
#endif
    BeginProgressAbortable("Water Color", h, 2);
    int rc = RunBands(job);
    EndProgress();
    return rc == BANDS_FAILED ? 1 : 0;
}

static const OpRowSpec WatercolorRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&WatercolorPercent, nullptr, 17418, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Watercolor Value"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char WatercolorPanel[] = R"panel(caption "Watercolor"
    row 1094 10102 0 1034 "Percentage"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec WatercolorKeywords[] = {
    // keyword, count, runs, arguments
    {"WATERCOLOR", 1, 1, {KwInt(0)}},
};
const OpSpec WatercolorOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_WATERCOLOR, {"watercolorDLG", WatercolorPanel}, OPF_WHOLE_IMAGE | OPF_BANDS | OPF_KEEPS_TO_AREA,
    {StoreRisOpImage, nullptr, ApplyWholeImage, WatercolorWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(WatercolorDialogInit), nullptr, nullptr, OP_PANEL(WatercolorParamLookup), nullptr,
     OP_PANEL(WatercolorCommand), nullptr, nullptr},
    WatercolorRows, WatercolorKeywords};

int WatercolorRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, WatercolorOpRow);
}
