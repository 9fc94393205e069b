// Fuzz target of the AVI structure check that stands before Video for Windows, which opens
// its file by name (the input goes to a temporary file first), and of the uncompressed frames
// read from the file: the first three frames of a file the check passes become images, when
// they are small.
#include <cstddef>
#include <cstdint>

#include "core/image.h"
#include "core/memory.h"
#include "fuzz/fuzzutil.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/aviriff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_avi", ".avi");
    if (!FuzzWriteInput(path, data, size)) return 0;
    AviFileFacts facts;
    if (AviCheckFile(path, &facts) || !facts.FrameBytes) return 0;
    if ((int64_t)facts.Width * facts.Height > FUZZ_MAX_PIXELS) return 0;
    for (int32_t index = 0; index < 3; index++) {
        uint8_t* dib = nullptr;
        uint64_t bytes = 0;
        if (AviReadUncompressedFrame(path, index, &dib, &bytes)) continue;
        ImageRecord* image = AviFrameDibToImage(dib, bytes);
        if (image) ImageDestroy(image);
        MemFree(dib);
    }
    return 0;
}
