// Map pixels: a pixel word of a map image holds an x value in bytes 0-1 and a y value in
// bytes 2-3, each big-endian (c + 2048) * 16, that is c in 12.4 fixed point biased by 2048.
// Warp layers keep the displacement from a destination pixel to the position it samples.
#pragma once
#include <cstdint>

// The stored value: integer part plus sixteenths, less 2048.
float DecodeMapX(const uint8_t* pixel);
float DecodeMapY(const uint8_t* pixel);
// Stores (integer part of c + 2048) * 16 + the sixteenths of its fraction, both truncated.
void EncodeMapX(uint8_t* pixel, float c);
void EncodeMapY(uint8_t* pixel, float c);
void EncodeMapPixel(uint8_t* pixel, float x, float y);
