// The shared weighted kernel: a quadrant of integer weights read from a fixed fall-off curve,
// and the kernel-weighted averages of a block of pixels. Averages are exact integer quotients
// of weighted sums over the neighbours that exist, so a border pixel is normalised by the
// weights present. Blur, Sharpen, the layer effects and the thumbnails share it.
#include "core/gausskernel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <immintrin.h>

#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/threadslot.h"
#include "core/vectorpath.h"

const float GaussCurve[41] = {
    0.984f, 0.975f, 0.947f, 0.934f, 0.915f, 0.896f, 0.876f, 0.852f, 0.831f, 0.807f, 0.782f,
    0.757f, 0.731f, 0.707f, 0.683f, 0.659f, 0.632f, 0.607f, 0.573f, 0.545f, 0.513f, 0.481f,
    0.448f, 0.415f, 0.382f, 0.350f, 0.318f, 0.288f, 0.258f, 0.230f, 0.202f, 0.175f, 0.150f,
    0.127f, 0.104f, 0.083f, 0.064f, 0.047f, 0.033f, 0.025f, 0.000f};

int32_t GaussKernelRadius;
float GaussKernelReach = 20.0f;
uint16_t* GaussKernel;

// Per vertical distance, the largest horizontal distance whose weight is not 0 (-1: none), so
// the loops skip the corners beyond the reach.
static int32_t* KernelSpan;

// Averages are asked for pixel by pixel, but the averages of a whole row of the source are
// made at once, the channels side by side as they lie in the block (an alpha that is the same
// everywhere, as in opaque pictures, averages to itself and is left out). The rows above and
// below at the same distance share a kernel row and are added first, two such distances are
// interleaved value by value, and the columns left and right at the same distance are added,
// so that one multiply-add of 16-bit pairs takes four neighbours of a value at once; the sums
// of a run of values stay in registers while every kernel row passes over them. Sums stay
// exact in 32 bits up to this radius.
enum { ROW_RADIUS_MAX = 140 };
// Values summed at once (at most), and the zeros after a row that let the last run read past
// its end.
enum { RUN = 64 };

struct BlurRows {
    const uint8_t* Pixels;   // the source block the row was made from
    const uint32_t* Rows;
    int32_t W, H;
    int32_t Row;             // the row held; -1 none
    int32_t Failed;          // the buffers could not be had: pixel by pixel
    int32_t Step;            // channels summed per pixel: 4, or 3 when the alpha is one value
    int32_t Alpha;           // that value
    int32_t Above, Below;    // rows present above and below for the weights held; -1 none
    int32_t Zero;            // some column of the weights held has none present
    uint8_t* Averages;       // W x 4, the row's averages
    int32_t* Sums;           // W x Step + RUN
    int32_t* Weights;        // W, the weights present at each column
    double* Inverses;        // W x Step, 1 / weight of the pixel's column
    int16_t* Folded;         // per pair of vertical distances, (r + W + r) x Step + RUN interleaved pairs
    int32_t* PairWeights;    // per pair, (r + 1) kernel weights of its two distances, low word the first
    int32_t* PairSpans;      // per pair, the larger span of its two distances
    uint8_t* ZeroRow;        // W x 4 zeros: the row beyond the block's edge
};
static const BlurRows NoRows = {nullptr, nullptr, 0, 0, -1, 0, 4, 0, -1, -1, 0, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr};

// One cache per thread slot, so bands of a run on several threads each make their own rows.
// Their buffers come from the C heap, which any thread may use.
static BlurRows Caches[THREAD_SLOTS];

static BlurRows& Mine(void)
{
    return Caches[ThreadSlot];
}

// The alpha every pixel of the block has, or -1, found once for all threads: bands of a run
// ask at once, one scans while the others wait for its answer. Forgotten with the kernel.
struct BlockAlpha {
    std::mutex Lock;
    const uint8_t* Pixels;
    const uint32_t* Rows;
    int32_t W, H, Value;
};
static BlockAlpha SharedAlpha;

