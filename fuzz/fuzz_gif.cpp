// Fuzz target of the GIF reader: the input is a whole file, read through ReadGif from a memory
// stream; images are capped small so a hostile screen size costs neither memory nor time.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadMemory(data, size, ReadGif);
    return 0;
}
