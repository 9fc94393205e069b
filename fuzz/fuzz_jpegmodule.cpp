// Fuzz target of the JPEG loading module through the program's binding, as the dispatcher
// calls it: the input goes to a temporary file; images are capped like the readers'.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"

static char Path[64];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool linked = (FormatModulesLinkNative(), true);
    LoaderMaxPixels = 1 << 22;
    (void)linked;
    if (!Path[0]) snprintf(Path, sizeof Path, "fuzz-module-%ld.jpg", (long)getpid());
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    ImageRecord* image = LoadWithFormatDll(Path, FORMAT_MODULE_JPEG_LOAD);
    if (image) ImageDestroy(image);
    return 0;
}
