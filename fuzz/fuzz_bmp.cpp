// Fuzz target of the BMP reader: the input is a whole file, read through ReadBmp from a
// memory stream, and a packed bitmap as the clipboard holds one, measured against its size;
// images are capped so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadMemory(data, size, ReadBmp);
    PackedDibLayout layout;
    if (BmpPackedDibLayout(data, size, &layout) == 0 && layout.PixelOffset + layout.PixelBytes > size) abort();
    return 0;
}
