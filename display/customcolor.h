// Reading and storing one of the sixteen custom colours of the colour picker.
#pragma once
#include <cstdint>

// Stores entry index (0..15) as the bytes R, G, B, 0; entry 15 is also the operations'
// current colour (OpColorRed, OpColorGreen, OpColorBlue). 0, or 1 for an index out of range.
int CustomColorSet(int32_t index, int32_t red, int32_t green, int32_t blue);
// The low three bytes of entry index. 0, or 1 for an index out of range (outputs untouched).
int CustomColorGet(int32_t index, int32_t* red, int32_t* green, int32_t* blue);
