// The palette services around the palette-editor library that need no window: comparing two
// palette records, the default palette as a logical-palette block, and where the swatches of
// a palette go in a dialog control. The binding itself is display/win/palettelib.h.
#pragma once
#include <cstdint>

#include "core/callconv.h"
#include "display/palette.h"

// The host's callbacks that cross into the library, all stdcall: allocate (size, name) ->
// block, free (block), message (n, flag, detail) showing host message n, and closed (), the
// editor's notice that the user closed it.
typedef void*(QVAPI* PalAllocFn)(uint32_t size, const char* name);
typedef int(QVAPI* PalFreeFn)(void* block);
typedef int(QVAPI* PalMessageFn)(int32_t n, int32_t flag, const char* detail);
typedef void(QVAPI* PalClosedFn)(void);

enum {
    LOGICAL_PALETTE_BYTES = 1032,   // version, count, 256 entries of R, G, B, flags
    LOGICAL_PALETTE_VERSION = 0x300
};

// 1 when the records differ in their counts (as stored: 0 and 256 differ) or in an entry
// below a's count; 0 when they agree or either is missing.
// Part of the palette library's interface, kept for its callers; the program itself does not call it.
int PaletteRecordsDiffer(const PaletteRecord* a, const PaletteRecord* b);

// A MemAlloc block "lpal" of 1032 bytes in the platform's logical-palette layout holding the
// default palette; null when it cannot be allocated. The caller frees it with MemFree.
void* CreateDefaultLogicalPalette(void);

// Swatches of a control w wide and h high: squares of side w covering the height.
int32_t PaletteSwatchCount(int32_t w, int32_t h);
// Swatch k inside the control's client-relative edges x0, y0, x1, y1: (x0 + 1, y0 + w k + 1,
// x1, y0 + w k + w - 1), its bottom cut to y1. Edges as left, top, right, bottom.
void PaletteSwatchRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t k, int32_t rect[4]);
