// Palette-usage files: any bytes are read within the 1024 states and a count of 2..1024, or
// refused with nothing changed; what was read writes back and reads to the same states.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ops/colour/palusage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t states[1024];
    memset(states, 0, sizeof states);
    int32_t count = 256;
    int rc = ReadPaletteUsageText((const char*)data, size, states, &count);
    if (rc == 3) {
        for (uint8_t s : states)
            if (s) abort();
        if (count != 256) abort();
        return 0;
    }
    if (rc != 0 || count < 2 || count > 1024) abort();
    for (uint8_t s : states)
        if (s > 2) abort();
    char path[64];
    snprintf(path, sizeof path, "/dev/shm/fuzz_palusage_%d.plu", (int)getpid());
    if (WritePaletteUsageFile(path, states, count) != 0) return 0;
    uint8_t back[1024];
    memset(back, 0, sizeof back);
    int32_t backCount = 2;
    if (ReadPaletteUsageFile(path, back, &backCount) != 0 || backCount != count) abort();
    remove(path);
    if (memcmp(back, states, (size_t)count) != 0) abort();
    return 0;
}
