// Resampling: bilinear enlargement from index and fraction maps made once per call, and
// area-weighted decimation for shrinking. Results follow fixed single- and double-precision
// steps, so thumbnails and fitted sources come out the same on every build.
#include "core/resample.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/hooks.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"

// Walks the single-precision accumulator: entry i is the whole and the fractional part of
// i * (m / n) as the float steps give it. Past the last pair of source samples (the sum can
// creep over m when n is much larger than m) the position is held at m.
static void WalkSourceMap(int32_t m, int32_t n, int32_t* index, float* fraction)
{
    float step = (float)((double)m / (double)(n > 0 ? n : 1));
    float a = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        int32_t whole = (int32_t)a;
        float part = a - (float)whole;
        if (whole > m - 1) {
            whole = m > 0 ? m - 1 : 0;
            part = m > 0 ? 1.0f : 0.0f;
        }
        if (index) index[i] = whole;
        if (fraction) fraction[i] = part;
        a = a + step;
    }
}

int32_t* MakeSourceIndexMap(int32_t m, int32_t n)
{
    if (n < 1) return nullptr;
    int32_t* map = (int32_t*)LabelAlloc(n, (int32_t)sizeof(int32_t), "make_smap1");
    if (map) WalkSourceMap(m, n, map, nullptr);
    return map;
}

float* MakeFractionMap(int32_t m, int32_t n)
{
    if (n < 1) return nullptr;
    float* map = (float*)LabelAlloc(n, (int32_t)sizeof(float), "make_fmap1");
    if (map) WalkSourceMap(m, n, nullptr, map);
    return map;
}

void FillDecimateWeights(float* row, float fraction, int32_t count)
{
    for (int32_t i = 0; i < count; i++) row[i] = 1.0f;
    if (fraction > 0.0f && count > 0) row[0] = row[count - 1] = fraction;
}

// ---- bilinear -----------------------------------------------------------------------------

struct SourceMaps {
    int32_t* XIndex;
    int32_t* YIndex;
    float* XFraction;
    float* YFraction;
};

static void FreeMaps(SourceMaps* maps)
{
    if (maps->XFraction) LabelFree(maps->XFraction);
    if (maps->YFraction) LabelFree(maps->YFraction);
    if (maps->XIndex) LabelFree(maps->XIndex);
    if (maps->YIndex) LabelFree(maps->YIndex);
    *maps = SourceMaps{};
}

// 0 with all four maps made for the extents source size - 1; 1 with nothing held.
static int MakeMaps(SourceMaps* maps, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height)
{
    *maps = SourceMaps{};
    maps->XFraction = MakeFractionMap(sourceWidth - 1, width);
    maps->YFraction = MakeFractionMap(sourceHeight - 1, height);
    maps->XIndex = MakeSourceIndexMap(sourceWidth - 1, width);
    maps->YIndex = MakeSourceIndexMap(sourceHeight - 1, height);
    if (maps->XFraction && maps->YFraction && maps->XIndex && maps->YIndex) return 0;
    FreeMaps(maps);
    return 1;
}

// The mean of the two orders of interpolation, in double precision; its rounding is part
// of the result.
static inline double BilinearValue(double a, double b, double c, double d, double dx, double ox, double dy,
                                   double oy)
{
    return ((a * ox + b * dx) * oy + (b * oy + d * dy) * dx + (c * ox + d * dx) * dy + (a * oy + c * dy) * ox) / 2;
}

static inline uint8_t BilinearByte(double a, double b, double c, double d, double dx, double ox, double dy, double oy)
{
    double v = BilinearValue(a, b, c, d, dx, ox, dy, oy);
    return (uint8_t)(v <= 0.0 ? 0 : v >= 255.0 ? 255 : (int32_t)v);
}

static bool BilinearSizesOk(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height)
{
    return sourceWidth >= 3 && sourceHeight >= 3 && width >= 1 && height >= 1;
}

enum BilinearAlpha { ALPHA_LEAVE = 0, ALPHA_INTERPOLATE = 1 };

