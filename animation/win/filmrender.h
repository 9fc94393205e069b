// The filmstrip's screen bitmaps: every dirty film frame rendered at the display depth into
// FilmFrameBitmaps, through the film palette in the paletted depths.
#pragma once
#include <windows.h>

struct ImageRecord;

extern HPALETTE FilmPalette;
extern HGLOBAL FilmPaletteIndexTable;

// Renders FilmDirtyFrame (every frame when it is -1 or the geometry or depth changed) of the
// frame array for the window, freeing the previous display block. The new block's handle, or
// null after a message.
HGLOBAL FilmRenderFrames(ImageRecord** frames, HWND window, HGLOBAL previous);
// Shut-down: the maps, the display block, the palette and its index table.
void FilmRenderRelease(void);
