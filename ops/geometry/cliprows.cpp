// Clip's rows four, eight or sixteen pixels a step. The product of alpha and mask (at most
// 255 x 255) comes from a multiply-add of the two as 16-bit pairs whose upper halves are 0,
// and its quotient by 255 is exact as (p + 1 + p / 256) / 256 over that range.
#include "ops/geometry/cliprows.h"

#include <cstring>

#include <immintrin.h>

#include "core/vectorpath.h"

static int32_t ClipSse(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t w, int hasAlpha)
{
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF), opaque = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128((const __m128i*)(in + 4 * (size_t)x));
        int32_t four;
        memcpy(&four, mask + x, 4);
        const __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        const __m128i a = hasAlpha ? _mm_srli_epi32(p, 24) : opaque;
        const __m128i product = _mm_madd_epi16(a, m);
        const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(product, one), _mm_srli_epi32(product, 8)), 8);
        _mm_storeu_si128((__m128i*)(out + 4 * (size_t)x), _mm_or_si128(_mm_and_si128(p, colour), _mm_slli_epi32(q, 24)));
    }
    return x;
}

__attribute__((target("avx2"))) static int32_t ClipAvx2(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t w,
                                                        int hasAlpha)
{
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF), opaque = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1);
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i p = _mm256_loadu_si256((const __m256i*)(in + 4 * (size_t)x));
        const __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)(mask + x)));
        const __m256i a = hasAlpha ? _mm256_srli_epi32(p, 24) : opaque;
        const __m256i product = _mm256_madd_epi16(a, m);
        const __m256i q =
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(product, one), _mm256_srli_epi32(product, 8)), 8);
        _mm256_storeu_si256((__m256i*)(out + 4 * (size_t)x),
                            _mm256_or_si256(_mm256_and_si256(p, colour), _mm256_slli_epi32(q, 24)));
    }
    return x;
}

// The shifts and the widening take their zero-masked forms with every lane kept: the plain
// forms leave a register undefined first, which one compiler's headers have it warn of.
__attribute__((target("avx512bw"))) static int32_t ClipAvx512(uint8_t* out, const uint8_t* in, const uint8_t* mask,
                                                              int32_t w, int hasAlpha)
{
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF), opaque = _mm512_set1_epi32(255), one = _mm512_set1_epi32(1);
    const __mmask16 all = 0xFFFF;
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m512i p = _mm512_loadu_si512(in + 4 * (size_t)x);
        const __m512i m = _mm512_maskz_cvtepu8_epi32(all, _mm_loadu_si128((const __m128i*)(mask + x)));
        const __m512i a = hasAlpha ? _mm512_maskz_srli_epi32(all, p, 24) : opaque;
        const __m512i product = _mm512_madd_epi16(a, m);
        const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(product, one), _mm512_maskz_srli_epi32(all, product, 8));
        const __m512i q = _mm512_maskz_srli_epi32(all, sum, 8);
        _mm512_storeu_si512(out + 4 * (size_t)x,
                            _mm512_or_si512(_mm512_and_si512(p, colour), _mm512_maskz_slli_epi32(all, q, 24)));
    }
    return x;
}

void ClipMaskRow(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t w, int hasAlpha)
{
    const int32_t path = VectorPath();
    int32_t x = path >= VECTOR_AVX512 ? ClipAvx512(out, in, mask, w, hasAlpha)
                : path == VECTOR_AVX2 ? ClipAvx2(out, in, mask, w, hasAlpha)
                : path == VECTOR_SSE  ? ClipSse(out, in, mask, w, hasAlpha)
                                      : 0;
    for (; x < w; x++) {
        uint32_t word;
        memcpy(&word, in + (size_t)x * 4, 4);
        const uint32_t a = hasAlpha ? word >> 24 : 255;
        word = (word & 0x00FFFFFFu) | (a * mask[x] / 255) << 24;
        memcpy(out + (size_t)x * 4, &word, 4);
    }
}
