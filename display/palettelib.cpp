// Palette services of the binding that need no window: record comparison for the FLIC
// writer, the default logical palette for the splash, and the swatch layout of a control.
#include "display/palettelib.h"

#include <cstring>

#include "core/memory.h"
#include "core/numeric.h"

int PaletteRecordsDiffer(const PaletteRecord* a, const PaletteRecord* b)
{
    if (!a || !b) return 0;
    if (a->Count != b->Count) return 1;
    uint32_t n = a->Count < (uint32_t)PALETTE_MAX_ENTRIES ? a->Count : (uint32_t)PALETTE_MAX_ENTRIES;
    for (uint32_t i = 0; i < n; i++)
        if (a->Red[i] != b->Red[i] || a->Green[i] != b->Green[i] || a->Blue[i] != b->Blue[i]) return 1;
    return 0;
}

// The logical palette block:
//   0  2          version 0x300
//   2  2          entry count 256
//   4  4 per entry red, green, blue, flags 0
void* CreateDefaultLogicalPalette(void)
{
    uint8_t* block = (uint8_t*)MemAlloc(LOGICAL_PALETTE_BYTES, "lpal");
    if (!block) return nullptr;
    uint8_t red[256], green[256], blue[256];
    FillDefaultPalettePlanes(red, green, blue);
    block[0] = LOGICAL_PALETTE_VERSION & 0xFF;
    block[1] = LOGICAL_PALETTE_VERSION >> 8;
    block[2] = 0;
    block[3] = 1;
    for (int i = 0; i < 256; i++) {
        uint8_t* entry = block + 4 + 4 * i;
        entry[0] = red[i];
        entry[1] = green[i];
        entry[2] = blue[i];
        entry[3] = 0;
    }
    return block;
}

int32_t PaletteSwatchCount(int32_t w, int32_t h)
{
    return (h + w - 1) / NonZeroDivisor(w);
}

void PaletteSwatchRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t rect[4])
{
    int32_t w = x1 - x0;
    rect[0] = x0 + 1;
    rect[1] = y0 + w * k + 1;
    rect[2] = x1;
    rect[3] = y0 + w * k + w - 1;
    if (rect[3] > y1) rect[3] = y1;
}

