// The output palette planes and the current render palette, allocated once at start-up and
// shared by the colour reduction and every writer of palette files.
#include "display/outputpalette.h"

#include <cstring>

#include "core/memory.h"
#include "display/palette.h"

// Four heap blocks are held as one set: OutputPaletteAlloc ends with all of them present or, after
// a failure, none. A null pointer is the only mark of a missing block, so allocation fills just
// the gaps and a repeated call keeps existing colours. OutputPaletteFree uses the same test, then
// clears the pointers through OutputPaletteReset.
OutputPaletteTables OutputPalette;
PaletteRecord* RenderPalette;

int OutputPaletteAlloc(void)
{
    if (!OutputPalette.Red) OutputPalette.Red = (uint8_t*)MemAlloc(OUTPUT_PALETTE_ENTRIES, "palrr");
    if (!OutputPalette.Green) OutputPalette.Green = (uint8_t*)MemAlloc(OUTPUT_PALETTE_ENTRIES, "palgg");
    if (!OutputPalette.Blue) OutputPalette.Blue = (uint8_t*)MemAlloc(OUTPUT_PALETTE_ENTRIES, "palbb");
    if (!RenderPalette) {
        RenderPalette = (PaletteRecord*)MemAlloc(sizeof(PaletteRecord), "rpal");
        if (RenderPalette) {
            // Only entries 0 to 255 are written, matching Count; the record has room for 1024.
            FillDefaultPalettePlanes(RenderPalette->Red, RenderPalette->Green, RenderPalette->Blue);
            RenderPalette->Count = 256;
            strcpy(RenderPalette->Name, "RENDER.pal");
        }
    }
    if (OutputPalette.Red && OutputPalette.Green && OutputPalette.Blue && RenderPalette) return 0;
    // This also drops blocks kept from an earlier call.
    OutputPaletteFree();
    return 1;
}

void OutputPaletteFree(void)
{
    if (OutputPalette.Red) MemFree(OutputPalette.Red);
    if (OutputPalette.Green) MemFree(OutputPalette.Green);
    if (OutputPalette.Blue) MemFree(OutputPalette.Blue);
    if (RenderPalette) MemFree(RenderPalette);
    OutputPaletteReset();
}

void OutputPaletteReset(void)
{
    OutputPalette = OutputPaletteTables{};
    RenderPalette = nullptr;
}
