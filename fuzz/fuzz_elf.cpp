// Fuzz target of the layered ELF readers: the readers open files by name, so the input goes
// to a temporary file, which is probed and read quietly (composited) and interactively (each
// layer made through the New Image command); images are capped so a header cannot ask for
// gigabytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"
#include "shell/programstart.h"

// The program's start-up: destroying a master destroys its layers with it, and the quiet
// reading composes them through the blend tables.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProgramStartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_elf", ".elf");
    if (!FuzzWriteInput(path, data, size)) return 0;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    if (!IsElfFile(path)) return 0;
    FuzzDestroy(ReadElfFileQuiet(path));
    FuzzDestroy(ReadElfFile(path));
    return 0;
}
