// The output palette: three planes that RenderImageColors fills and that every writer of
// reduced colours copies into its file, and the current render palette that the output colour
// reduction edits and the next frame of an animation may reuse. Both live until shut-down.
#pragma once
#include <cstdint>

struct PaletteRecord;

enum { OUTPUT_PALETTE_ENTRIES = 1024 };

// Red, green and blue by palette index; null until OutputPaletteAlloc.
struct OutputPaletteTables {
    uint8_t* Red;     // "palrr"
    uint8_t* Green;   // "palgg"
    uint8_t* Blue;    // "palbb"
};
extern OutputPaletteTables OutputPalette;

// "rpal": the default palette at start-up, count 256, name "RENDER.pal"; null until
// OutputPaletteAlloc.
extern PaletteRecord* RenderPalette;

// Start-up (InitGlobalTables): allocates the three planes and the render palette. 0, or 1
// when any block could not be had (the others are then freed again).
int OutputPaletteAlloc(void);
// Shut-down: frees whatever is allocated; safe to call twice.
void OutputPaletteFree(void);
// Forgets the pointers without freeing (tests, after the memory manager was reset).
void OutputPaletteReset(void);
