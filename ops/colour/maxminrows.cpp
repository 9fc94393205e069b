// Maximum's and Minimum's rows four (SSE2), eight (AVX2) or sixteen (AVX-512) pixels at a
// time: the nine neighbours' keys and words are compared and kept lane by lane in the table's
// order, as the pixel-by-pixel choice goes, so every path takes the same neighbour.
#include "ops/colour/maxminrows.h"

#include <immintrin.h>

#include "core/vectorpath.h"

// Turns rows of four-byte pixels into 32-bit keys, then uses those keys to replace pixels by their
// largest or smallest neighbour. A caller gets one function of each kind for a path number from
// the two tables at the end. The keys of the rows above, at and below must be filled before a
// chooser runs, since it loads them straight from job.Keys. Every function works in whole vectors
// and returns the index where it stopped, so the caller carries on from there one pixel at a time.
// Nothing is remembered between calls.
enum { CHANNEL_LUMA = 6 };

// Neighbour offsets in table order: up-left, up, up-right, right, down-right, down, down-left,
// left; the pixel itself comes last.
static const int32_t RowDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// Paired with RowDx by index. RowDy + 1 picks the row in Keys and Copy, so -1 reads entry 0, the
// row above. Reordering the pairs would change which neighbour wins a tie.
static const int32_t RowDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// The luma key (30 R + 59 G + 11 B) / 100; the quotient by 100 as a product and a shift,
// exact for every sum of bytes.
enum { LUMA_RECIPROCAL = 5243, LUMA_SHIFT = 19 };

// Returns 1, the first pixel a chooser would work, so the caller does the whole row itself.
static int32_t ChooseScalar(const MaxMinRowJob&)
{
    return 1;
}

static int32_t KeysScalar(const uint8_t*, int32_t, int32_t, int32_t*)
{
    return 0;
}

// ---- SSE2 ----

static inline __m128i PickSse(__m128i keep, __m128i a, __m128i b)
{
    // SSE2 has no blend instruction, so the choice is made with masks: bits of a where keep is
    // set, bits of b elsewhere.
    return _mm_or_si128(_mm_and_si128(keep, a), _mm_andnot_si128(keep, b));
}

static int32_t ChooseSse(const MaxMinRowJob& job)
{
    const __m128i kept = _mm_set1_epi32((int32_t)job.Kept), zero = _mm_setzero_si128();
    int32_t x = 1;
    // Pixel 0 is skipped because its left neighbour lies outside the row. The rightmost load
    // reaches x + 4, hence the bound: at Width 10 the blocks start at 1 and 5, and 9 is returned,
    // leaving the last column to the caller.
    for (; x + 4 <= job.Width - 1; x += 4) {
        // The up-left neighbour, entry 0 of the table, starts as the best, so the loop begins at
        // 1.
        __m128i best = _mm_loadu_si128((const __m128i*)(job.Keys[0] + x - 1));
        __m128i word = _mm_loadu_si128((const __m128i*)(job.Copy[0] + 4 * (x - 1)));
        for (int k = 1; k < 8; k++) {
            const int32_t at = x + RowDx[k];
            const __m128i key = _mm_loadu_si128((const __m128i*)(job.Keys[1 + RowDy[k]] + at));
            const __m128i w = _mm_loadu_si128((const __m128i*)(job.Copy[1 + RowDy[k]] + 4 * at));
            // Where the best so far beats this key it stays; else the later key takes it.
            const __m128i stay = job.Largest ? _mm_cmpgt_epi32(best, key) : _mm_cmpgt_epi32(key, best);
            best = PickSse(stay, best, key);
            word = PickSse(stay, word, w);
        }
        const __m128i self = _mm_loadu_si128((const __m128i*)(job.Keys[1] + x));
        // Strict comparison: a pixel whose key equals the best neighbour's is left alone. With
        // Largest set, best 80 against self 80 changes nothing, while 81 against 80 takes the
        // neighbour.
        __m128i take = job.Largest ? _mm_cmpgt_epi32(best, self) : _mm_cmpgt_epi32(self, best);
        if (job.Mask) {
            // Just four mask bytes are loaded, one per lane. Each zero byte becomes 0xFF and is
            // doubled twice to fill its 32-bit lane, which then clears take there. Any nonzero
            // mask value counts as fully selected.
            int32_t four;
            __builtin_memcpy(&four, job.Mask + x, 4);
            __m128i none = _mm_cmpeq_epi8(_mm_cvtsi32_si128(four), zero);
            none = _mm_unpacklo_epi8(none, none);
            take = _mm_andnot_si128(_mm_unpacklo_epi16(none, none), take);
        }
        uint8_t* out = job.Out + 4 * x;
        const __m128i old = _mm_loadu_si128((const __m128i*)out);
        // The inner pick keeps the Kept bits of the old word and fills the rest from the
        // neighbour; the outer one writes old back where nothing is taken. With Kept 0xFF000000
        // the fourth byte stays and the first three change.
        _mm_storeu_si128((__m128i*)out, PickSse(take, PickSse(kept, old, word), old));
    }
    return x;
}

