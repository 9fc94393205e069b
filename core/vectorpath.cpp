// The run-time choice of the kernels' vector path. The processor is asked once; the
// environment's limit is read once, so a run keeps one path however its threads ask.
#include "core/vectorpath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t VectorPathLimit = VECTOR_AVX512;

static const char* const VectorPathNames[VECTOR_PATHS] = {"scalar", "sse", "avx2", "avx512"};

const char* VectorPathName(int32_t path)
{
    return path >= 0 && path < VECTOR_PATHS ? VectorPathNames[path] : "";
}

int32_t VectorPathOfProcessor(void)
{
    static const int32_t widest = __builtin_cpu_supports("avx512bw")  ? VECTOR_AVX512
                                  : __builtin_cpu_supports("avx2")    ? VECTOR_AVX2
                                                                      : VECTOR_SSE;
    return widest;
}

int32_t VectorPathOfEnvironment(void)
{
    const char* text = getenv("QV_VECTORS");
    if (!text) return VECTOR_PATHS;
    for (int32_t path = 0; path < VECTOR_PATHS; path++)
        if (strcmp(text, VectorPathNames[path]) == 0) return path;
    return -1;
}

int VectorPathEnvironmentRefusal(char* text, size_t size)
{
    static_assert(VECTOR_PATHS == 4, "the refusal lists every path");
    if (VectorPathOfEnvironment() >= 0) return 0;
    snprintf(text, size, "QV_VECTORS=%s names no vector path: use %s, %s, %s or %s", getenv("QV_VECTORS"),
             VectorPathNames[0], VectorPathNames[1], VectorPathNames[2], VectorPathNames[3]);
    return 1;
}

// The limit QV_VECTORS sets. The entry points refuse a value that names no path before any
// kernel runs; one that reaches here anyway sets no limit.
static int32_t EnvironmentLimit(void)
{
    const int32_t path = VectorPathOfEnvironment();
    return path >= 0 && path < VECTOR_PATHS ? path : VECTOR_AVX512;
}

int32_t VectorPath(void)
{
    static const int32_t environment = EnvironmentLimit();
    int32_t path = VectorPathOfProcessor();
    if (environment < path) path = environment;
    if (VectorPathLimit < path) path = VectorPathLimit < 0 ? VECTOR_SCALAR : VectorPathLimit;
    return path;
}
