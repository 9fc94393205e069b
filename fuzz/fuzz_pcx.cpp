// Fuzz target of the PCX reader: the input is a whole file, read through ReadPcx from a
// memory stream; images are capped so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoaderMaxPixels = 1 << 22;
    FILE* stream = fmemopen((void*)data, size ? size : 1, "rb");
    if (!stream) return 0;
    if (size == 0) {
        fclose(stream);
        return 0;
    }
    ImageRecord* image = ReadPcx(stream);
    if (image) ImageDestroy(image);
    return 0;
}
