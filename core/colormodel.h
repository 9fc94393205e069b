// Integer conversions between 8-bit RGB and the colour models the program shows and edits:
// HSL, HSB, CMYK, CMY and (one way) YIQ. Percentages are 0..100, hues degrees 0..360, and
// every division truncates toward zero, so the palette library gets the same results.
#pragma once
#include <cstdint>

// In-out record of the HSL and HSB conversions. Lightness holds the brightness for HSB.
struct HueColor {
    int16_t Red, Green, Blue;        // 0..255
    int16_t Hue;                     // degrees
    int16_t Saturation;              // percent
    int16_t Lightness;               // percent: lightness (HSL) or brightness (HSB)
};

// In-out record of the CMYK, CMY and YIQ conversions. The model's values are percent; YIQ
// keeps Y, I, Q in Cyan, Magenta, Yellow, with I and Q centred on 50.
struct ColorComponents {
    int32_t Red, Green, Blue;        // 0..255
    int32_t Cyan, Magenta, Yellow, Black;
};

void RgbToHsl(HueColor* c);
// Hues below 0 or above 419 leave red, green and blue as they were; results are not clamped.
void HslToRgb(HueColor* c);
void RgbToHsb(HueColor* c);
void HsbToRgb(HueColor* c);
void RgbToCmyk(ColorComponents* c);
void CmykToRgb(ColorComponents* c);
void RgbToCmy(ColorComponents* c);
void CmyToRgb(ColorComponents* c);
void YiqToRgb(ColorComponents* c);
// p * 255 / 100, kept inside the 32-bit range.
// Part of the colour models' interface, kept for its callers; the program itself does not call it.
int32_t PercentToByte(int32_t p);
