// Fuzz target of the PCX reader: the input is a whole file, read through ReadPcx from a
// memory stream; images are capped so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadMemory(data, size, ReadPcx);
    return 0;
}
