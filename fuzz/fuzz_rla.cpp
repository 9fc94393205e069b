// Fuzz target of the Wavefront RLA reader, which opens its file by name: the input goes to a
// temporary file first; images are capped so a hostile header cannot ask for gigabytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"

static char Path[320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Path[0]) {
        snprintf(Path, sizeof Path, "%s/fuzz_rla_%ld.rla", TempFolder(), (long)getpid());
        atexit([] { remove(Path); });
    }
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 22;
    IsWavefrontRlaFile(Path);
    ImageRecord* image = ReadWavefrontRla(Path);
    if (image) ImageDestroy(image);
    return 0;
}
