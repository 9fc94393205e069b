// Fuzz target of the TRIM chunk decoder: the first three bytes give the width, the height
// (1..64 each) and the kind (MONO, RGBT, RGBA); the rest is the chunk's data, decoded into a
// locked image from an exactly sized copy so any read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/image.h"
#include "imagefiles/trim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    static const int32_t kinds[3] = {1, 3, 4};
    int32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64, kind = kinds[data[2] % 3];
    std::vector<uint8_t> chunk(data + 3, data + size);
    uint8_t* copy = chunk.empty() ? nullptr : new uint8_t[chunk.size()];
    if (copy) memcpy(copy, chunk.data(), chunk.size());
    ImageRecord* image = ImageCreate(width, height, "fuzz");
    if (image && ImageLock(image) == 0) {
        DecodeTrimChunk(image, copy, (uint32_t)chunk.size(), kind);
        ImageUnlock(image);
    }
    if (image) ImageDestroy(image);
    delete[] copy;
    return 0;
}
