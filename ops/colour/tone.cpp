// The tone tables of "Contrast and Brightness", "Levels" and "Windowing", and their
// application from the unadjusted copy. The builders work in double precision with
// truncation toward zero; every entry is held to 0..255.
#include "ops/colour/tone.h"

#include <cmath>
#include <cstdlib>

#include "core/image.h"
#include "ops/operationsettings.h"

// Turns the tone values into 256-entry lookup tables and runs pixels through them. The file-level
// values below are the builders' input, so they must be set before a table is built, and a table
// built before it is applied. ToneApplyRect checks and clips, then hands the loop to
// ToneApplyPixels, which reads the backup and writes the image, so repeated adjustments do not
// pile up. The pan and scroll helpers work from their arguments alone.
int32_t ToneBrightness = 100;
int32_t ToneContrast = 100;
int32_t LevelsDarks;
int32_t LevelsMidtones = 128;
int32_t LevelsLights = 255;
int32_t LevelsDarkLevel;
int32_t LevelsLightLevel = 255;
int32_t WindowLevel;
int32_t WindowWidth = 255;

void ContrastBrightnessDefaults(void)
{
    ToneBrightness = 100;
    ToneContrast = 100;
}

void LevelsDefaults(void)
{
    LevelsDarks = 0;
    LevelsMidtones = 128;
    LevelsLights = 255;
    LevelsDarkLevel = 0;
    LevelsLightLevel = 255;
}

void WindowingDefaults(void)
{
    WindowLevel = 0;
    WindowWidth = 255;
}

static uint8_t ClampEntry(double v)
{
    // Written as a negation so that a NaN also gives 0 instead of reaching the cast.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return (uint8_t)std::trunc(v);
}

void ContrastBrightnessTable(uint8_t table[256])
{
    // Brightness 100 gives offset 0, 150 gives trunc(127.5) = 127. Contrast scales around 128: at
    // 200, entry 100 becomes 72 before the offset.
    double offset = std::trunc((ToneBrightness / 100.0 - 1.0) * 255.0);
    for (int v = 0; v < 256; v++)
        table[v] = ClampEntry(offset + std::trunc((v - 128) * (ToneContrast / 100.0) + 128.0));
}

// A Dark Level above the Light Level keeps the output range upward from the Dark Level;
// results past 255 are held at 255 instead of wrapping to their low byte.
void LevelsTable(uint8_t table[256])
{
    // With Darks above Lights both differences are negative, so x is 0 below Darks and 1 from
    // there on: a hard step.
    double in = LevelsLights - LevelsDarks;
    if (in == 0) in = 1;
    double out = std::abs(LevelsLightLevel - LevelsDarkLevel);
    if (out == 0) out = 1;
    double m = LevelsMidtones / 255.0;
    // Keeps both divisors below, m and 1 - m, away from zero.
    if (m == 0.0) m = 0.000001;
    if (m == 1.0) m = 0.999;
    for (int v = 0; v < 256; v++) {
        double c = v < LevelsDarks ? LevelsDarks : v > LevelsLights ? LevelsLights : v;
        double x = (c - LevelsDarks) / in;
        // Two straight pieces meet at 0.5 where x equals m: with the defaults, entry 128 gives
        // 127.5, stored as 127.
        double y = x < m ? x / m * 0.5 : (x - m) / (1.0 - m) * 0.5 + 0.5;
        table[v] = ClampEntry(std::trunc(LevelsDarkLevel + out * y));
    }
}

void WindowingTable(uint8_t table[256])
{
    // Dividing by WindowWidth + 1 allows a width of 0; with level 50 and width 99, entry 100 gives
    // 127.
    for (int v = 0; v < 256; v++) {
        if (v < WindowLevel)
            table[v] = 0;
        else if (v <= WindowLevel + WindowWidth)
            table[v] = ClampEntry(std::trunc((double)(v - WindowLevel) / (WindowWidth + 1) * 255.0));
        else
            table[v] = WindowCWhite ? 0 : 255;
    }
}

// Does no checking: the caller must pass a rectangle already inside both buffers.
void ToneApplyPixels(uint8_t* target, const uint8_t* source, int32_t width, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1, const uint8_t table[256])
{
    for (int32_t y = y0; y < y1; y++) {
        size_t row = (size_t)y * (size_t)width;
        uint8_t* t = target + (row + (size_t)x0) * 4;
        const uint8_t* s = source + (row + (size_t)x0) * 4;
        for (int32_t x = x0; x < x1; x++, t += 4, s += 4) {
            t[0] = table[s[0]];
            t[1] = table[s[1]];
            t[2] = table[s[2]];
        }
    }
}

int ToneApplyRect(ImageRecord* image, const ImageRecord* backup, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  const uint8_t table[256])
{
    if (!image || !backup || !image->Pixels || !backup->Pixels || image->Width != backup->Width ||
        image->Height != backup->Height)
        return 1;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > image->Width) x1 = image->Width;
    if (y1 > image->Height) y1 = image->Height;
    // Nothing left after clipping counts as success, not as a mismatch.
    if (x0 >= x1 || y0 >= y1) return 0;
    ToneApplyPixels(image->Pixels, backup->Pixels, image->Width, x0, y0, x1, y1, table);
    return 0;
}

int32_t TonePanClamp(int32_t pan, int32_t delta, int32_t imageSize, int32_t previewSize)
{
    // 64-bit sums cannot wrap; a preview larger than the image pins the pan to 0.
    int64_t limit = (int64_t)imageSize - previewSize;
    if (limit < 0) limit = 0;
    int64_t p = (int64_t)pan + delta;
    if (p < 0) p = 0;
    if (p > limit) p = limit;
    return (int32_t)p;
}

int ToneScrollValue(int32_t* value, int32_t code, int32_t thumb, int32_t minimum, int32_t maximum, int32_t page)
{
    int64_t v = *value;
    switch (code) {
    case 0: v -= 1; break;
    case 1: v += 1; break;
    case 2: v -= page; break;
    case 3: v += page; break;
    case 4:
    case 5: v = thumb; break;
    // An unknown code leaves the value unwritten.
    default: return 0;
    }
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    *value = (int32_t)v;
    return 1;
}
