// The film written out as one GIF or MNG animation: the frame order (forward, then back with
// ponging), the palette shared by every frame, and the writers driven over the film store.
// The parameters dialog in front of them is the Win32 side's.
#pragma once
#include <cstdint>

// The slots in the order they are written: 0 .. count - 1, then with ponging and at least
// three frames count - 2 down to 1. order has room for 2 * count; the result is how many.
int32_t FilmExportOrder(int32_t count, int32_t ponging, int32_t* order);
// The output palette chosen from the colours of every frame (the render palette, through
// Build Palette's cube). Empty slots are left out, and said once by message 11 with how many
// there are. 0, or 1 when the cube or the mask could not be had (nothing changes then).
int FilmBuildCommonPalette(void);
// The film as a GIF / MNG animation with the animation-file parameters, the common palette
// built first when asked. 0 written, 1 after the failure's note (the old file is kept).
int FilmExportGif(const char* fileName);
int FilmExportMng(const char* fileName);
