// Fuzz target of the IFF reader: the input is a whole file (ILBM or TRIM form, any container),
// read through ReadIff from a memory stream; images are capped so a hostile header cannot ask
// for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadMemory(data, size, [](FILE* stream) { return ReadIff(stream, "fuzz.iff"); });
    return 0;
}
