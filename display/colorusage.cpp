// The usage cube and the palette chosen from it.
#include "display/colorusage.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"

// Gathers the colours of one or more images as flags in a shared cube and has a palette chosen
// from it. BuildPaletteFrom runs three optional steps in a fixed order: empty the cube, mark the
// pixels, generate. The cube outlives the call, so frames can be accumulated one by one and the
// palette generated at the last, until ColorUsageCubeFree drops it.
int32_t PaletteClear;
int32_t PaletteAccumulate = 1;
int32_t PaletteGenerate;
int32_t BuildPaletteTransparent;
uint8_t* ColorUsageCube;
void (*ReductionWindowRefresh)(void);

void MarkUsedColors(uint8_t* cube, const uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, const uint8_t* mask,
                    int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t allPixels)
{
    for (int32_t y = top; y <= bottom; y++) {
        const uint8_t* row = pixels + (size_t)rowOffsets[y] * 4;
        const uint8_t* mrow = mask ? mask + (size_t)y * width : nullptr;
        for (int32_t x = left; x <= right; x++) {
            if (!allPixels && mrow && !mrow[x]) continue;
            const uint8_t* p = row + (size_t)x * 4;
            // The top six bits of each channel form the cell number, red first: 255, 128, 0 marks
            // 63 * 4096 + 32 * 64 + 0 = 260096. Colours that differ in the low two bits alone
            // share a cell.
            cube[(p[0] >> 2) * 4096 + (p[1] >> 2) * 64 + (p[2] >> 2)] = 1;
        }
    }
}

void ColorUsageCubeFree(void)
{
    if (ColorUsageCube) MemFree(ColorUsageCube);
    ColorUsageCube = nullptr;
}

int BuildPaletteFrom(const ImageRecord* image, uint8_t* pixels, uint8_t* mask, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t clear, int32_t accumulate, int32_t generate)
{
    // A new cube is zeroed whatever clear says, since stray bytes in it would count as used
    // colours.
    if (!ColorUsageCube) {
        ColorUsageCube = (uint8_t*)MemAlloc(QUANT_CELLS, "plbuse");
        if (!ColorUsageCube) return 1;
        memset(ColorUsageCube, 0, QUANT_CELLS);
    } else if (clear) {
        memset(ColorUsageCube, 0, QUANT_CELLS);
    }
    if (accumulate && image && pixels && image->RowOffsets) {
        // A region left by another image is held inside this one.
        left = left < 0 ? 0 : left;
        top = top < 0 ? 0 : top;
        right = right >= image->Width ? image->Width - 1 : right;
        bottom = bottom >= image->Height ? image->Height - 1 : bottom;
        MarkUsedColors(ColorUsageCube, pixels, image->RowOffsets, image->Width, mask, left, top, right, bottom,
                       BuildPaletteTransparent);
    }
    if (generate && RenderPalette) {
        // A Count of 0 asks for the full 256 colours, and a larger one is cut to 256 below.
        int32_t count = RenderPalette->Count ? (int32_t)RenderPalette->Count : 256;
        if (QuantSelectColorsFromUsage(ColorUsageCube, RenderPalette, count > 256 ? 256 : count, 1)) return 1;
        if (ReductionWindowRefresh) ReductionWindowRefresh();
    }
    return 0;
}
