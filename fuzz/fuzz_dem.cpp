// Fuzz target of the USGS DEM reader, which opens its file by name: the input goes to a
// scratch file first. The reader's image is always 1201 x 1201; only inputs that pass the
// header get that far.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "scene3d/terrain.h"

static ImageRecord* ReadDem(const char* path)
{
    return ReadUsgsDem(path, "fuzz.dem");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_dem", ".dem");
    FuzzReadFile(path, data, size, ReadDem);
    return 0;
}
