// The shared weighted kernel: a quadrant of integer weights read from a fixed fall-off curve,
// and the kernel-weighted averages of a block of pixels. Averages are exact integer quotients
// of weighted sums over the neighbours that exist, so a border pixel is normalised by the
// weights present. Blur, Sharpen, the layer effects and the thumbnails share it.
#include "core/gausskernel.h"

#include <cmath>
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"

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
// everywhere, as in opaque pictures, averages to itself and is left out): the rows above and
// below at the same distance share a kernel row and are added first, so are the columns left
// and right, and every loop runs straight along the row where the compiler can use vector
// arithmetic. Sums stay exact in 32 bits up to this radius.
enum { ROW_RADIUS_MAX = 140 };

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
    int32_t* Sums;           // W x Step
    int32_t* Weights;        // W, the weights present at each column
    double* Inverses;        // W x Step, 1 / weight of the pixel's column
    int16_t* Folded;         // (r + 1) x (W + 2r) x Step: per vertical distance two rows added, r zero pixels at each end
};
static BlurRows Cache = {nullptr, nullptr, 0, 0, -1, 0, 4, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

static void FreeRows(void)
{
    void* blocks[5] = {Cache.Averages, Cache.Sums, Cache.Weights, Cache.Inverses, Cache.Folded};
    for (void* b : blocks)
        if (b) MemFree(b);
    Cache = {nullptr, nullptr, 0, 0, -1, 0, 4, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

int GaussKernelFree(void)
{
    if (GaussKernel) MemFree(GaussKernel);
    if (KernelSpan) MemFree(KernelSpan);
    GaussKernel = nullptr;
    KernelSpan = nullptr;
    FreeRows();
    return 0;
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
    BlurRows& c = Cache;
    if (c.Pixels == pixels && c.Rows == rows && c.W == w && c.H == h) return c.Failed;
    FreeRows();
    c.Pixels = pixels, c.Rows = rows, c.W = w, c.H = h;
    int32_t r = GaussKernelRadius;
    c.Alpha = SourceRow(c, 0)[3];
    for (int32_t v = 0; v < h && c.Alpha >= 0; v++) {
        const uint8_t* p = SourceRow(c, v);
        for (int32_t u = 0; u < w; u++)
            if (p[(size_t)u * 4 + 3] != c.Alpha) {
                c.Alpha = -1;
                break;
            }
    }
    c.Step = c.Alpha >= 0 ? 3 : 4;
    uint64_t folded = ((uint64_t)r + 1) * ((uint64_t)w + 2 * (uint64_t)r) * 4 * 2;
    if (r > ROW_RADIUS_MAX || (uint64_t)w * 4 * 8 > 0x7fffffffu || folded > 0x7fffffffu) {
        c.Failed = 1;
        return 1;
    }
    c.Averages = (uint8_t*)MemAlloc((uint32_t)w * 4, "blurrow");
    c.Sums = (int32_t*)MemAlloc((uint32_t)w * 4 * 4, "blursum");
    c.Weights = (int32_t*)MemAlloc((uint32_t)w * 4, "blurwgt");
    c.Inverses = (double*)MemAlloc((uint32_t)w * 4 * 8, "blurinv");
    c.Folded = (int16_t*)MemAlloc((uint32_t)folded, "blurfold");
    if (!c.Averages || !c.Sums || !c.Weights || !c.Inverses || !c.Folded) {
        FreeRows();
        c.Pixels = pixels, c.Rows = rows, c.W = w, c.H = h;
        c.Failed = 1;
        return 1;
    }
    return 0;
}

// The weights present at each column when `above` rows above and `below` rows below exist
// (each at most r), and their inverses, one per channel.
static void MakeWeights(int32_t above, int32_t below)
{
    BlurRows& c = Cache;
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

// One kernel row (weights k[0..span]) over n values of one folded row, added into the sums;
// a pixel's neighbour dx columns away lies STEP dx values away.
template <int STEP>
static void AddKernelRow(int32_t* sums, const int16_t* folded, int32_t n, const uint16_t* k, int32_t span)
{
    int16_t k0 = (int16_t)k[0];
    for (int32_t i = 0; i < n; i++) sums[i] += (int32_t)k0 * folded[i];
    for (int32_t dx = 1; dx <= span; dx++) {
        int16_t kd = (int16_t)k[dx];
        if (kd == 0) continue;
        const int16_t* right = folded + STEP * dx;
        const int16_t* left = folded - STEP * dx;
        for (int32_t i = 0; i < n; i++) sums[i] += (int32_t)kd * (int16_t)(right[i] + left[i]);
    }
}

// Per vertical distance the two rows added (or the one present), step channels a pixel,
// r zero pixels at each end.
static void FoldRows(int32_t cy, int32_t above, int32_t below, int32_t* last)
{
    BlurRows& c = Cache;
    const int32_t r = GaussKernelRadius, w = c.W, step = c.Step, n = step * w;
    const size_t stride = (size_t)(w + 2 * r) * step;
    *last = -1;
    for (int32_t dy = 0; dy <= r; dy++) {
        int16_t* folded = c.Folded + (size_t)dy * stride;
        if (KernelSpan[dy] < 0 || (dy > above && dy > below)) continue;
        *last = dy;
        for (int32_t i = 0; i < step * r; i++) folded[i] = folded[step * r + n + i] = 0;
        folded += step * r;
        const uint8_t* a = dy <= above ? SourceRow(c, cy - dy) : nullptr;
        const uint8_t* b = dy > 0 && dy <= below ? SourceRow(c, cy + dy) : nullptr;
        if (step == 4 && a && b) {
            for (int32_t i = 0; i < n; i++) folded[i] = (int16_t)(a[i] + b[i]);
        } else if (step == 4) {
            for (int32_t i = 0; i < n; i++) folded[i] = (a ? a : b)[i];
        } else if (a && b) {
            for (int32_t x = 0; x < w; x++)
                for (int ch = 0; ch < 3; ch++) folded[3 * x + ch] = (int16_t)(a[4 * x + ch] + b[4 * x + ch]);
        } else {
            const uint8_t* p = a ? a : b;
            for (int32_t x = 0; x < w; x++)
                for (int ch = 0; ch < 3; ch++) folded[3 * x + ch] = p[4 * x + ch];
        }
    }
}

// The averages of source row cy into the cache.
static void MakeRow(int32_t cy)
{
    BlurRows& c = Cache;
    const int32_t r = GaussKernelRadius, w = c.W, h = c.H, step = c.Step, n = step * w;
    int32_t above = cy < r ? cy : r, below = h - 1 - cy < r ? h - 1 - cy : r;
    if (above != c.Above || below != c.Below) MakeWeights(above, below);
    int32_t last;
    FoldRows(cy, above, below, &last);
    const size_t stride = (size_t)(w + 2 * r) * step;
    // Pieces of the row short enough for their sums to stay in the nearest cache while every
    // kernel row is added to them.
    enum { PIECE = 1020 };
    for (int32_t start = 0; start < n; start += PIECE) {
        int32_t len = n - start < PIECE ? n - start : PIECE;
        int32_t* sums = c.Sums + start;
        for (int32_t i = 0; i < len; i++) sums[i] = 0;
        for (int32_t dy = 0; dy <= last; dy++) {
            if (KernelSpan[dy] < 0 || (dy > above && dy > below)) continue;
            const int16_t* folded = c.Folded + (size_t)dy * stride + step * r + start;
            const uint16_t* k = GaussKernel + (size_t)dy * (r + 1);
            if (step == 4) AddKernelRow<4>(sums, folded, len, k, KernelSpan[dy]);
            else AddKernelRow<3>(sums, folded, len, k, KernelSpan[dy]);
        }
    }
    // The quotients: a sum is below 2^31 and a weight below 2^23, so the product with the
    // inverse lies within 2^-43 of the true quotient, whose fraction is 0 or at least
    // 2^-23 from a whole number; 2^-30 added lifts an exact quotient clear of rounding below.
    const double lift = 1.0 / (1 << 30);
    if (step == 4) {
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
    BlurRows& c = Cache;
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
    const BlurRows& held = Cache;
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
