// Convolve's pass sums on each vector path. A short pass adds its products in sixteen bits,
// where no sum can overflow, and the pack's saturation is the hold to 0..255; any other takes
// each product in single precision and adds it in double, as the scalar loop does, so that
// every path gives the same bytes. What is left past the last whole vector goes the scalar way.
#include "ops/geometry/convolvepass.h"

#include <immintrin.h>

#include "core/vectorpath.h"

// The cells' first values: a pass reads value i of cell c at src[c][i].
static void CellSources(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, const uint8_t* src[9])
{
    for (int32_t c = 0; c < pass.Count; c++) src[c] = rows[pass.Row[c]] + at + pass.Offset[c];
}

// A sum truncated toward zero and held to 0..255; a sum out of any sensible range is held
// at the end it lies toward, NaN at 0.
static inline int32_t TruncClamp(double v)
{
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 255 : 0;
    int32_t t = (int32_t)v;
    return t < 0 ? 0 : t > 255 ? 255 : t;
}

// Values from .. count - 1 one at a time.
static void SumsScalar(const ConvolvePass& pass, const uint8_t* const src[9], int32_t from, int32_t count,
                       uint8_t* out)
{
    for (int32_t i = from; i < count; i++) {
        double sum = 0.0;
        for (int32_t c = 0; c < pass.Count; c++) sum += (double)(pass.Weight[c] * (float)src[c][i]);
        out[i] = (uint8_t)TruncClamp(sum);
    }
}

// ---- SSE2, which every x86-64 has: sixteen short sums or eight wide ones a step ----

static int32_t ShortSse(const ConvolvePass& pass, const uint8_t* const src[9], int32_t count, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lo = zero, hi = zero;
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m128i q = _mm_loadu_si128((const __m128i*)(src[c] + i));
            const __m128i k = _mm_set1_epi16((int16_t)pass.Whole[c]);
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), k));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), k));
        }
        _mm_storeu_si128((__m128i*)(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

// Two sums held to 0 (NaN too: max gives its second operand then) .. 255 and cut to integers.
static inline __m128i HeldSse(__m128d s)
{
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(s, _mm_setzero_pd()), _mm_set1_pd(255.0)));
}

static int32_t WideSse(const ConvolvePass& pass, const uint8_t* const src[9], int32_t count, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128d s[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m128i q = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(src[c] + i)), zero);
            const __m128 k = _mm_set1_ps(pass.Weight[c]);
            const __m128 f0 = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(q, zero)), k);
            const __m128 f1 = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(q, zero)), k);
            s[0] = _mm_add_pd(s[0], _mm_cvtps_pd(f0));
            s[1] = _mm_add_pd(s[1], _mm_cvtps_pd(_mm_movehl_ps(f0, f0)));
            s[2] = _mm_add_pd(s[2], _mm_cvtps_pd(f1));
            s[3] = _mm_add_pd(s[3], _mm_cvtps_pd(_mm_movehl_ps(f1, f1)));
        }
        const __m128i a = _mm_unpacklo_epi64(HeldSse(s[0]), HeldSse(s[1]));
        const __m128i b = _mm_unpacklo_epi64(HeldSse(s[2]), HeldSse(s[3]));
        _mm_storel_epi64((__m128i*)(out + i), _mm_packus_epi16(_mm_packs_epi32(a, b), zero));
    }
    return i;
}

// ---- AVX2: thirty-two short sums or eight wide ones a step ----

__attribute__((target("avx2"))) static int32_t ShortAvx2(const ConvolvePass& pass, const uint8_t* const src[9],
                                                         int32_t count, uint8_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i lo = zero, hi = zero;
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m256i q = _mm256_loadu_si256((const __m256i*)(src[c] + i));
            const __m256i k = _mm256_set1_epi16((int16_t)pass.Whole[c]);
            lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), k));
            hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), k));
        }
        // Unpack and pack both work within each half: the bytes come back in their order.
        _mm256_storeu_si256((__m256i*)(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

__attribute__((target("avx2"))) static inline __m128i HeldAvx2(__m256d s)
{
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(s, _mm256_setzero_pd()), _mm256_set1_pd(255.0)));
}

__attribute__((target("avx2"))) static int32_t WideAvx2(const ConvolvePass& pass, const uint8_t* const src[9],
                                                        int32_t count, uint8_t* out)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256d lo = _mm256_setzero_pd(), hi = _mm256_setzero_pd();
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m256i q = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)(src[c] + i)));
            const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(q), _mm256_set1_ps(pass.Weight[c]));
            lo = _mm256_add_pd(lo, _mm256_cvtps_pd(_mm256_castps256_ps128(f)));
            hi = _mm256_add_pd(hi, _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1)));
        }
        const __m128i words = _mm_packs_epi32(HeldAvx2(lo), HeldAvx2(hi));
        _mm_storel_epi64((__m128i*)(out + i), _mm_packus_epi16(words, words));
    }
    return i;
}