// One target row. mask (one byte per source pixel) scales the interpolated alpha.
static void ResampleRow(const ImageRecord* source, ImageRecord* result, const SourceMaps* maps, int32_t y,
                        int alphaRule, const uint8_t* mask)
{
    int32_t sy = maps->YIndex[y];
    float dyf = maps->YFraction[y];
    float oyf = 1.0f - dyf;
    double dy = dyf, oy = oyf;
    const uint8_t* top = source->Pixels + (size_t)source->RowOffsets[sy] * 4;
    const uint8_t* bottom = source->Pixels + (size_t)source->RowOffsets[sy + 1] * 4;
    uint8_t* out = ImagePixel(result, 0, y);
    int channels = alphaRule == ALPHA_INTERPOLATE ? 4 : 3;
    for (int32_t x = 0; x < result->Width; x++, out += 4) {
        int32_t sx = maps->XIndex[x];
        float dxf = maps->XFraction[x];
        float oxf = 1.0f - dxf;
        double dx = dxf, ox = oxf;
        const uint8_t* a = top + (size_t)sx * 4;
        const uint8_t* c = bottom + (size_t)sx * 4;
        for (int k = 0; k < channels; k++) out[k] = BilinearByte(a[k], a[k + 4], c[k], c[k + 4], dx, ox, dy, oy);
        if (mask && alphaRule == ALPHA_INTERPOLATE) {
            const uint8_t* ma = mask + (size_t)sy * (size_t)source->Width + (size_t)sx;
            const uint8_t* mc = ma + source->Width;
            int m = BilinearByte(ma[0], ma[1], mc[0], mc[1], dx, ox, dy, oy);
            out[3] = (uint8_t)(m * out[3] / 255);
        }
    }
}

// Maps, result and lock for the bilinear variants; null with nothing held on any failure.
static ImageRecord* BeginBilinear(ImageRecord* source, int32_t width, int32_t height, SourceMaps* maps)
{
    if (!source || !source->Pixels || !BilinearSizesOk(source->Width, source->Height, width, height)) return nullptr;
    if (MakeMaps(maps, source->Width, source->Height, width, height)) return nullptr;
    ImageRecord* result = CoreHooks.CreateImage(width, height, "resampled");
    if (result && ImageLock(result)) {
        // An unfilled image must not pass for a resampled one.
        ImageDestroy(result);
        result = nullptr;
    }
    if (!result) {
        FreeMaps(maps);
        return nullptr;
    }
    result->HasAlpha = source->HasAlpha;
    return result;
}

ImageRecord* ResampleImageBilinear(ImageRecord* source, int32_t width, int32_t height, int32_t)
{
    SourceMaps maps;
    ImageRecord* result = BeginBilinear(source, width, height, &maps);
    if (!result) return nullptr;
    int alphaRule = source->HasAlpha ? ALPHA_INTERPOLATE : ALPHA_LEAVE;
    CoreHooks.ProgressBegin("Resample", height, 1);
    for (int32_t y = 0; y < height; y++) {
        if (y % 8 != 0) CoreHooks.ProgressStep(y);
        ResampleRow(source, result, &maps, y, alphaRule, nullptr);
    }
    CoreHooks.ProgressEnd();
    FreeMaps(&maps);
    ImageUnlock(result);
    return result;
}

// Without alpha in the source the result keeps the opaque alpha it was created with.
ImageRecord* ResampleImageQuiet(ImageRecord* source, int32_t width, int32_t height, const uint8_t* mask)
{
    SourceMaps maps;
    ImageRecord* result = BeginBilinear(source, width, height, &maps);
    if (!result) return nullptr;
    int alphaRule = source->HasAlpha ? ALPHA_INTERPOLATE : ALPHA_LEAVE;
    for (int32_t y = 0; y < height; y++) ResampleRow(source, result, &maps, y, alphaRule, mask);
    FreeMaps(&maps);
    ImageUnlock(result);
    return result;
}

