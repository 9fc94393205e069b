// The shared byte-row kernels: sixteen bytes a step on SSE2, thirty-two on AVX2, sixty-four on
// AVX-512, what is left one by one. A copy's streaming stores start at an aligned byte of the
// copy; the bytes before it go the plain way.
#include "core/rowkernels.h"

#include <cstring>

#include <immintrin.h>

#include "core/vectorpath.h"

// ---- A run of equal bytes ----

static size_t RunSse(const uint8_t* bytes, size_t n, uint8_t value)
{
    const __m128i v = _mm_set1_epi8((char)value);
    size_t i = 0;
    // Four compares are folded into one test per 64 bytes. A mismatch leaves i at the start of its
    // block, so the 16-byte loop below can narrow it down.
    for (; i + 64 <= n; i += 64) {
        __m128i all = _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(bytes + i)), v);
        for (int k = 16; k < 64; k += 16)
            all = _mm_and_si128(all, _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(bytes + i + k)), v));
        // The mask holds one bit per byte, so 0xFFFF means that all sixteen lanes matched in the
        // four vectors.
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
    }
    for (; i + 16 <= n; i += 16)
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(bytes + i)), v)) != 0xFFFF) break;
    // A multiple of 16 that may fall short of the run's end; ByteRunLength counts the rest.
    return i;
}

// The attribute lets this one function use AVX2 whatever the file is built for, so it must be
// reached only after VectorPath has reported that path.
__attribute__((target("avx2"))) static size_t RunAvx2(const uint8_t* bytes, size_t n, uint8_t value)
{
    const __m256i v = _mm256_set1_epi8((char)value);
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        __m256i all = _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(bytes + i)), v);
        for (int k = 32; k < 128; k += 32)
            all = _mm256_and_si256(all, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(bytes + i + k)), v));
        // The 32 mask bits come back as a signed int, so a full match reads as -1.
        if (_mm256_movemask_epi8(all) != -1) break;
    }
    for (; i + 32 <= n; i += 32)
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)(bytes + i)), v)) != -1) break;
    return i;
}

__attribute__((target("avx512bw"))) static size_t RunAvx512(const uint8_t* bytes, size_t n, uint8_t value)
{
    const __m512i v = _mm512_set1_epi8((char)value);
    size_t i = 0;
    for (; i + 256 <= n; i += 256) {
        __mmask64 all = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(bytes + i), v);
        for (int k = 64; k < 256; k += 64) all &= _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(bytes + i + k), v);
        if (all != ~(__mmask64)0) break;
    }
    for (; i + 64 <= n; i += 64)
        if (_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(bytes + i), v) != ~(__mmask64)0) break;
    return i;
}

// The vector helper gives a count known to match, and the byte loop finds the exact end. With n =
// 100 and the first other byte at 70, RunSse accepts 0 to 63, stops at the vector 64 to 79 and
// returns 64; the loop then counts on to 70.
size_t ByteRunLength(const uint8_t* bytes, size_t n, uint8_t value)
{
    const int32_t path = VectorPath();
    size_t i = path >= VECTOR_AVX512 ? RunAvx512(bytes, n, value)
               : path == VECTOR_AVX2 ? RunAvx2(bytes, n, value)
               : path == VECTOR_SSE  ? RunSse(bytes, n, value)
                                     : 0;
    while (i < n && bytes[i] == value) i++;
    return i;
}

// ---- A copy past the caches ----

// The bytes up to the first `align`-byte boundary of `to` the plain way; how many.
static size_t CopyHead(uint8_t* to, const uint8_t* from, size_t n, size_t align)
{
    // An address 5 past a 16-byte boundary gives (16 - 5) & 15 = 11. The outer mask turns 16 into
    // 0 when the address is already aligned.
    size_t head = (align - ((uintptr_t)to & (align - 1))) & (align - 1);
    if (head > n) head = n;
    memcpy(to, from, head);
    return head;
}

// The streaming store faults on an address that is not 16-byte aligned, hence CopyHead first. The
// source keeps its own alignment and is loaded unaligned.
static size_t StreamSse(uint8_t* to, const uint8_t* from, size_t n)
{
    size_t i = CopyHead(to, from, n, 16);
    for (; i + 64 <= n; i += 64)
        for (int k = 0; k < 64; k += 16)
            _mm_stream_si128((__m128i*)(to + i + k), _mm_loadu_si128((const __m128i*)(from + i + k)));
    _mm_sfence();   // the streamed lines are seen before anything stored after them
    return i;
}

__attribute__((target("avx512bw"))) static size_t StreamAvx512(uint8_t* to, const uint8_t* from, size_t n)
{
    size_t i = CopyHead(to, from, n, 64);
    // After a head of up to 63 bytes fewer than 256 may be left; then nothing is streamed and the
    // caller's memcpy copies the rest.
    for (; i + 256 <= n; i += 256)
        for (int k = 0; k < 256; k += 64) _mm512_stream_si512((__m512i*)(to + i + k), _mm512_loadu_si512(from + i + k));
    _mm_sfence();
    return i;
}

void CopyPastCaches(uint8_t* to, const uint8_t* from, size_t n)
{
    const int32_t path = VectorPath();
    // Short copies gain nothing from streaming; AVX2 streams no wider a line than SSE2.
    size_t i = n < 256                 ? 0
               : path >= VECTOR_AVX512 ? StreamAvx512(to, from, n)
               : path >= VECTOR_SSE    ? StreamSse(to, from, n)
                                       : 0;
    // For n = 300 and a head of 11, StreamSse stops at 267 and the last 33 bytes are copied here.
    memcpy(to + i, from + i, n - i);
}

// ---- Words exclusive-ored ----

static int32_t XorSse(uint8_t* row, int32_t count, uint32_t flip)
{
    const __m128i f = _mm_set1_epi32((int32_t)flip);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // The index is widened before the multiplication, so a large count cannot overflow 32
        // bits.
        __m128i* p = (__m128i*)(row + 4 * (size_t)i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), f));
    }
    return i;
}

__attribute__((target("avx2"))) static int32_t XorAvx2(uint8_t* row, int32_t count, uint32_t flip)
{
    const __m256i f = _mm256_set1_epi32((int32_t)flip);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* p = (__m256i*)(row + 4 * (size_t)i);
        _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_loadu_si256(p), f));
    }
    return i;
}

__attribute__((target("avx512bw"))) static int32_t XorAvx512(uint8_t* row, int32_t count, uint32_t flip)
{
    const __m512i f = _mm512_set1_epi32((int32_t)flip);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        uint8_t* p = row + 4 * (size_t)i;
        _mm512_storeu_si512(p, _mm512_xor_si512(_mm512_loadu_si512(p), f));
    }
    return i;
}

// The helper returns the words done and the loop finishes: 19 words on AVX-512 are 16 and then 3.
// A count of zero or less changes nothing.
void XorWords(uint8_t* row, int32_t count, uint32_t flip)
{
    const int32_t path = VectorPath();
    int32_t i = path >= VECTOR_AVX512 ? XorAvx512(row, count, flip)
                : path == VECTOR_AVX2 ? XorAvx2(row, count, flip)
                : path == VECTOR_SSE  ? XorSse(row, count, flip)
                                      : 0;
    for (; i < count; i++) {
        uint32_t v;
        // memcpy reads the word without requiring row to be four-byte aligned.
        memcpy(&v, row + (size_t)i * 4, 4);
        v ^= flip;
        memcpy(row + (size_t)i * 4, &v, 4);
    }
}
