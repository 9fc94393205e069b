// Linked into every suite: the vector path its kernels take goes into the run's context (the
// console header and the JSON file's "vector_path"), and a QV_VECTORS that names no path stops
// the suite before it times anything.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/vectorpath.h"

static int AddVectorPathContext(void)
{
    char text[200];
    if (VectorPathEnvironmentRefusal(text, sizeof text)) {
        fprintf(stderr, "bench: %s\n", text);
        exit(2);
    }
    benchmark::AddCustomContext("vector_path", VectorPathName(VectorPath()));
    return 0;
}

static const int VectorPathContext = AddVectorPathContext();
