// Fuzz target of the Toaster framestore decoder: the input is the 16 plane rows of framestore
// lines behind a fixed header (BMHD of 16 planes, PLTP), read through ReadIff; the first two
// bytes pick the width (up to 1100, past the decoder's 1024) and the packing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzutil.h"
#include "imagefiles/readers.h"

static void PutBe(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--) b.push_back((uint8_t)(v >> (8 * i)));
}

static void PutId(std::vector<uint8_t>& b, const char* id)
{
    b.insert(b.end(), id, id + 4);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    uint32_t width = 1 + (data[0] | (data[1] & 3) << 8) % 1100, packed = data[1] >> 7;
    uint32_t rowBytes = (width + 15) / 16 * 2, height = 1 + (uint32_t)(size / (rowBytes * 16 + 1)) % 64;
    std::vector<uint8_t> file;
    PutId(file, "FORM");
    PutBe(file, (uint32_t)(size - 2 + 80), 4);
    PutId(file, "ILBM");
    PutId(file, "BMHD");
    PutBe(file, 20, 4);
    PutBe(file, width, 2);
    PutBe(file, height, 2);
    PutBe(file, 0, 4);
    file.insert(file.end(), {16, 0, (uint8_t)packed, 0, 0, 0, 10, 11});
    PutBe(file, width, 2);
    PutBe(file, height, 2);
    PutId(file, "PLTP");
    PutBe(file, 32, 4);
    file.insert(file.end(), 32, 6);
    PutId(file, "BODY");
    PutBe(file, (uint32_t)(size - 2), 4);
    file.insert(file.end(), data + 2, data + size);
    FuzzReadMemory(file.data(), file.size(), [](FILE* stream) { return ReadIff(stream, "fuzz.fs"); });
    return 0;
}