static int32_t ScanAlpha(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h)
{
    const int32_t alpha = pixels[(size_t)(rows ? rows[0] : 0) * 4 + 3];
    const __m128i keep = _mm_set1_epi32((int32_t)0xFF000000u), want = _mm_set1_epi32((int32_t)((uint32_t)alpha << 24));
    for (int32_t v = 0; v < h; v++) {
        const uint8_t* p = pixels + (size_t)(rows ? rows[v] : (uint32_t)v * (uint32_t)w) * 4;
        __m128i off = _mm_setzero_si128();
        int32_t u = 0;
        for (; u + 4 <= w; u += 4)
            off = _mm_or_si128(off, _mm_and_si128(_mm_xor_si128(_mm_loadu_si128((const __m128i*)(p + 4 * u)), want), keep));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(off, _mm_setzero_si128())) != 0xFFFF) return -1;
        for (; u < w; u++)
            if (p[4 * u + 3] != alpha) return -1;
    }
    return alpha;
}

static int32_t UniformAlpha(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h)
{
    BlockAlpha& a = SharedAlpha;
    std::lock_guard<std::mutex> hold(a.Lock);
    if (a.Pixels != pixels || a.Rows != rows || a.W != w || a.H != h) {
        a.Value = ScanAlpha(pixels, rows, w, h);
        a.Pixels = pixels, a.Rows = rows, a.W = w, a.H = h;
    }
    return a.Value;
}

static void ForgetAlpha(void)
{
    std::lock_guard<std::mutex> hold(SharedAlpha.Lock);
    SharedAlpha.Pixels = nullptr, SharedAlpha.Rows = nullptr;
}

static void FreeRows(BlurRows& c)
{
    void* blocks[8] = {c.Averages, c.Sums, c.Weights, c.Inverses, c.Folded, c.PairWeights, c.PairSpans, c.ZeroRow};
    for (void* b : blocks) free(b);
    c = NoRows;
}

int GaussKernelFree(void)
{
    if (GaussKernel) MemFree(GaussKernel);
    if (KernelSpan) MemFree(KernelSpan);
    GaussKernel = nullptr;
    KernelSpan = nullptr;
    for (BlurRows& c : Caches) FreeRows(c);
    ForgetAlpha();
    return 0;
}

int GaussKernelForTenths(int32_t tenths)
{
    GaussKernelRadius = (tenths + 9) / 10;
    GaussKernelReach = (float)(tenths / 10.0);
    return GaussKernelBuild();
}

int GaussKernelBuild(void)
{
    GaussKernelFree();
    int32_t r = GaussKernelRadius < 0 ? 0 : GaussKernelRadius;
    uint64_t side = (uint64_t)r + 1;
    if (side * side * 2 > 0x7fffffffu) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    GaussKernel = (uint16_t*)MemAlloc((uint32_t)(side * side * 2), "gauss");
    KernelSpan = (int32_t*)MemAlloc((uint32_t)(side * 4), "gaussspan");
    if (!GaussKernel || !KernelSpan) {
        GaussKernelFree();
        ShowNumberedMessage(22, 0);
        return 1;
    }
    uint16_t* k = GaussKernel;
    for (int32_t i = 0; i <= r; i++) {
        KernelSpan[i] = -1;
        for (int32_t j = 0; j <= r; j++) {
            int32_t weight = 0;
            if (!(GaussKernelReach > 0.0f)) {
                // No reach: the centre alone, at the curve's own start.
                weight = (i == 0 && j == 0) ? 98 : 0;
            } else {
                float d = (float)(std::sqrt((double)(j * j + i * i)) / GaussKernelReach);
                if (d < 1.0f) {
                    double t = d / 0.025;
                    int32_t kk = (int32_t)t;
                    double f = t - kk;
                    double w = GaussCurve[kk] * (1.0 - f) + GaussCurve[kk + 1] * f;
                    weight = (int32_t)(w * 100.0);
                }
            }
            *k++ = (uint16_t)weight;
            if (weight) KernelSpan[i] = j;
        }
    }
    return 0;
}

