// The colour count: one bit per 24-bit colour in a 2 MiB block, then the bits set counted
// a byte at a time.
#include "core/colorcount.h"

#include <cstddef>

#include "core/image.h"
#include "core/memory.h"

enum { COLOR_BITS_BYTES = (1 << 24) / 8 };

static uint8_t BitCounts[256];

static void FillBitCounts(void)
{
    for (int i = 1; i < 256; i++) BitCounts[i] = (uint8_t)((i & 1) + BitCounts[i >> 1]);
}

uint32_t CountImageColors(ImageRecord* image)
{
    if (!image) return 0;
    uint8_t* bits = (uint8_t*)MemAlloc(COLOR_BITS_BYTES, "colray");
    if (!bits) return 0;
    if (ImageLock(image) == 0) {
        size_t count = (size_t)image->Width * (size_t)image->Height;
        const uint8_t* p = image->Pixels;
        for (size_t i = 0; i < count; i++, p += 4) {
            uint32_t color = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
            bits[color >> 3] |= (uint8_t)(128 >> (color & 7));
        }
        ImageUnlock(image);
    }
    if (!BitCounts[1]) FillBitCounts();
    uint32_t total = 0;
    for (uint32_t i = 0; i < COLOR_BITS_BYTES; i++) total += BitCounts[bits[i]];
    MemFree(bits);
    return total;
}
