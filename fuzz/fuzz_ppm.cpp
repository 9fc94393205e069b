// Fuzz target of the PPM reader, which opens its file by name: the input goes to a temporary
// file first; images are capped so a hostile header cannot ask for gigabytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

static char Path[64];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoaderMaxPixels = 1 << 22;
    if (!Path[0]) snprintf(Path, sizeof Path, "fuzz-ppm-%ld.ppm", (long)getpid());
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    ImageRecord* image = ReadPpm(Path);
    if (image) ImageDestroy(image);
    return 0;
}