// Sums weight x value of channels first..first+count-1 over the neighbours of (cx, cy) in a
// w x h block of pixels whose row y starts at pixel index rows[y] (or y x w without rows).
// Returns the sum of the weights.
static int64_t KernelSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                          int first, int count, int64_t* sums)
{
    int32_t r = GaussKernelRadius;
    int32_t y0 = cy - r < 0 ? 0 : cy - r, y1 = cy + r > h - 1 ? h - 1 : cy + r;
    int64_t weights = 0;
    int64_t s[4] = {0, 0, 0, 0};
    for (int32_t v = y0; v <= y1; v++) {
        int32_t dy = v > cy ? v - cy : cy - v;
        int32_t span = KernelSpan[dy];
        if (span < 0) continue;
        int32_t u0 = cx - span < 0 ? 0 : cx - span, u1 = cx + span > w - 1 ? w - 1 : cx + span;
        const uint16_t* krow = GaussKernel + (size_t)dy * (r + 1);
        const uint8_t* p = pixels + ((size_t)(rows ? rows[v] : (uint32_t)v * (uint32_t)w) + u0) * 4 + first;
        for (int32_t u = u0; u <= u1; u++, p += 4) {
            int32_t weight = krow[u > cx ? u - cx : cx - u];
            weights += weight;
            for (int c = 0; c < count; c++) s[c] += (int64_t)weight * p[c];
        }
    }
    for (int c = 0; c < count; c++) sums[c] = s[c];
    return weights;
}

static const uint8_t* SourceRow(const BlurRows& c, int32_t v)
{
    return c.Pixels + (size_t)(c.Rows ? c.Rows[v] : (uint32_t)v * (uint32_t)c.W) * 4;
}

// Makes the cache ready for a block; 0 when the row path can serve it.
static int RowsFor(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h)
{
    BlurRows& c = Mine();
    if (c.Pixels == pixels && c.Rows == rows && c.W == w && c.H == h) return c.Failed;
    FreeRows(c);
    c.Pixels = pixels, c.Rows = rows, c.W = w, c.H = h;
    int32_t r = GaussKernelRadius;
    c.Alpha = UniformAlpha(pixels, rows, w, h);
    c.Step = c.Alpha >= 0 ? 3 : 4;
    // Per pair of distances, the row's values with r pixels of zeros before and r + RUN
    // values after, two 16-bit values each.
    uint64_t pairs = ((uint64_t)r + 2) / 2, values = ((uint64_t)w + 2 * (uint64_t)r) * 4 + RUN;
    uint64_t folded = pairs * values * 2 * 2;
    if (r > ROW_RADIUS_MAX || ((uint64_t)w * 4 + RUN) * 8 > 0x7fffffffu || folded > 0x7fffffffu) {
        c.Failed = 1;
        return 1;
    }
    c.Averages = (uint8_t*)calloc((size_t)w * 4, 1);
    c.Sums = (int32_t*)calloc(((size_t)w * 4 + RUN) * 4, 1);
    c.Weights = (int32_t*)calloc((size_t)w * 4, 1);
    c.Inverses = (double*)calloc((size_t)w * 4 * 8, 1);
    c.Folded = (int16_t*)calloc((size_t)folded, 1);
    c.PairWeights = (int32_t*)calloc((size_t)(pairs * ((uint64_t)r + 1) * 4), 1);
    c.PairSpans = (int32_t*)calloc((size_t)(pairs * 4), 1);
    c.ZeroRow = (uint8_t*)calloc((size_t)w * 4, 1);
    if (!c.Averages || !c.Sums || !c.Weights || !c.Inverses || !c.Folded || !c.PairWeights || !c.PairSpans ||
        !c.ZeroRow) {
        FreeRows(c);
        c.Pixels = pixels, c.Rows = rows, c.W = w, c.H = h;
        c.Failed = 1;
        return 1;
    }
    memset(c.ZeroRow, 0, (size_t)w * 4);
    return 0;
}

