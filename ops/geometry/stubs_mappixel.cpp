// Stand-in for the map-pixel coding until the geometry operations land; the coding is pure
// arithmetic, so it is the real thing. Values beyond the 12.4 range are held at its ends.
#include "ops/geometry/mappixel.h"

static float DecodeHalf(const uint8_t* p)
{
    int v = p[0] << 8 | p[1];
    return (float)((v >> 4) - 2048) + (float)(v & 15) / 16.0f;
}

static void EncodeHalf(uint8_t* p, float c)
{
    if (!(c > -2048.0f)) c = -2048.0f;      // NaN lands here too
    if (c > 2047.9375f) c = 2047.9375f;
    int whole = (int)c;
    int sixteenths = (int)((c - (float)whole) * 16.0f);
    int v = (whole + 2048) * 16 + sixteenths;
    v = v < 0 ? 0 : v > 65535 ? 65535 : v;
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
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