// ---- AVX2 ----

__attribute__((target("avx2"))) static int32_t ChooseAvx2(const MaxMinRowJob& job)
{
    const __m256i kept = _mm256_set1_epi32((int32_t)job.Kept);
    int32_t x = 1;
    for (; x + 8 <= job.Width - 1; x += 8) {
        __m256i best = _mm256_loadu_si256((const __m256i*)(job.Keys[0] + x - 1));
        __m256i word = _mm256_loadu_si256((const __m256i*)(job.Copy[0] + 4 * (x - 1)));
        for (int k = 1; k < 8; k++) {
            const int32_t at = x + RowDx[k];
            const __m256i key = _mm256_loadu_si256((const __m256i*)(job.Keys[1 + RowDy[k]] + at));
            const __m256i w = _mm256_loadu_si256((const __m256i*)(job.Copy[1 + RowDy[k]] + 4 * at));
            const __m256i stay = job.Largest ? _mm256_cmpgt_epi32(best, key) : _mm256_cmpgt_epi32(key, best);
            // blendv takes its second operand where the mask is set, so the best is kept where
            // stay holds and the later key enters otherwise, ties included.
            best = _mm256_blendv_epi8(key, best, stay);
            word = _mm256_blendv_epi8(w, word, stay);
        }
        const __m256i self = _mm256_loadu_si256((const __m256i*)(job.Keys[1] + x));
        __m256i take = job.Largest ? _mm256_cmpgt_epi32(best, self) : _mm256_cmpgt_epi32(self, best);
        if (job.Mask) {
            const __m128i none = _mm_cmpeq_epi8(_mm_loadl_epi64((const __m128i*)(job.Mask + x)), _mm_setzero_si128());
            // Sign extension widens a 0xFF byte to a full lane of ones, doing the work of the two
            // unpacks in the SSE2 form.
            take = _mm256_andnot_si256(_mm256_cvtepi8_epi32(none), take);
        }
        uint8_t* out = job.Out + 4 * x;
        const __m256i old = _mm256_loadu_si256((const __m256i*)out);
        const __m256i fresh = _mm256_or_si256(_mm256_and_si256(kept, old), _mm256_andnot_si256(kept, word));
        _mm256_storeu_si256((__m256i*)out, _mm256_blendv_epi8(old, fresh, take));
    }
    return x;
}

__attribute__((target("avx2"))) static int32_t KeysAvx2(const uint8_t* pixels, int32_t count, int32_t channel,
                                                        int32_t* keys)
{
    // Returning 0 tells the caller that no key was written, so it must make them all.
    if (channel > 3 && channel != CHANNEL_LUMA) return 0;
    const __m256i byte = _mm256_set1_epi32(255);
    // Channel 2 gives a shift of 16, bringing the third byte down to the bottom of the lane. The
    // luma branch doesn't use this shift.
    const __m128i shift = _mm_cvtsi32_si128(8 * (channel & 3));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i w = _mm256_loadu_si256((const __m256i*)(pixels + 4 * i));
        __m256i key;
        if (channel == CHANNEL_LUMA) {
            const __m256i r = _mm256_and_si256(w, byte), g = _mm256_and_si256(_mm256_srli_epi32(w, 8), byte);
            const __m256i b = _mm256_and_si256(_mm256_srli_epi32(w, 16), byte);
            __m256i sum = _mm256_mullo_epi32(r, _mm256_set1_epi32(30));
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(g, _mm256_set1_epi32(59)));
            sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(b, _mm256_set1_epi32(11)));
            // The low 32 bits of the product are enough: the largest sum, 25500, gives 133696500,
            // which shifts down to 255.
            key = _mm256_srli_epi32(_mm256_mullo_epi32(sum, _mm256_set1_epi32(LUMA_RECIPROCAL)), LUMA_SHIFT);
        } else {
            key = _mm256_and_si256(_mm256_srl_epi32(w, shift), byte);
        }
        _mm256_storeu_si256((__m256i*)(keys + i), key);
    }
    return i;
}

// ---- AVX-512 ----

// The shifts take their zero-masked forms with every lane kept: the plain forms leave a
// register undefined first, which one compiler's headers have it warn of.