// The weights present at each column when `above` rows above and `below` rows below exist
// (each at most r), and their inverses, one per channel.
static void MakeWeights(int32_t above, int32_t below)
{
    BlurRows& c = Mine();
    int32_t r = GaussKernelRadius, w = c.W;
    for (int32_t x = 0; x < w; x++) c.Weights[x] = 0;
    for (int32_t dy = 0; dy <= r; dy++) {
        int32_t span = KernelSpan[dy];
        int rows = (dy <= above) + (dy > 0 && dy <= below);
        if (span < 0 || !rows) continue;
        // The kernel row clipped at both ends.
        const uint16_t* k = GaussKernel + (size_t)dy * (r + 1);
        int32_t whole = k[0];
        for (int32_t dx = 1; dx <= span; dx++) whole += 2 * k[dx];
        for (int32_t x = 0; x < w; x++) {
            int32_t present = whole;
            for (int32_t dx = x + 1; dx <= span; dx++) present -= k[dx];
            for (int32_t dx = w - x; dx <= span; dx++) present -= k[dx];
            c.Weights[x] += rows * present;
        }
    }
    c.Zero = 0;
    for (int32_t x = 0; x < w; x++) {
        double inverse = c.Weights[x] ? 1.0 / c.Weights[x] : 0.0;
        c.Zero |= c.Weights[x] == 0;
        for (int ch = 0; ch < c.Step; ch++) c.Inverses[(size_t)x * c.Step + ch] = inverse;
    }
    c.Above = above, c.Below = below;
}

// The sums of n values (n rounded up to RUN) from the pairs of folded rows: per pair, at
// each horizontal distance dx, the values dx pixels right and left added and multiplied
// into the pair's two weights. `first` is value 0 of pair 0; a pixel is `step` values.
static void SumPairsSse2(int32_t* sums, int32_t n, const int16_t* first, size_t stride, int32_t pairs,
                         const int32_t* weights, const int32_t* spans, int32_t r, int32_t step)
{
    enum { BLOCK = 32, LANES = 4 };
    for (int32_t j = 0; j < n; j += BLOCK) {
        __m128i s[BLOCK / LANES];
        for (int v = 0; v < BLOCK / LANES; v++) s[v] = _mm_setzero_si128();
        for (int32_t p = 0; p < pairs; p++) {
            const int16_t* q = first + (size_t)p * stride + 2 * (size_t)j;
            const int32_t* k = weights + (size_t)p * (r + 1);
            __m128i kk = _mm_set1_epi32(k[0]);
            for (int v = 0; v < BLOCK / LANES; v++)
                s[v] = _mm_add_epi32(s[v], _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(q + 8 * v)), kk));
            for (int32_t dx = 1; dx <= spans[p]; dx++) {
                kk = _mm_set1_epi32(k[dx]);
                const int16_t* right = q + 2 * step * dx;
                const int16_t* left = q - 2 * step * dx;
                for (int v = 0; v < BLOCK / LANES; v++) {
                    __m128i both = _mm_add_epi16(_mm_loadu_si128((const __m128i*)(right + 8 * v)),
                                                 _mm_loadu_si128((const __m128i*)(left + 8 * v)));
                    s[v] = _mm_add_epi32(s[v], _mm_madd_epi16(both, kk));
                }
            }
        }
        for (int v = 0; v < BLOCK / LANES; v++) _mm_storeu_si128((__m128i*)(sums + j + 4 * v), s[v]);
    }
}

