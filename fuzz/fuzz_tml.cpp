// Fuzz target of the time line's reader: the input is a ".tml" file read into the time line
// (cells, op and area details, trends, frame counts), then written back out.
#include <cstddef>
#include <cstdint>

#include "animation/timelinefile.h"
#include "fuzz/animfuzz.h"
#include "fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_tml", ".tml");
    static const char* const copy = FuzzScratchPath("fuzz_tml_copy", ".tml");
    if (!FuzzWriteInput(path, data, size)) return 0;
    AnimFuzzStart();
    if (TimeLineRead(path) == 0) TimeLineWrite(copy);
    AnimFuzzEnd();
    return 0;
}