__attribute__((target("avx512bw"))) static int32_t ChooseAvx512(const MaxMinRowJob& job)
{
    const __m512i kept = _mm512_set1_epi32((int32_t)job.Kept);
    int32_t x = 1;
    for (; x + 16 <= job.Width - 1; x += 16) {
        __m512i best = _mm512_loadu_si512(job.Keys[0] + x - 1);
        __m512i word = _mm512_loadu_si512(job.Copy[0] + 4 * (x - 1));
        for (int k = 1; k < 8; k++) {
            const int32_t at = x + RowDx[k];
            const __m512i key = _mm512_loadu_si512(job.Keys[1 + RowDy[k]] + at);
            const __m512i w = _mm512_loadu_si512(job.Copy[1 + RowDy[k]] + 4 * at);
            // The mask has the opposite sense to stay above: it marks lanes where the later key
            // wins. That is why equality is included here, giving the same tie rule as the strict
            // tests.
            const __mmask16 later =
                job.Largest ? _mm512_cmpge_epi32_mask(key, best) : _mm512_cmple_epi32_mask(key, best);
            best = _mm512_mask_blend_epi32(later, best, key);
            word = _mm512_mask_blend_epi32(later, word, w);
        }
        const __m512i self = _mm512_loadu_si512(job.Keys[1] + x);
        __mmask16 take = job.Largest ? _mm512_cmplt_epi32_mask(self, best) : _mm512_cmpgt_epi32_mask(self, best);
        if (job.Mask) {
            const __m128i none = _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(job.Mask + x)), _mm_setzero_si128());
            // movemask gives one bit per mask byte, set where it is zero; its complement clears
            // those lanes from the sixteen-bit take.
            take = (__mmask16)(take & ~_mm_movemask_epi8(none));
        }
        uint8_t* out = job.Out + 4 * x;
        const __m512i old = _mm512_loadu_si512(out);
        // Bit by bit kept ? old : word (the table of three inputs 0xCA).
        const __m512i fresh = _mm512_ternarylogic_epi32(kept, old, word, 0xCA);
        _mm512_storeu_si512(out, _mm512_mask_blend_epi32(take, old, fresh));
    }
    return x;
}

__attribute__((target("avx512bw"))) static int32_t KeysAvx512(const uint8_t* pixels, int32_t count, int32_t channel,
                                                              int32_t* keys)
{
    if (channel > 3 && channel != CHANNEL_LUMA) return 0;
    const __m512i byte = _mm512_set1_epi32(255);
    const __m128i shift = _mm_cvtsi32_si128(8 * (channel & 3));
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i w = _mm512_loadu_si512(pixels + 4 * i);
        __m512i key;
        if (channel == CHANNEL_LUMA) {
            const __m512i r = _mm512_and_si512(w, byte);
            const __m512i g = _mm512_and_si512(_mm512_maskz_srli_epi32(0xFFFF, w, 8), byte);
            const __m512i b = _mm512_and_si512(_mm512_maskz_srli_epi32(0xFFFF, w, 16), byte);
            __m512i sum = _mm512_mullo_epi32(r, _mm512_set1_epi32(30));
            sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(g, _mm512_set1_epi32(59)));
            sum = _mm512_add_epi32(sum, _mm512_mullo_epi32(b, _mm512_set1_epi32(11)));
            const __m512i scaled = _mm512_mullo_epi32(sum, _mm512_set1_epi32(LUMA_RECIPROCAL));
            key = _mm512_maskz_srli_epi32(0xFFFF, scaled, LUMA_SHIFT);
        } else {
            key = _mm512_and_si512(_mm512_maskz_srl_epi32(0xFFFF, w, shift), byte);
        }
        _mm512_storeu_si512(keys + i, key);
    }
    return i;
}

// ORDER: VECTOR_*. SSE2 has no product of 32-bit lanes: its keys go one by one.
static const MaxMinRowFn ChooseOnPath[VECTOR_PATHS] = {ChooseScalar, ChooseSse, ChooseAvx2, ChooseAvx512};
static const MaxMinKeysFn KeysOnPath[VECTOR_PATHS] = {KeysScalar, KeysScalar, KeysAvx2, KeysAvx512};

static int32_t PathIndex(int32_t path)
{
    // Clamping keeps the table index in range but doesn't look at the processor: a number past the
    // end gives the widest path, a negative one the scalar.
    return path < 0 ? 0 : path >= VECTOR_PATHS ? VECTOR_PATHS - 1 : path;
}

MaxMinRowFn MaxMinRowOnPath(int32_t path)
{
    return ChooseOnPath[PathIndex(path)];
}

MaxMinKeysFn MaxMinKeysOnPath(int32_t path)
{
    return KeysOnPath[PathIndex(path)];
}
