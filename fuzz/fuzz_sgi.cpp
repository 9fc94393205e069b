// Fuzz target of the SGI reader, which opens its file by name: the input goes to a
// temporary file first; images are capped so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_sgi", ".sgi");
    FuzzReadFile(path, data, size, ReadSgi);
    return 0;
}
