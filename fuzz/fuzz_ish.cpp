// Fuzz target of the I-shape file reader: any bytes either load a shape whose points all lie
// within 0..1000 or are refused with the shape unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "areas/ishape.h"
#include "core/host.h"
#include "display/outline.h"
#include "fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* path = FuzzScratchPath("fuzz_ish", ".ish");
    static int ready;
    if (!ready) HostReset(), ready = 1;
    if (!FuzzWriteInput(path, data, size)) return 0;
    InitShapeBuffers();
    if (ReadIShapeFile(path) != 0 && IShapeTemplate.Count != 4) abort();
    for (int32_t i = 0; i < IShapeTemplate.Count; i++)
        if (IShapeTemplate.X[i] < 0 || IShapeTemplate.X[i] > 1000 || IShapeTemplate.Y[i] < 0 || IShapeTemplate.Y[i] > 1000) abort();
    FreeShapeBuffers();
    return 0;
}
