// Fuzz target of the layered ELF readers: the readers open files by name, so the input goes
// to a temporary file, which is probed and read quietly (composited) and interactively (each
// layer made through the New Image command); images are capped so a header cannot ask for
// gigabytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "display/viewtable.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "layers/blend.h"

static char Path[320];

static const char* TempFolder(void)
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder && strlen(folder) < 200 ? folder : "/tmp";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BlendTablesBuild();
    ViewTablesAlloc();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Path[0]) {
        snprintf(Path, sizeof Path, "%s/fuzz_elf_%ld.elf", TempFolder(), (long)getpid());
        atexit([] { remove(Path); });
    }
    FILE* f = fopen(Path, "wb");
    if (!f) return 0;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    if (written != size) return 0;
    LoaderMaxPixels = 1 << 16;
    if (!IsElfFile(Path)) return 0;
    ImageRecord* quiet = ReadElfFileQuiet(Path);
    if (quiet) ImageDestroy(quiet);
    ImageRecord* shown = ReadElfFile(Path);
    if (shown) ImageDestroy(shown);
    return 0;
}