float* ResampleFloatPlane(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                          const float* plane)
{
    if (!plane || !BilinearSizesOk(sourceWidth, sourceHeight, width, height)) return nullptr;
    uint64_t bytes = (uint64_t)width * (uint64_t)height * sizeof(float);
    if (bytes > ImageMaxPixelBytes) return nullptr;
    SourceMaps maps;
    if (MakeMaps(&maps, sourceWidth, sourceHeight, width, height)) return nullptr;
    float* result = (float*)MemAlloc((uint32_t)bytes, "resampled");
    if (!result) {
        FreeMaps(&maps);
        return nullptr;
    }
    CoreHooks.ProgressBegin("Resample", height, 1);
    for (int32_t y = 0; y < height; y++) {
        if (y % 8 != 0) CoreHooks.ProgressStep(y);
        double dy = maps.YFraction[y], oy = 1.0f - maps.YFraction[y];
        const float* top = plane + (size_t)maps.YIndex[y] * (size_t)sourceWidth;
        const float* bottom = top + sourceWidth;
        float* out = result + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; x++) {
            int32_t sx = maps.XIndex[x];
            double dx = maps.XFraction[x], ox = 1.0f - maps.XFraction[x];
            out[x] = (float)BilinearValue(top[sx], top[sx + 1], bottom[sx], bottom[sx + 1], dx, ox, dy, oy);
        }
    }
    CoreHooks.ProgressEnd();
    FreeMaps(&maps);
    return result;
}

// ---- decimation ---------------------------------------------------------------------------

// The sampler's arithmetic at column x0 + dx between the rows top and bottom (fraction dy):
// the four-pixel sum in double precision, rounded to single first.
static inline void SampleRows(const uint8_t* top, const uint8_t* bottom, int32_t width, int32_t x0, float dxf,
                              float dyf, uint8_t* out)
{
    const uint8_t* p00 = top + (size_t)x0 * 4;
    if (dxf == 0.0f && dyf == 0.0f) {
        // Every other term is an exact zero.
        memcpy(out, p00, 4);
        return;
    }
    int32_t x1 = x0 + 1 < width ? x0 + 1 : x0;
    const uint8_t* p10 = top + (size_t)x1 * 4;
    const uint8_t* p01 = bottom + (size_t)x0 * 4;
    const uint8_t* p11 = bottom + (size_t)x1 * 4;
    double dx = dxf, dy = dyf, ox = 1.0 - dx, oy = 1.0 - dy;
    for (int k = 0; k < 4; k++) {
        double v = p00[k] * ox * oy + p10[k] * dx * oy + p01[k] * ox * dy + p11[k] * dx * dy;
        float single = (float)v;
        out[k] = (uint8_t)(single <= 0.0f ? 0 : single >= 255.0f ? 255 : (int32_t)single);
    }
}

// For a position inside the image.
static inline void SampleInside(const ImageRecord* image, float x, float y, uint8_t* out)
{
    int32_t x0 = (int32_t)x, y0 = (int32_t)y;
    int32_t y1 = y0 + 1 < image->Height ? y0 + 1 : y0;
    SampleRows(ImagePixel(image, 0, y0), ImagePixel(image, 0, y1), image->Width, x0, x - (float)x0, y - (float)y0,
               out);
}

void SampleImageBilinear(const ImageRecord* image, float x, float y, uint8_t* out)
{
    if (!image || !image->Pixels || image->Width < 1 || image->Height < 1) {
        memset(out, 0, 4);
        return;
    }
    // Plug-ins may ask anywhere, NaN included.
    if (!(x >= 0.0f)) x = 0.0f;
    if (!(y >= 0.0f)) y = 0.0f;
    if (x >= (float)image->Width) x = (float)(image->Width - 1);
    if (y >= (float)image->Height) y = (float)(image->Height - 1);
    SampleInside(image, x, y, out);
}

// One column of a target pixel's window: the sampled position's whole and fractional part
// and its weight; X0 is -1 for a column outside the source.
struct DecimateColumn {
    int32_t X0;
    float Dx;
    float Weight;
};

struct DecimateSetup {
    float ScaleX, ScaleY;
    int32_t RadiusX, RadiusY;
    float* WeightsX;
    float* WeightsY;
    DecimateColumn* Columns;   // 2 RadiusX + 1, refilled for every target pixel
};

