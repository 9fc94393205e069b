// Bits per pixel of the display bitmap for each display depth code, shared by the view
// renderer, the printer render, the film strip and the reduced renders of the file writers.
#pragma once
#include <cstdint>

// 24, 8, 8, 4, 4, 1, 24, 8, 32 for the codes 0..8; 8 for any other code.
int32_t BitsPerPixelOfType(int32_t code);
