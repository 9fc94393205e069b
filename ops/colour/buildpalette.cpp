// Build Palette: marks the colours that occur in the selected part of the image in a 64 x 64 x 64
// usage cube (6 bits a channel) and lets the quantiser choose the render palette from the cube,
// keeping the entries marked "use as is" and leaving out those marked "skip". The animation
// writers call it per frame to build one palette for the whole animation.
#include "ops/colour/colourops.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/opids.h"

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
            cube[(p[0] >> 2) * 4096 + (p[1] >> 2) * 64 + (p[2] >> 2)] = 1;
        }
    }
}

void ColorUsageCubeFree(void)
{
    if (ColorUsageCube) MemFree(ColorUsageCube);
    ColorUsageCube = nullptr;
}

int BuildPalette(uint8_t* pixels, uint8_t* mask)
{
    if (!ColorUsageCube) {
        ColorUsageCube = (uint8_t*)MemAlloc(QUANT_CELLS, "plbuse");
        if (!ColorUsageCube) return 1;
        memset(ColorUsageCube, 0, QUANT_CELLS);
    } else if (PaletteClear) {
        memset(ColorUsageCube, 0, QUANT_CELLS);
    }
    const ImageRecord* image = ActionImage;
    if (PaletteAccumulate && image && pixels && image->RowOffsets) {
        // A region left by another image is held inside this one.
        int32_t left = OpRegion.Left < 0 ? 0 : OpRegion.Left;
        int32_t top = OpRegion.Top < 0 ? 0 : OpRegion.Top;
        int32_t right = OpRegion.Right >= image->Width ? image->Width - 1 : OpRegion.Right;
        int32_t bottom = OpRegion.Bottom >= image->Height ? image->Height - 1 : OpRegion.Bottom;
        MarkUsedColors(ColorUsageCube, pixels, image->RowOffsets, image->Width, mask, left, top, right, bottom,
                       BuildPaletteTransparent);
    }
    if (PaletteGenerate && RenderPalette) {
        int32_t count = RenderPalette->Count ? (int32_t)RenderPalette->Count : 256;
        if (QuantSelectColorsFromUsage(ColorUsageCube, RenderPalette, count > 256 ? 256 : count, 1)) return 1;
        if (ReductionWindowRefresh) ReductionWindowRefresh();
    }
    return 0;
}

int BuildPaletteWith(uint8_t* pixels, uint8_t* mask, int32_t clear, int32_t accumulate, int32_t generate)
{
    const int32_t was[3] = {PaletteClear, PaletteAccumulate, PaletteGenerate};
    PaletteClear = clear, PaletteAccumulate = accumulate, PaletteGenerate = generate;
    int rc = BuildPalette(pixels, mask);
    PaletteClear = was[0], PaletteAccumulate = was[1], PaletteGenerate = was[2];
    return rc;
}

static const OpRowSpec BuildPaletteRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PaletteClear, nullptr, 15070, 0, 0, 1, 0, 1, 0, ""},                     // "Clear"
    {&PaletteAccumulate, nullptr, 15080, 0, 0, 1, 0, 1, 0, ""},                // "Accumulate"
    {&PaletteGenerate, nullptr, 15090, 0, 0, 1, 0, 1, 0, ""},                  // "Select"
    {nullptr, &RenderPalette, 17251, 3, 0, 255, -360, 360, 0, "renderpal"},    // "Palette"
};
const OpSpec BuildPaletteOpRow = {
    OP_BUILD_PALETTE, "PlbDlg", 0,
    {nullptr, nullptr, ApplyAnalysis, BuildPalette, nullptr, nullptr, nullptr},
    {},
    BuildPaletteRows, 4};
