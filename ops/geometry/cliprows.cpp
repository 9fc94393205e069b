// Clip's rows four, eight or sixteen pixels a step, the result streamed past the caches. The
// product of alpha and mask (at most 255 x 255) comes from a multiply-add of the two as 16-bit
// pairs whose upper halves are 0, and its quotient by 255 is exact as (p + 1 + p / 256) / 256
// over that range.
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
        _mm_stream_si128((__m128i*)(out + 4 * (size_t)x),
                         _mm_or_si128(_mm_and_si128(p, colour), _mm_slli_epi32(q, 24)));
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
        _mm256_stream_si256((__m256i*)(out + 4 * (size_t)x),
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
        _mm512_stream_si512((__m512i*)(out + 4 * (size_t)x),
                            _mm512_or_si512(_mm512_and_si512(p, colour), _mm512_maskz_slli_epi32(all, q, 24)));
    }
    return x;
}

// Pixels from .. w - 1 one by one.
static void ClipScalar(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t from, int32_t w, int hasAlpha)
{
    for (int32_t x = from; x < w; x++) {
        uint32_t word;
        memcpy(&word, in + (size_t)x * 4, 4);
        const uint32_t a = hasAlpha ? word >> 24 : 255;
        word = (word & 0x00FFFFFFu) | (a * mask[x] / 255) << 24;
        memcpy(out + (size_t)x * 4, &word, 4);
    }
}

void ClipMaskRow(uint8_t* out, const uint8_t* in, const uint8_t* mask, int32_t w, int hasAlpha)
{
    const int32_t path = VectorPath();
    // The pixels before the first 64-byte line of the row one by one; the vectors stream
    // whole aligned lines, which need not be read before they are written.
    const int32_t head = (int32_t)((64 - ((uintptr_t)out & 63)) & 63) / 4;
    if (path == VECTOR_SCALAR || ((uintptr_t)out & 3) || w < head + 64) {
        ClipScalar(out, in, mask, 0, w, hasAlpha);
        return;
    }
    ClipScalar(out, in, mask, 0, head, hasAlpha);
    uint8_t* o = out + 4 * (size_t)head;
    const uint8_t *i = in + 4 * (size_t)head, *m = mask + head;
    const int32_t n = w - head;
    const int32_t done = path >= VECTOR_AVX512 ? ClipAvx512(o, i, m, n, hasAlpha)
                         : path == VECTOR_AVX2 ? ClipAvx2(o, i, m, n, hasAlpha)
                                               : ClipSse(o, i, m, n, hasAlpha);
    _mm_sfence();   // the streamed lines are seen before anything stored after them
    ClipScalar(out, in, mask, head + done, w, hasAlpha);
}
