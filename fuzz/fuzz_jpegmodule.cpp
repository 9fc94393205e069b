// Fuzz target of the JPEG loading module through the program's binding, as the dispatcher
// calls it: the input goes to a temporary file; images are capped like the readers'.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_jpegmodule", ".jpg");
    FuzzReadFile(path, data, size,
                 [](const char* file) { return LoadWithFormatDll(file, FORMAT_MODULE_JPEG_LOAD); });
    return 0;
}
