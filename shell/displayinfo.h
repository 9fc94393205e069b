// What "Display Information" says of the screen and the sizes "Set Window Sizes" asks for.
#pragma once
#include <cstddef>
#include <cstdint>

// out: size bytes. The number of colours of a screen depth and the display mode recommended.
void DisplayColorsText(int32_t bitsPerPixel, char* out, size_t size);
const char* DisplayRecommendedMode(int32_t bitsPerPixel);

// The scale buttons 1:4, 1:2, 1:1, 2:1 and 4:1, numbered 0..4.
enum { WINDOW_SCALE_COUNT = 5 };
// The client size for an image at a scale (integer division for the reductions).
void WindowScaledSize(int32_t width, int32_t height, int32_t scale, int32_t* outWidth, int32_t* outHeight);
// The film frame height a filmstrip scale button asks for.
int32_t FilmScaledHeight(int32_t filmHeight, int32_t scale);
