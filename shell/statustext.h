// Texts the status bar shows that are composed from plain values: the position and pixel
// readout of a point in an image.
#pragma once
#include <cstdint>

struct ImageRecord;

enum { STATUS_PIXEL_TEXT_SIZE = 80 };

// out: STATUS_PIXEL_TEXT_SIZE. Inside the image: "X:% 4ld, Y:% 4ld [RR-GG-BB]" (":AA" added when
// the image has alpha), upper case. Otherwise (or when the image cannot be locked) the
// coordinates, with "+" and the distance past the last column or row beyond the image.
void StatusPixelText(char* out, int32_t x, int32_t y, ImageRecord* image);
// Letters a to z become A to Z, in place.
void StringToUpper(char* text);
