// Fuzz target of the BMP reader: the input is a whole file, read through ReadBmp from a
// memory stream; images are capped so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    LoaderMaxPixels = 1 << 22;
    FILE* stream = fmemopen((void*)data, size, "rb");
    if (!stream) return 0;
    ImageRecord* image = ReadBmp(stream);
    if (image) ImageDestroy(image);
    return 0;
}
