// Fuzz target of the AVI structure check that stands before Video for Windows, which opens
// its file by name (the input goes to a temporary file first), and of the frames read from
// the file: the first three uncompressed frames of a file the check passes become images, when
// they are small, and the chunks that decode the first three compressed ones are read.
#include <cstddef>
#include <cstdint>

#include "core/image.h"
#include "core/memory.h"
#include "fuzz/fuzzutil.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/aviriff.h"

static volatile uint32_t Sink;

// Touches every byte a chain's step gives, as a decoder would read them.
static int32_t ReadStep(void* context, const AviChainStep* step)
{
    uint32_t* sum = (uint32_t*)context;
    for (uint32_t i = 0; i < step->FormatBytes; i++) *sum += step->Format[i];
    for (uint32_t i = 0; i < step->ChunkBytes; i++) *sum += step->Chunk[i];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_avi", ".avi");
    if (!FuzzWriteInput(path, data, size)) return 0;
    AviFileFacts facts;
    if (AviCheckFile(path, &facts)) return 0;
    if (!facts.FrameBytes) {
        uint32_t sum = 0;
        for (int32_t index = 0; index < 3; index++) AviReadCompressedChain(path, index, index - 1, ReadStep, &sum);
        Sink = sum;
        return 0;
    }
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
