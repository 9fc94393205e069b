// Map pixels: a pixel word of a map image holds an x value in bytes 0-1 and a y value in
// bytes 2-3, each big-endian (c + 2048) * 16, that is c in 12.4 fixed point biased by 2048.
// Warp layers keep the displacement from a destination pixel to the position it samples.
#pragma once
#include <cstdint>

// The stored value: integer part plus sixteenths, less 2048.
float DecodeMapX(const uint8_t* pixel);
float DecodeMapY(const uint8_t* pixel);
// Stores (c + 2048) * 16 rounded down: a coordinate between sixteenths goes to the one below.
// Coordinates beyond -2048 .. 2047.9375 are held at those ends.
void EncodeMapX(uint8_t* pixel, float c);
void EncodeMapY(uint8_t* pixel, float c);
void EncodeMapPixel(uint8_t* pixel, float x, float y);