static int32_t DecimateRadius(int32_t whole, float fraction)
{
    return fraction > 0.0f ? (whole + 2) / 2 : whole / 2;
}

static void FreeDecimateSetup(DecimateSetup* s)
{
    if (s->WeightsX) LabelFree(s->WeightsX);
    if (s->WeightsY) LabelFree(s->WeightsY);
    if (s->Columns) LabelFree(s->Columns);
    s->WeightsX = s->WeightsY = nullptr;
    s->Columns = nullptr;
}

// 0 with the weight rows and the column row made; 1 with nothing held.
static int MakeDecimateSetup(DecimateSetup* s, const ImageRecord* source, int32_t width, int32_t height)
{
    s->ScaleX = (float)((double)source->Width / (double)width);
    s->ScaleY = (float)((double)source->Height / (double)height);
    int32_t ix = (int32_t)s->ScaleX, iy = (int32_t)s->ScaleY;
    float ex = s->ScaleX - (float)ix, ey = s->ScaleY - (float)iy;
    s->RadiusX = DecimateRadius(ix, ex);
    s->RadiusY = DecimateRadius(iy, ey);
    s->WeightsX = (float*)LabelAlloc(2 * s->RadiusX + 1, (int32_t)sizeof(float), "xweights");
    s->WeightsY = (float*)LabelAlloc(2 * s->RadiusY + 1, (int32_t)sizeof(float), "yweights");
    s->Columns = (DecimateColumn*)LabelAlloc(2 * s->RadiusX + 1, (int32_t)sizeof(DecimateColumn), "xcolumns");
    if (!s->WeightsX || !s->WeightsY || !s->Columns) {
        FreeDecimateSetup(s);
        return 1;
    }
    FillDecimateWeights(s->WeightsX, ex, 2 * s->RadiusX + 1);
    FillDecimateWeights(s->WeightsY, ey, 2 * s->RadiusY + 1);
    return 0;
}

// The columns of target column x: the same for every sampled row, so worked out once.
static void FillDecimateColumns(const DecimateSetup* s, int32_t sourceWidth, int32_t x)
{
    // Positions in (-1, 0) count as column 0 and are sampled there.
    double left = (double)x * s->ScaleX;
    for (int32_t i = -s->RadiusX; i <= s->RadiusX; i++) {
        DecimateColumn& c = s->Columns[i + s->RadiusX];
        float px = (float)(left + i);
        int32_t u = (int32_t)px;
        c.X0 = u < 0 || u > sourceWidth - 1 ? -1 : u;
        c.Dx = px < 0.0f ? 0.0f : px - (float)u;
        c.Weight = s->WeightsX[i + s->RadiusX];
    }
}

// Four running sums, one per byte of the samples, each adding w * byte in single precision.
// SumsAddSample adds the sampler's bytes at column x0 + dx between the rows top and bottom: the
// packed form works the four bytes side by side with the same products and sums in the same
// order, each lane rounded and cut as SampleRows does it, so both forms agree bit for bit.
#if defined(__SSE2__)
typedef __m128 SampleSums;
static inline SampleSums SumsZero(void)
{
    return _mm_setzero_ps();
}
static inline void SumsStore(SampleSums sums, float* out)
{
    _mm_storeu_ps(out, sums);
}

// The four bytes of a pixel in 32-bit lanes.
static inline __m128i PixelLanes(const uint8_t* p)
{
    uint32_t word;
    memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)word), zero), zero);
}

// Lanes 2h and 2h + 1 in double precision.
static inline __m128d LanePair(__m128i lanes, int h)
{
    return _mm_cvtepi32_pd(h ? _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)) : lanes);
}

