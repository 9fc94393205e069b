// Where things are in the editor's drawing areas: the cells of the palette grid, the point of
// the hue/saturation disc for a colour and back, and the lightness bar. Rectangles are
// (left, top, right, bottom) with right and bottom outside, in the dialog's client pixels.
#pragma once
#include <cstdint>

struct PalRect {
    int32_t Left, Top, Right, Bottom;
};

// Rows by count (2 up to 32 entries, 4 up to 64, 8 up to 256, 10 up to 400, 12 up to 600,
// else 16); columns the count over the rows rounded up.
void PalGridShape(int32_t count, int32_t* rows, int32_t* columns);
// 1 when the count fills every cell, so the grid lines run through.
int PalGridIsFull(int32_t count);
// The cell of entry i in a grid drawn over area.
PalRect PalGridCell(const PalRect& area, int32_t count, int32_t i);
// The entry under (x, y), or -1 outside the area or past the count.
int32_t PalGridHit(const PalRect& area, int32_t count, int32_t x, int32_t y);

// Lightness at height y of the bar: (bottom - y) * 100 / (bottom - top), clamped to 0..100.
int32_t PalBarLightness(const PalRect& bar, int32_t y);
// The bar row where a lightness lies.
int32_t PalBarY(const PalRect& bar, int32_t lightness);
// Hue 0..360 counter-clockwise from the right and saturation 0..100 (the rim) at (x, y).
void PalDiscPick(const PalRect& disc, int32_t x, int32_t y, int32_t* hue, int32_t* saturation);
// Where the disc shows hue and saturation.
void PalDiscPoint(const PalRect& disc, int32_t hue, int32_t saturation, int32_t* x, int32_t* y);
int PalRectContains(const PalRect& r, int32_t x, int32_t y);