// The same with eight values to a register, where the processor has AVX2.
__attribute__((target("avx2"))) static void SumPairsAvx2(int32_t* sums, int32_t n, const int16_t* first,
                                                         size_t stride, int32_t pairs, const int32_t* weights,
                                                         const int32_t* spans, int32_t r, int32_t step)
{
    enum { BLOCK = 32, LANES = 8 };
    for (int32_t j = 0; j < n; j += BLOCK) {
        __m256i s[BLOCK / LANES];
        for (int v = 0; v < BLOCK / LANES; v++) s[v] = _mm256_setzero_si256();
        for (int32_t p = 0; p < pairs; p++) {
            const int16_t* q = first + (size_t)p * stride + 2 * (size_t)j;
            const int32_t* k = weights + (size_t)p * (r + 1);
            __m256i kk = _mm256_set1_epi32(k[0]);
            for (int v = 0; v < BLOCK / LANES; v++)
                s[v] = _mm256_add_epi32(s[v], _mm256_madd_epi16(_mm256_loadu_si256((const __m256i*)(q + 16 * v)), kk));
            for (int32_t dx = 1; dx <= spans[p]; dx++) {
                kk = _mm256_set1_epi32(k[dx]);
                const int16_t* right = q + 2 * step * dx;
                const int16_t* left = q - 2 * step * dx;
                for (int v = 0; v < BLOCK / LANES; v++) {
                    __m256i both = _mm256_add_epi16(_mm256_loadu_si256((const __m256i*)(right + 16 * v)),
                                                    _mm256_loadu_si256((const __m256i*)(left + 16 * v)));
                    s[v] = _mm256_add_epi32(s[v], _mm256_madd_epi16(both, kk));
                }
            }
        }
        for (int v = 0; v < BLOCK / LANES; v++) _mm256_storeu_si256((__m256i*)(sums + j + 8 * v), s[v]);
    }
}

// The same with sixteen, where it has AVX-512.
__attribute__((target("avx512bw"))) static void SumPairsAvx512(int32_t* sums, int32_t n, const int16_t* first,
                                                               size_t stride, int32_t pairs, const int32_t* weights,
                                                               const int32_t* spans, int32_t r, int32_t step)
{
    enum { BLOCK = 64, LANES = 16 };
    for (int32_t j = 0; j < n; j += BLOCK) {
        __m512i s[BLOCK / LANES];
        for (int v = 0; v < BLOCK / LANES; v++) s[v] = _mm512_setzero_si512();
        for (int32_t p = 0; p < pairs; p++) {
            const int16_t* q = first + (size_t)p * stride + 2 * (size_t)j;
            const int32_t* k = weights + (size_t)p * (r + 1);
            __m512i kk = _mm512_set1_epi32(k[0]);
            for (int v = 0; v < BLOCK / LANES; v++)
                s[v] = _mm512_add_epi32(s[v], _mm512_madd_epi16(_mm512_loadu_si512(q + 32 * v), kk));
            for (int32_t dx = 1; dx <= spans[p]; dx++) {
                kk = _mm512_set1_epi32(k[dx]);
                const int16_t* right = q + 2 * step * dx;
                const int16_t* left = q - 2 * step * dx;
                for (int v = 0; v < BLOCK / LANES; v++) {
                    __m512i both =
                        _mm512_add_epi16(_mm512_loadu_si512(right + 32 * v), _mm512_loadu_si512(left + 32 * v));
                    s[v] = _mm512_add_epi32(s[v], _mm512_madd_epi16(both, kk));
                }
            }
        }
        for (int v = 0; v < BLOCK / LANES; v++) _mm512_storeu_si512(sums + j + 16 * v, s[v]);
    }
}

typedef void (*SumPairsFn)(int32_t*, int32_t, const int16_t*, size_t, int32_t, const int32_t*, const int32_t*, int32_t,
                           int32_t);
int32_t GaussWideVectors = 2;

int32_t GaussVectorForm(void)
{
    const int32_t path = VectorPath();
    const int32_t widest = path >= VECTOR_AVX512 ? 2 : path >= VECTOR_AVX2 ? 1 : 0;
    return GaussWideVectors < widest ? (GaussWideVectors > 0 ? GaussWideVectors : 0) : widest;
}

static SumPairsFn SumPairs(void)
{
    const int32_t use = GaussVectorForm();
    return use >= 2 ? SumPairsAvx512 : use == 1 ? SumPairsAvx2 : SumPairsSse2;
}