static inline __m128i SampleLanes(const uint8_t* top, const uint8_t* bottom, int32_t width, int32_t x0, float dxf,
                                  float dyf)
{
    const uint8_t* p00 = top + (size_t)x0 * 4;
    if (dxf == 0.0f && dyf == 0.0f) return PixelLanes(p00);
    const int32_t x1 = x0 + 1 < width ? x0 + 1 : x0;
    const __m128i q00 = PixelLanes(p00), q10 = PixelLanes(top + (size_t)x1 * 4);
    const __m128i q01 = PixelLanes(bottom + (size_t)x0 * 4), q11 = PixelLanes(bottom + (size_t)x1 * 4);
    const double dx = dxf, dy = dyf;
    const __m128d vdx = _mm_set1_pd(dx), vdy = _mm_set1_pd(dy), vox = _mm_set1_pd(1.0 - dx), voy = _mm_set1_pd(1.0 - dy);
    __m128 half[2];
    for (int h = 0; h < 2; h++) {
        __m128d v = _mm_mul_pd(_mm_mul_pd(LanePair(q00, h), vox), voy);
        v = _mm_add_pd(v, _mm_mul_pd(_mm_mul_pd(LanePair(q10, h), vdx), voy));
        v = _mm_add_pd(v, _mm_mul_pd(_mm_mul_pd(LanePair(q01, h), vox), vdy));
        v = _mm_add_pd(v, _mm_mul_pd(_mm_mul_pd(LanePair(q11, h), vdx), vdy));
        half[h] = _mm_cvtpd_ps(v);
    }
    const __m128 single = _mm_movelh_ps(half[0], half[1]);
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(single, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

static inline SampleSums SumsAddSample(SampleSums sums, float w, const uint8_t* top, const uint8_t* bottom,
                                       int32_t width, int32_t x0, float dx, float dy)
{
    const __m128 bytes = _mm_cvtepi32_ps(SampleLanes(top, bottom, width, x0, dx, dy));
    return _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(w), bytes));
}
#else
struct SampleSums {
    float Lane[4];
};
static inline SampleSums SumsZero(void)
{
    return SampleSums{{0.0f, 0.0f, 0.0f, 0.0f}};
}
static inline void SumsStore(SampleSums sums, float* out)
{
    memcpy(out, sums.Lane, sizeof sums.Lane);
}
static inline SampleSums SumsAddSample(SampleSums sums, float w, const uint8_t* top, const uint8_t* bottom,
                                       int32_t width, int32_t x0, float dx, float dy)
{
    uint8_t sample[4];
    SampleRows(top, bottom, width, x0, dx, dy, sample);
    for (int k = 0; k < 4; k++) sums.Lane[k] += w * (float)sample[k];
    return sums;
}
#endif

static inline uint8_t WeightedByte(float sum, float weights)
{
    if (weights <= 0.0f) return 0;
    double v = ((double)sum + 0.5) / (double)weights;
    return (uint8_t)(v >= 255.0 ? 255 : (int32_t)v);
}

// The weighted mean of the bilinear samples of the window around (x * sx, y * sy), rows
// outer and columns inner, given the columns of x.
static void DecimatePixel(const ImageRecord* source, const DecimateSetup* s, const DecimateColumn* columns,
                          int32_t y, uint8_t* out)
{
    float weights = 0.0f;
    SampleSums sums = SumsZero();
    double top = (double)y * s->ScaleY;
    int32_t count = 2 * s->RadiusX + 1;
    for (int32_t j = -s->RadiusY; j <= s->RadiusY; j++) {
        float py = (float)(top + j);
        int32_t v = (int32_t)py;
        if (v < 0 || v > source->Height - 1) continue;
        int32_t below = v + 1 < source->Height ? v + 1 : v;
        const uint8_t* rowTop = ImagePixel(source, 0, v);
        const uint8_t* rowBottom = ImagePixel(source, 0, below);
        float dy = py < 0.0f ? 0.0f : py - (float)v;
        float rowWeight = s->WeightsY[j + s->RadiusY];
        for (int32_t i = 0; i < count; i++) {
            const DecimateColumn& c = columns[i];
            if (c.X0 < 0) continue;
            float w = c.Weight * rowWeight;
            weights += w;
            sums = SumsAddSample(sums, w, rowTop, rowBottom, source->Width, c.X0, c.Dx, dy);
        }
    }
    float total[4];
    SumsStore(sums, total);
    for (int k = 0; k < 3; k++) out[k] = WeightedByte(total[k], weights);
    out[3] = source->HasAlpha ? WeightedByte(total[3], weights) : 255;
}

