// Fuzz target of the IFF reader: the input is a whole file (ILBM or TRIM form, any container),
// read through ReadIff from a memory stream; images are capped so a hostile header cannot ask
// for gigabytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoaderMaxPixels = 1 << 20;
    if (size == 0) return 0;
    FILE* stream = fmemopen((void*)data, size, "rb");
    if (!stream) return 0;
    ImageRecord* image = ReadIff(stream, "fuzz.iff");
    if (image) ImageDestroy(image);
    return 0;
}