// The rows at the pair's first distance above and below the centre (a0, b0) added value by
// value, and those at its second distance (a1, b1), interleaved into `to`: value v of the row
// to to[2v] and to[2v + 1]. A missing row is the zero row. With three values a pixel, each
// pixel's four pairs are stored over the start of the next, so its alpha falls away; what
// lands past the last value is the caller's to clear.
static void FoldPair(int16_t* to, const uint8_t* a0, const uint8_t* b0, const uint8_t* a1, const uint8_t* b1,
                     int32_t w, int32_t step)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i p0 = _mm_loadu_si128((const __m128i*)(a0 + 4 * x)), q0 = _mm_loadu_si128((const __m128i*)(b0 + 4 * x));
        __m128i p1 = _mm_loadu_si128((const __m128i*)(a1 + 4 * x)), q1 = _mm_loadu_si128((const __m128i*)(b1 + 4 * x));
        __m128i f0 = _mm_add_epi16(_mm_unpacklo_epi8(p0, zero), _mm_unpacklo_epi8(q0, zero));
        __m128i g0 = _mm_add_epi16(_mm_unpackhi_epi8(p0, zero), _mm_unpackhi_epi8(q0, zero));
        __m128i f1 = _mm_add_epi16(_mm_unpacklo_epi8(p1, zero), _mm_unpacklo_epi8(q1, zero));
        __m128i g1 = _mm_add_epi16(_mm_unpackhi_epi8(p1, zero), _mm_unpackhi_epi8(q1, zero));
        int16_t* o = to + 2 * (size_t)step * x;
        _mm_storeu_si128((__m128i*)o, _mm_unpacklo_epi16(f0, f1));
        _mm_storeu_si128((__m128i*)(o + 2 * step), _mm_unpackhi_epi16(f0, f1));
        _mm_storeu_si128((__m128i*)(o + 4 * step), _mm_unpacklo_epi16(g0, g1));
        _mm_storeu_si128((__m128i*)(o + 6 * step), _mm_unpackhi_epi16(g0, g1));
    }
    for (; x < w; x++)
        for (int ch = 0; ch < step; ch++) {
            to[2 * (step * x + ch)] = (int16_t)(a0[4 * x + ch] + b0[4 * x + ch]);
            to[2 * (step * x + ch) + 1] = (int16_t)(a1[4 * x + ch] + b1[4 * x + ch]);
        }
}

// Four sums times their inverses, lifted and cut to integers.
__attribute__((target("avx2"))) static inline __m128i FourQuotients(const int32_t* sums, const double* inverses,
                                                                    __m256d up)
{
    __m256d v = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)sums)), _mm256_loadu_pd(inverses));
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, up));
}

// The quotients of a row's sums as bytes, four values to a register, where the processor has
// AVX2: the same multiply and add as one by one, so the same bytes.
__attribute__((target("avx2"))) static void Quotients(uint8_t* to, const int32_t* sums, const double* inverses,
                                                      int32_t w, int32_t step, int32_t alpha, double lift)
{
    const __m256d up = _mm256_set1_pd(lift);
    int32_t x = 0;
    if (step == 4) {
        for (; x + 4 <= w; x += 4) {
            __m128i q[4];
            for (int i = 0; i < 4; i++) {
                const size_t at = 4 * (size_t)x + 4 * i;
                q[i] = FourQuotients(sums + at, inverses + at, up);
            }
            __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
            _mm_storeu_si128((__m128i*)(to + 4 * x), bytes);
        }
    } else {
        // Twelve values to four pixels, the alpha put back after each three.
        const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        const __m128i a = _mm_set1_epi32((int32_t)((uint32_t)alpha << 24));
        for (; x + 4 <= w; x += 4) {
            __m128i q[3];
            for (int i = 0; i < 3; i++) {
                const size_t at = 3 * (size_t)x + 4 * i;
                q[i] = FourQuotients(sums + at, inverses + at, up);
            }
            __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[2]));
            _mm_storeu_si128((__m128i*)(to + 4 * x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), a));
        }
    }
    for (; x < w; x++) {
        for (int ch = 0; ch < step; ch++)
            to[4 * x + ch] = (uint8_t)(int32_t)(sums[step * x + ch] * inverses[(size_t)step * x + ch] + lift);
        if (step == 3) to[4 * x + 3] = (uint8_t)alpha;
    }
}

