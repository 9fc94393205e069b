// Fuzz target of the PNG reader: libpng reads from a path, so the input goes to a temporary
// file first, and then straight from memory as a pasted picture is read; images are capped so
// a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_png", ".png");
    FuzzReadFile(path, data, size, ReadPng);
    FuzzDestroy(ReadPngMemory(data, size, "fuzz"));
    return 0;
}
