// Clipped drawing straight into a pixel block: a point and an integer-stepped line that skip
// whatever falls outside the block. The ray tracer's previews and the display's warp-vector
// picture draw with them.
#pragma once
#include <cstdint>

// Stores r, g, b into the first three bytes of pixel (x, y) when 0 <= x < width and
// 0 <= y < height; alpha stays.
void PutPixelClipped(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t* pixels, const uint32_t* rowOffsets,
                     int32_t width, int32_t height);
// Every point of the line from (x0, y0) to (x1, y1), both ends included, through
// PutPixelClipped.
void DrawLineClipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, int32_t height);