#if defined(__SSE2__)
// ---- decimation in whole numbers --------------------------------------------------------------
// Where every sampled fraction is a multiple of 1/128 and the window weights are short binary
// fractions (scales such as 2, 2.5 or 3.75), each double-precision step of the sampler is exact:
// a sample is its whole-number numerator shifted down, and the float sums of the weighted
// samples are exact in any order. Integer lanes then give the same bytes at a fraction of the
// work; any other scale takes the sampler above.

enum { WHOLE_BITS = 7, WHOLE_ONE = 1 << WHOLE_BITS, WHOLE_WEIGHT_BITS = 7 };

// One column of a target pixel's window: the byte offsets of the two sampled source pixels,
// their weights (one minus the fraction and the fraction, in 1/128) side by side in 16-bit
// halves, and the window weight in 1/2^bits.
struct WholeTap {
    int32_t Left, Right;
    int32_t Fraction;
    int32_t Weight;
};

// The smallest number of binary places (up to limit) that hold f exactly, or -1.
static int32_t BinaryPlaces(float f, int32_t limit)
{
    for (int32_t g = 0; g <= limit; g++) {
        const float scaled = f * (float)(1 << g);
        if (scaled == (float)(int32_t)scaled) return g;
    }
    return -1;
}

// The fraction in 1/128 (0..127), or -1 when it is not a multiple of 1/128.
static int32_t WholeFraction(float f)
{
    const float scaled = f * (float)WHOLE_ONE;
    return f >= 0.0f && f < 1.0f && scaled == (float)(int32_t)scaled ? (int32_t)scaled : -1;
}

struct WholeRow {
    int32_t Top, Bottom;   // source rows
    int32_t Fraction;      // in 1/128
    int32_t Weight;        // in 1/2^bits
};

struct WholeSetup {
    int32_t Taps;          // 2 RadiusX + 1 per target column
    int32_t Rows;          // 2 RadiusY + 1 per target row
    int32_t PlacesX, PlacesY;
    WholeTap* Columns;     // width * Taps; a column outside the source has weight 0
    int32_t* ColumnWeights;   // width: the sum of the weights of a target column's taps
    WholeRow* RowTable;    // height * Rows; a row outside the source has weight 0
    int16_t* Blend;        // one source row, the two sampled rows blended
    int32_t* Sums;         // one target row of four sums
};

static void FreeWholeSetup(WholeSetup* w)
{
    if (w->Columns) LabelFree(w->Columns);
    if (w->ColumnWeights) LabelFree(w->ColumnWeights);
    if (w->RowTable) LabelFree(w->RowTable);
    if (w->Blend) LabelFree(w->Blend);
    if (w->Sums) LabelFree(w->Sums);
    *w = WholeSetup{};
}

static void* WholeAlloc(int64_t count, int32_t size, const char* label)
{
    return count > 0 && count <= INT32_MAX / size ? LabelAlloc((int32_t)count, size, label) : nullptr;
}

