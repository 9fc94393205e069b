// Which vector instructions the pixel kernels take: the widest the processor and the system
// give, chosen once at run time, unless a test or the environment holds them narrower
// (QV_VECTORS=scalar, sse, avx2 or avx512). Every path gives the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// ORDER: narrowest first; the names in VectorPathName follow it.
enum { VECTOR_SCALAR, VECTOR_SSE, VECTOR_AVX2, VECTOR_AVX512, VECTOR_PATHS };

extern int32_t VectorPathLimit;   // the widest path the kernels may take (tests force each); VECTOR_AVX512 at start

// The path the kernels take now: VectorPathLimit held to QV_VECTORS and to what this
// processor has (SSE2 every x86-64 has; AVX2; AVX-512 with its byte and word forms).
int32_t VectorPath(void);
// The widest path this processor has, whatever the limits.
int32_t VectorPathOfProcessor(void);
// "scalar", "sse", "avx2", "avx512"; "" for no path.
const char* VectorPathName(int32_t path);
// The path QV_VECTORS names; VECTOR_PATHS when it is unset, -1 when its value names none.
int32_t VectorPathOfEnvironment(void);
// 0 when QV_VECTORS is unset or names a path; else 1, with `text` saying which value names
// none and listing the names. The program, the command-line tools and the benchmarks refuse
// to run then.
int VectorPathEnvironmentRefusal(char* text, size_t size);
