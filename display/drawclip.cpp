// Clipped points and lines in a pixel block. The line steps in 64 bits so that ends far
// outside the block (a wild map vector) cannot overflow; it still visits every point, which
// is what callers with short lines want.
#include "display/drawclip.h"

#include <cstddef>

void PutPixelClipped(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t* pixels, const uint32_t* rowOffsets,
                     int32_t width, int32_t height)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = pixels + ((size_t)rowOffsets[y] + (size_t)x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void DrawLineClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, int32_t height)
{
    int64_t dx = (int64_t)x1 - x0, dy = (int64_t)y1 - y0;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    int64_t x = x0, y = y0, error = dx - dy;
    for (;;) {
        PutPixelClipped((int32_t)x, (int32_t)y, r, g, b, pixels, rowOffsets, width, height);
        if (x == x1 && y == y1) return;
        int64_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}
