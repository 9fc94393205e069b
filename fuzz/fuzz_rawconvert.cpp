// Fuzz target of the RAW triangle converter: the input is a RAW file, converted into a scene
// file in the temporary folder.
#include <cstddef>
#include <cstdint>

#include "core/labelalloc.h"
#include "fuzz/fuzzutil.h"
#include "scene3d/rawconvert.h"
#include "scene3d/scenestore.h"
#include "services/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* raw = FuzzScratchPath("fuzz_rawconvert", ".raw");
    static const char* scene = FuzzScratchPath("fuzz_rawconvert", ".l3d");
    if (size > 1 << 16 || !FuzzWriteInput(raw, data, size)) return 0;
    ConvertRawTrianglesToScene(raw, scene);
    Scene3dReset();
    ProgressReset();
    LabelResetForTests();
    return 0;
}
