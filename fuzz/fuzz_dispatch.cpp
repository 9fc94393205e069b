// Fuzz target of the load dispatcher: the input goes to a temporary file whose extension the
// last input byte picks, and LoadImageFile takes it from there (magic tests, path handling
// and whichever reader the bytes reach); images are capped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/text.h"
#include "imagefiles/loadimage.h"

static const char* const Extensions[] = {".bin", ".bmp", ".png", ".pix", ".pdx", ".tif", ".orf", ".tga"};
enum { EXTENSION_COUNT = sizeof Extensions / sizeof Extensions[0] };
static char Paths[EXTENSION_COUNT][320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

static void RemoveAll(void)
{
    for (const char* path : Paths)
        if (path[0]) remove(path);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Paths[0][0]) {
        for (int i = 0; i < EXTENSION_COUNT; i++)
            snprintf(Paths[i], sizeof Paths[i], "%s/fuzz_dispatch_%ld%s", TempFolder(), (long)getpid(),
                     Extensions[i]);
        atexit(RemoveAll);
    }
    const char* path = Paths[size ? data[size - 1] % EXTENSION_COUNT : 0];
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 22;
    char buffer[QV_MAX_PATH];
    snprintf(buffer, sizeof buffer, "%s", path);
    ImageRecord* image = LoadImageFile(buffer);
    if (image) ImageDestroy(image);
    return 0;
}