// 0 with the tables made when every fraction and weight of the sampler is short enough for
// the sums to stay exact; 1 with nothing held otherwise.
static int MakeWholeSetup(WholeSetup* w, DecimateSetup* s, const ImageRecord* source, int32_t width, int32_t height)
{
    *w = WholeSetup{};
    w->Taps = 2 * s->RadiusX + 1;
    w->Rows = 2 * s->RadiusY + 1;
    w->PlacesX = BinaryPlaces(s->WeightsX[0], WHOLE_WEIGHT_BITS);
    w->PlacesY = BinaryPlaces(s->WeightsY[0], WHOLE_WEIGHT_BITS);
    if (w->PlacesX < 0 || w->PlacesY < 0) return 1;
    // Every partial float sum must be a whole number of 1/2^bits below 2^24.
    const int64_t most = (int64_t)w->Taps * w->Rows * 255 << (w->PlacesX + w->PlacesY);
    if (most >= (int64_t)1 << 24) return 1;
    w->Columns = (WholeTap*)WholeAlloc((int64_t)width * w->Taps, (int32_t)sizeof(WholeTap), "xtaps");
    w->ColumnWeights = (int32_t*)WholeAlloc(width, (int32_t)sizeof(int32_t), "xtapsums");
    w->RowTable = (WholeRow*)WholeAlloc((int64_t)height * w->Rows, (int32_t)sizeof(WholeRow), "ytaps");
    w->Blend = (int16_t*)WholeAlloc((int64_t)source->Width * 4 + 8, (int32_t)sizeof(int16_t), "blendrow");
    w->Sums = (int32_t*)WholeAlloc((int64_t)width * 4, (int32_t)sizeof(int32_t), "sumrow");
    if (!w->Columns || !w->ColumnWeights || !w->RowTable || !w->Blend || !w->Sums) {
        FreeWholeSetup(w);
        return 1;
    }
    for (int32_t x = 0; x < width; x++) {
        FillDecimateColumns(s, source->Width, x);
        int32_t total = 0;
        for (int32_t i = 0; i < w->Taps; i++) {
            const DecimateColumn& c = s->Columns[i];
            WholeTap& t = w->Columns[(size_t)x * w->Taps + i];
            const int32_t k = WholeFraction(c.Dx);
            if (c.X0 >= 0 && k < 0) {
                FreeWholeSetup(w);
                return 1;
            }
            const int32_t x1 = c.X0 + 1 < source->Width ? c.X0 + 1 : c.X0;
            t.Left = c.X0 < 0 ? 0 : c.X0 * 4;
            t.Right = c.X0 < 0 ? 0 : x1 * 4;
            t.Fraction = c.X0 < 0 ? 0 : (WHOLE_ONE - k) | k << 16;
            t.Weight = c.X0 < 0 ? 0 : (int32_t)(c.Weight * (float)(1 << w->PlacesX));
            total += t.Weight;
        }
        w->ColumnWeights[x] = total;
    }
    for (int32_t y = 0; y < height; y++) {
        const double top = (double)y * s->ScaleY;
        for (int32_t j = -s->RadiusY; j <= s->RadiusY; j++) {
            WholeRow& r = w->RowTable[(size_t)y * w->Rows + (j + s->RadiusY)];
            const float py = (float)(top + j);
            const int32_t v = (int32_t)py;
            r = WholeRow{0, 0, 0, 0};
            if (v < 0 || v > source->Height - 1) continue;
            const int32_t k = WholeFraction(py < 0.0f ? 0.0f : py - (float)v);
            if (k < 0) {
                FreeWholeSetup(w);
                return 1;
            }
            r.Top = v, r.Bottom = v + 1 < source->Height ? v + 1 : v;
            r.Fraction = k;
            r.Weight = (int32_t)(s->WeightsY[j + s->RadiusY] * (float)(1 << w->PlacesY));
        }
    }
    return 0;
}

// The two sampled source rows blended by the row's fraction: at most 255 * 128 a byte.
static void BlendSourceRows(const ImageRecord* source, const WholeRow& r, int16_t* out)
{
    const uint8_t* top = ImagePixel(source, 0, r.Top);
    const uint8_t* bottom = ImagePixel(source, 0, r.Bottom);
    const int32_t k0 = WHOLE_ONE - r.Fraction, k1 = r.Fraction;
    const size_t n = (size_t)source->Width * 4;
    for (size_t i = 0; i < n; i++) out[i] = (int16_t)(top[i] * k0 + bottom[i] * k1);
}

// Adds weight times each tap's sample of the blended row into the target row's sums.
static void AddWholeRow(const WholeSetup* w, const int16_t* blend, int32_t rowWeight, int32_t width)
{
    const uint8_t* row = (const uint8_t*)blend;
    for (int32_t x = 0; x < width; x++) {
        const WholeTap* t = w->Columns + (size_t)x * w->Taps;
        __m128i sum = _mm_loadu_si128((const __m128i*)(w->Sums + (size_t)x * 4));
        for (int32_t i = 0; i < w->Taps; i++, t++) {
            if (!t->Weight) continue;
            const __m128i left = _mm_loadl_epi64((const __m128i*)(row + (size_t)t->Left * 2));
            const __m128i right = _mm_loadl_epi64((const __m128i*)(row + (size_t)t->Right * 2));
            const __m128i pairs = _mm_unpacklo_epi16(left, right);
            const __m128i sample = _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(t->Fraction)), 2 * WHOLE_BITS);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(sample, _mm_set1_epi32(t->Weight * rowWeight)));
        }
        _mm_storeu_si128((__m128i*)(w->Sums + (size_t)x * 4), sum);
    }
}

