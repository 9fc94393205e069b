// Fuzz target of the GIF reader: the input is a whole file, read through ReadGif from a memory
// stream; images are capped small so a hostile screen size costs neither memory nor time.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    LoaderMaxPixels = 1 << 18;
    FILE* stream = fmemopen((void*)data, size, "rb");
    if (!stream) return 0;
    ImageRecord* image = ReadGif(stream);
    if (image) ImageDestroy(image);
    return 0;
}
