// Counting an image's distinct colours: the image information dialog and the image manager's
// properties both show the count.
#pragma once
#include <cstdint>

struct ImageRecord;

// The number of distinct 24-bit colours (alpha ignored); 0 for no image, or when the work
// block or the lock cannot be had.
uint32_t CountImageColors(ImageRecord* image);