// ---- AVX-512: sixty-four short sums or sixteen wide ones a step ----

__attribute__((target("avx512bw"))) static int32_t ShortAvx512(const ConvolvePass& pass, const uint8_t* const src[9],
                                                               int32_t count, uint8_t* out)
{
    const __m512i zero = _mm512_setzero_si512();
    int32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m512i lo = zero, hi = zero;
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m512i q = _mm512_loadu_si512(src[c] + i);
            const __m512i k = _mm512_set1_epi16((int16_t)pass.Whole[c]);
            lo = _mm512_add_epi16(lo, _mm512_mullo_epi16(_mm512_unpacklo_epi8(q, zero), k));
            hi = _mm512_add_epi16(hi, _mm512_mullo_epi16(_mm512_unpackhi_epi8(q, zero), k));
        }
        _mm512_storeu_si512(out + i, _mm512_packus_epi16(lo, hi));
    }
    return i;
}

// The conversions below take their zero-masked forms with every lane kept: the plain forms
// leave a register undefined first, which one compiler's headers have it warn of.
__attribute__((target("avx512bw"))) static inline __m256i HeldAvx512(__m512d s)
{
    const __m512d low = _mm512_maskz_max_pd(0xFF, s, _mm512_setzero_pd());
    return _mm512_maskz_cvttpd_epi32(0xFF, _mm512_maskz_min_pd(0xFF, low, _mm512_set1_pd(255.0)));
}

__attribute__((target("avx512bw"))) static int32_t WideAvx512(const ConvolvePass& pass, const uint8_t* const src[9],
                                                              int32_t count, uint8_t* out)
{
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512d lo = _mm512_setzero_pd(), hi = _mm512_setzero_pd();
        for (int32_t c = 0; c < pass.Count; c++) {
            const __m512i q = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128((const __m128i*)(src[c] + i)));
            const __m512 f = _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, q), _mm512_set1_ps(pass.Weight[c]));
            const __m512d both = _mm512_castps_pd(f);
            const __m256 lower = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xF, both, 0));
            const __m256 upper = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xF, both, 1));
            lo = _mm512_add_pd(lo, _mm512_maskz_cvtps_pd(0xFF, lower));
            hi = _mm512_add_pd(hi, _mm512_maskz_cvtps_pd(0xFF, upper));
        }
        const __m512i low = _mm512_maskz_inserti64x4(0xFF, _mm512_setzero_si512(), HeldAvx512(lo), 0);
        const __m512i held = _mm512_maskz_inserti64x4(0xFF, low, HeldAvx512(hi), 1);
        _mm_storeu_si128((__m128i*)(out + i), _mm512_maskz_cvtepi32_epi8(0xFFFF, held));
    }
    return i;
}

// ---- The passes, one a path ----

static void PassScalar(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, int32_t count, uint8_t* out)
{
    const uint8_t* src[9];
    CellSources(pass, rows, at, src);
    SumsScalar(pass, src, 0, count, out);
}

static void PassSse(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, int32_t count, uint8_t* out)
{
    const uint8_t* src[9];
    CellSources(pass, rows, at, src);
    SumsScalar(pass, src, pass.Short ? ShortSse(pass, src, count, out) : WideSse(pass, src, count, out), count, out);
}

static void PassAvx2(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, int32_t count, uint8_t* out)
{
    const uint8_t* src[9];
    CellSources(pass, rows, at, src);
    SumsScalar(pass, src, pass.Short ? ShortAvx2(pass, src, count, out) : WideAvx2(pass, src, count, out), count, out);
}

static void PassAvx512(const ConvolvePass& pass, const uint8_t* const rows[3], size_t at, int32_t count, uint8_t* out)
{
    const uint8_t* src[9];
    CellSources(pass, rows, at, src);
    SumsScalar(pass, src, pass.Short ? ShortAvx512(pass, src, count, out) : WideAvx512(pass, src, count, out), count,
               out);
}

// ORDER: VECTOR_*.
static const ConvolvePassFn PassOnPath[VECTOR_PATHS] = {PassScalar, PassSse, PassAvx2, PassAvx512};

ConvolvePassFn ConvolvePassOnPath(int32_t path)
{
    return PassOnPath[path < 0 ? 0 : path >= VECTOR_PATHS ? VECTOR_PATHS - 1 : path];
}