// The averages of source row cy into the cache.
static void MakeRow(int32_t cy)
{
    BlurRows& c = Mine();
    const int32_t r = GaussKernelRadius, w = c.W, h = c.H, step = c.Step, n = step * w;
    int32_t above = cy < r ? cy : r, below = h - 1 - cy < r ? h - 1 - cy : r;
    if (above != c.Above || below != c.Below) MakeWeights(above, below);
    // The distances that add anything: a row present and a weight in the kernel row.
    int32_t last = -1;
    for (int32_t dy = 0; dy <= r; dy++)
        if (KernelSpan[dy] >= 0 && (dy <= above || dy <= below)) last = dy;
    const int32_t pairs = (last + 2) / 2;
    const size_t stride = 2 * ((size_t)(w + 2 * r) * 4 + RUN);
    for (int32_t p = 0; p < pairs; p++) {
        int16_t* pair = c.Folded + (size_t)p * stride;
        const size_t front = 2 * (size_t)step * r, back = 2 * ((size_t)step * r + RUN);
        int32_t* k = c.PairWeights + (size_t)p * (r + 1);
        const uint8_t* from[4];
        c.PairSpans[p] = -1;
        for (int half = 0; half < 2; half++) {
            int32_t dy = 2 * p + half;
            int present = dy <= last && KernelSpan[dy] >= 0;
            from[2 * half] = present && dy <= above ? SourceRow(c, cy - dy) : c.ZeroRow;
            from[2 * half + 1] = present && dy > 0 && dy <= below ? SourceRow(c, cy + dy) : c.ZeroRow;
            const uint16_t* kr = GaussKernel + (size_t)dy * (r + 1);
            for (int32_t dx = 0; dx <= r; dx++) {
                uint32_t weight = present ? kr[dx] : 0;
                if (half) k[dx] = (int32_t)((uint32_t)k[dx] | weight << 16);
                else k[dx] = (int32_t)weight;
            }
            if (present && KernelSpan[dy] > c.PairSpans[p]) c.PairSpans[p] = KernelSpan[dy];
        }
        FoldPair(pair + front, from[0], from[1], from[2], from[3], w, step);
        memset(pair, 0, front * 2);
        memset(pair + front + 2 * (size_t)n, 0, back * 2);
    }
    SumPairs()(c.Sums, n, c.Folded + 2 * (size_t)step * r, stride, pairs, c.PairWeights, c.PairSpans, r, step);
    // The quotients: a sum is below 2^31 and a weight below 2^23, so the product with the
    // inverse lies within 2^-43 of the true quotient, whose fraction is 0 or at least
    // 2^-23 from a whole number; 2^-30 added lifts an exact quotient clear of rounding below.
    const double lift = 1.0 / (1 << 30);
    if (GaussVectorForm() >= 1) {
        Quotients(c.Averages, c.Sums, c.Inverses, w, step, c.Alpha, lift);
    } else if (step == 4) {
        for (int32_t i = 0; i < n; i++) c.Averages[i] = (uint8_t)(int32_t)(c.Sums[i] * c.Inverses[i] + lift);
    } else {
        for (int32_t x = 0; x < w; x++) {
            for (int ch = 0; ch < 3; ch++)
                c.Averages[4 * x + ch] = (uint8_t)(int32_t)(c.Sums[3 * x + ch] * c.Inverses[3 * x + ch] + lift);
            c.Averages[4 * x + 3] = (uint8_t)c.Alpha;
        }
    }
    // The centre always weighs 98, so a column without weights is only the guard of the division.
    if (c.Zero)
        for (int32_t x = 0; x < w; x++)
            if (!c.Weights[x])
                for (int ch = 0; ch < 4; ch++) c.Averages[(size_t)x * 4 + ch] = SourceRow(c, cy)[(size_t)x * 4 + ch];
    c.Row = cy;
}

