// Fuzz target of the AVI structure check that stands before Video for Windows, which opens
// its file by name: the input goes to a temporary file first. The check reads headers only,
// so no image cap is needed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/aviriff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_avi", ".avi");
    if (FuzzWriteInput(path, data, size)) AviCheckFile(path, nullptr);
    return 0;
}