static void DecimateWholeRow(const ImageRecord* source, const WholeSetup* w, int32_t y, uint8_t* out,
                             int32_t width)
{
    memset(w->Sums, 0, (size_t)width * 4 * sizeof(int32_t));
    int32_t rowWeights = 0;
    for (int32_t j = 0; j < w->Rows; j++) {
        const WholeRow& r = w->RowTable[(size_t)y * w->Rows + j];
        if (!r.Weight) continue;
        rowWeights += r.Weight;
        BlendSourceRows(source, r, w->Blend);
        AddWholeRow(w, w->Blend, r.Weight, width);
    }
    const float unit = 1.0f / (float)(1 << (w->PlacesX + w->PlacesY));
    for (int32_t x = 0; x < width; x++, out += 4) {
        const int32_t* sums = w->Sums + (size_t)x * 4;
        const float weights = (float)(w->ColumnWeights[x] * rowWeights) * unit;
        for (int k = 0; k < 3; k++) out[k] = WeightedByte((float)sums[k] * unit, weights);
        out[3] = source->HasAlpha ? WeightedByte((float)sums[3] * unit, weights) : 255;
    }
}
#endif

ImageRecord* DecimateImage(ImageRecord* source, int32_t width, int32_t height, int32_t)
{
    if (!source || width < 1 || height < 1) return nullptr;
    DecimateSetup s = {};
    if (MakeDecimateSetup(&s, source, width, height)) return nullptr;
    ImageRecord* result = CoreHooks.CreateImage(width, height, "resampled");
    int rc = result ? 0 : 1;
    if (!rc && ImageLock(result)) rc = 2;
    if (!rc && ImageLock(source)) rc = 3;
    if (rc) {
        // Neither an uncreated nor an unfilled result passes for a decimated one.
        if (rc == 3) ImageUnlock(result);
        if (result) ImageDestroy(result);
        FreeDecimateSetup(&s);
        return nullptr;
    }
    result->HasAlpha = source->HasAlpha;
#if defined(__SSE2__)
    WholeSetup whole;
    const int wholeNumbers = MakeWholeSetup(&whole, &s, source, width, height) == 0;
#endif
    CoreHooks.ProgressBegin("Decimate", height, 1);
    for (int32_t y = 0; y < height; y++) {
        if (y % 8 != 0) CoreHooks.ProgressStep(y);
#if defined(__SSE2__)
        if (wholeNumbers) {
            DecimateWholeRow(source, &whole, y, ImagePixel(result, 0, y), width);
            continue;
        }
#endif
        for (int32_t x = 0; x < width; x++) {
            FillDecimateColumns(&s, source->Width, x);
            DecimatePixel(source, &s, s.Columns, y, ImagePixel(result, x, y));
        }
    }
    CoreHooks.ProgressEnd();
#if defined(__SSE2__)
    if (wholeNumbers) FreeWholeSetup(&whole);
#endif
    ImageUnlock(source);
    ImageUnlock(result);
    FreeDecimateSetup(&s);
    return result;
}

ImageRecord* ResampleImage(ImageRecord* source, int32_t width, int32_t height, int32_t unused)
{
    if (!source || ImageLock(source)) return nullptr;
    ImageRecord* result;
    // Bilinear needs 3 x 3; a smaller source is decimated whatever the preference says.
    int lens = CoreHooks.Setting(CORESET_REDUCE_LENS) || source->Width < 3 || source->Height < 3;
    if (source->Width > width && source->Height > height && lens)
        result = DecimateImage(source, width, height, unused);
    else
        result = ResampleImageBilinear(source, width, height, unused);
    ImageUnlock(source);
    return result;
}
