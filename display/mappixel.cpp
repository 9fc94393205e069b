// The map pixel codec: a map image's pixel holds x in bytes 0-1 and y in bytes 2-3, each the
// coordinate plus 2048 in 12.4 fixed point, high byte first. Coordinates are rounded down to
// the sixteenth below; values beyond the representable range are held at its ends.
#include "display/mappixel.h"

// The largest coordinate a map pixel can hold: 4095 + 15/16 - 2048.
static const double MapMaximum = 2047.9375;

static float DecodeHalf(const uint8_t* p)
{
    int32_t n = (p[0] << 4) | (p[1] >> 4);
    return (float)n + (float)(p[1] & 15) / 16.0f - 2048.0f;
}

static void EncodeHalf(uint8_t* p, float c)
{
    // A coordinate past either end would wrap to the other side; hold it at the end instead.
    double v;
    if (!(c > -2048.0f)) v = 0.0;   // NaN lands here too
    else if (c > MapMaximum) v = MapMaximum + 2048.0;
    else v = (double)c + 2048.0;
    int32_t n = (int32_t)v;
    // Single-precision rounding can carry a value just below an integer up to it.
    float f = (float)v - (float)n;
    if (f > 0.9376f) f = 0.9376f;
    int32_t q = (int32_t)(f * 16.0f);
    p[0] = (uint8_t)(n >> 4);
    p[1] = (uint8_t)(((n & 15) << 4) | q);
}

float DecodeMapX(const uint8_t* pixel)
{
    return DecodeHalf(pixel);
}

float DecodeMapY(const uint8_t* pixel)
{
    return DecodeHalf(pixel + 2);
}

void EncodeMapX(uint8_t* pixel, float c)
{
    EncodeHalf(pixel, c);
}

void EncodeMapY(uint8_t* pixel, float c)
{
    EncodeHalf(pixel + 2, c);
}

void EncodeMapPixel(uint8_t* pixel, float x, float y)
{
    EncodeHalf(pixel, x);
    EncodeHalf(pixel + 2, y);
}
