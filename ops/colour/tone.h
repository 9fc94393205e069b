// The tone dialogs' portable half: the values of "Contrast and Brightness", "Levels" and
// "Windowing", their 256-entry table builders, and the application of a table from the
// unadjusted copy to a rectangle of the image. The dialogs are ops/colour/win/tonedialogs.cpp.
#pragma once
#include <cstdint>

struct ImageRecord;

// Dialog values, set to their defaults every time a dialog opens; never saved.
extern int32_t ToneBrightness;     // 0..200, 100
extern int32_t ToneContrast;       // 0..200, 100
extern int32_t LevelsDarks;        // 0..255, 0
extern int32_t LevelsMidtones;     // 0..255, 128
extern int32_t LevelsLights;       // 0..255, 255
extern int32_t LevelsDarkLevel;    // 0..255, 0
extern int32_t LevelsLightLevel;   // 0..255, 255
extern int32_t WindowLevel;        // 0..255, 0
extern int32_t WindowWidth;        // 0..255, 255

typedef void (*ToneTableFn)(uint8_t table[256]);

void ContrastBrightnessDefaults(void);
void LevelsDefaults(void);
void WindowingDefaults(void);
// The builders read the values above (Windowing also the "WindowCWhite" setting).
void ContrastBrightnessTable(uint8_t table[256]);
void LevelsTable(uint8_t table[256]);
void WindowingTable(uint8_t table[256]);

// R, G and B of image pixels x0 <= x < x1, y0 <= y < y1 become table[] of the backup's pixel
// at the same place; alpha is untouched. Both images locked and of the same size; the
// rectangle is clipped to them. 0, or 1 when the images do not match.
int ToneApplyRect(ImageRecord* image, const ImageRecord* backup, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  const uint8_t table[256]);
// The same on plain pixel rows (4 bytes a pixel, rows of `width` pixels).
void ToneApplyPixels(uint8_t* target, const uint8_t* source, int32_t width, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1, const uint8_t table[256]);
// The pan of a preview: pan + delta held to 0 .. max(image size - preview size, 0).
int32_t TonePanClamp(int32_t pan, int32_t delta, int32_t imageSize, int32_t previewSize);
// A scroll code on a value: 0 line left -1, 1 line right +1, 2 page left -page, 3 page right
// +page, 4 thumb position and 5 thumb track take the thumb; clamped. 1 when the code sets it.
int ToneScrollValue(int32_t* value, int32_t code, int32_t thumb, int32_t minimum, int32_t maximum, int32_t page);
