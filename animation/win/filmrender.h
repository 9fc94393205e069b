// The filmstrip's screen bitmaps: the film frames the window shows rendered at the display
// depth into FilmFrameBitmaps, through the film palette in the paletted depths; the others
// when they come into view or play.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

extern HPALETTE FilmPalette;
extern HGLOBAL FilmPaletteIndexTable;

// Lays the strip out for the window, drops the bitmap of FilmDirtyFrame (of every frame when
// it is -1 or the geometry or depth changed) and renders the frames in view that have none,
// freeing the previous display block. The new block's handle, or null after a message.
HGLOBAL FilmRenderFrames(ImageRecord** frames, HWND window, HGLOBAL previous);
// Bitmaps for the frames first..last of FilmFrames that have an image and none yet (and none
// left for an empty slot), drawn as the last render laid the strip out; nothing when the
// film, the window's depth or the frame count changed since (the next render draws them).
// 0, or 1 after a message.
int FilmRenderMissingFrames(HWND window, int32_t first, int32_t last);
// Shut-down: the maps, the display block, the palette and its index table.
void FilmRenderRelease(void);
