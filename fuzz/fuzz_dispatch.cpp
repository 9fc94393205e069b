// Fuzz target of the load dispatcher: the input goes to a temporary file whose extension the
// last input byte picks, and LoadImageFile takes it from there (magic tests, path handling
// and whichever reader the bytes reach); images are capped.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/text.h"
#include "fuzz/fuzzutil.h"

static const char* const Extensions[] = {".bin", ".bmp", ".png", ".pix", ".pdx", ".tif", ".orf", ".tga"};
enum { EXTENSION_COUNT = sizeof Extensions / sizeof Extensions[0] };
static_assert(EXTENSION_COUNT <= FUZZ_SCRATCH_FILES, "one scratch file per extension");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* paths[EXTENSION_COUNT];
    if (!paths[0])
        for (int i = 0; i < EXTENSION_COUNT; i++) paths[i] = FuzzScratchPath("fuzz_dispatch", Extensions[i]);
    const char* path = paths[size ? data[size - 1] % EXTENSION_COUNT : 0];
    // The dispatcher may rewrite the path it is given.
    FuzzReadFile(path, data, size, [](const char* file) {
        char buffer[QV_MAX_PATH];
        snprintf(buffer, sizeof buffer, "%s", file);
        return LoadImageFile(buffer);
    });
    return 0;
}