// The four averages of the neighbourhood of (cx, cy) in the block from the row cache; null
// when the row path cannot serve the block.
static inline const uint8_t* RowAverages(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx,
                                         int32_t cy)
{
    BlurRows& c = Mine();
    if (c.Pixels != pixels || c.Rows != rows || c.W != w || c.H != h) {
        if (RowsFor(pixels, rows, w, h)) return nullptr;
    } else if (c.Failed) {
        return nullptr;
    }
    if (c.Row != cy) MakeRow(cy);
    return c.Averages + (size_t)cx * 4;
}

const uint8_t* GaussRowAverages(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cy)
{
    if (!GaussKernel || !KernelSpan || w < 1 || cy < 0 || cy >= h) return nullptr;
    return RowAverages(pixels, rows, w, h, 0, cy);
}

int GaussNeighbourAverages(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                           int first, int count, int32_t* avg)
{
    if (const uint8_t* a = RowAverages(pixels, rows, w, h, cx, cy)) {
        for (int c = first; c < first + count; c++) avg[c] = a[c];
        return 1;
    }
    int64_t sums[4];
    int64_t weights = KernelSums(pixels, rows, w, h, cx, cy, first, count, sums);
    if (weights == 0) return 0;
    for (int c = 0; c < count; c++) avg[first + c] = (int32_t)(sums[c] / weights);
    return 1;
}

int64_t GaussWindowSums(const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int32_t cx, int32_t cy,
                        int64_t sums[3])
{
    return KernelSums(pixels, rows, w, h, cx, cy, 0, 3, sums);
}

void GaussBlendAverage(uint8_t* pixel, int32_t m, const uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h,
                       int32_t cx, int32_t cy, int alphaOnly)
{
    // Most calls: a fully selected pixel of the row just made.
    const BlurRows& held = Mine();
    if (m == 255 && !alphaOnly && held.Row == cy && held.Pixels == pixels && held.Rows == rows && held.W == w &&
        held.H == h) {
        memcpy(pixel, held.Averages + (size_t)cx * 4, 4);
        return;
    }
    int first = alphaOnly ? 3 : 0, count = alphaOnly ? 1 : 4;
    int32_t avg[4];
    if (const uint8_t* a = RowAverages(pixels, rows, w, h, cx, cy)) {
        if (m == 255) {
            // Fully selected: the average itself.
            for (int c = first; c < first + count; c++) pixel[c] = a[c];
            return;
        }
        for (int c = first; c < first + count; c++) avg[c] = a[c];
    } else if (!GaussNeighbourAverages(pixels, rows, w, h, cx, cy, first, count, avg)) {
        return;
    }
    for (int c = first; c < first + count; c++) pixel[c] = (uint8_t)(((255 - m) * pixel[c] + m * avg[c]) / 255);
}

int GaussDiffuseBlock(uint8_t* pixels, const uint32_t* rows, int32_t w, int32_t h, int alphaOnly,
                      int (*step)(void* context, int32_t y), void* context)
{
    if (w <= 0 || h <= 0) return 0;
    uint8_t* copy = (uint8_t*)LabelAlloc(h, w * 4, "temp_diffuse");
    if (!copy) return 2;
    for (int32_t y = 0; y < h; y++)
        memcpy(copy + (size_t)y * (size_t)w * 4, pixels + (rows ? (size_t)rows[y] : (size_t)y * (size_t)w) * 4,
               (size_t)w * 4);
    int stopped = 0;
    for (int32_t y = 0; y < h && !stopped; y++) {
        stopped = step && step(context, y);
        uint8_t* row = pixels + (rows ? (size_t)rows[y] : (size_t)y * (size_t)w) * 4;
        const uint8_t* averages = alphaOnly || stopped ? nullptr : GaussRowAverages(copy, nullptr, w, h, y);
        if (averages) {
            memcpy(row, averages, (size_t)w * 4);
            continue;
        }
        for (int32_t x = 0; x < w && !stopped; x++)
            GaussBlendAverage(row + (size_t)x * 4, 255, copy, nullptr, w, h, x, y, alphaOnly);
    }
    // The caches name the copy: a later block at its address must not find them.
    Mine().Pixels = nullptr;
    Mine().Row = -1;
    ForgetAlpha();
    LabelFree(copy);
    return stopped;
}
