// Selecting by colour instead of by shape: the colour key (ranges, a hue distance, the key
// space, steepness, grey or alpha) as a whole mask or as a restriction of every other shape,
// and the discriminator that removes colour ranges from the mask at masking time.
#pragma once
#include <cstdint>

#include "opframework/opstate.h"

struct ImageRecord;

// KeyMode (areas/areasettings.h, "KeyColor"): what a pixel is tested on.
enum KeyModeCode {
    KEY_RGB = 0,
    KEY_HUE = 1,
    KEY_SPACE = 2,
    KEY_STEEPNESS = 3,
    KEY_HEIGHT = 4,
    KEY_ALPHA = 5,
    KEY_MODES
};

// The limits of the last three modes, 0..255 (the pending "Sample Now", KeySampleRequest, is
// the execution driver's: opframework/opstate.h).
extern int32_t KeySteepMin, KeySteepMax;
extern int32_t KeyHeightMin, KeyHeightMax;
extern int32_t KeyAlphaMin, KeyAlphaMax;

// The start-up values (tests).
void ColorKeyReset(void);
// A run asked to sample: the key's colour space (KeyMode 2), else the selection's colours.
// 0, or 1 when nothing was sampled.
int SampleColoursForRun(void);

// Takes the key colour's hue, saturation and lightness once before a pass of tests.
void BeginKeyTest(void);
// 0 when the pixel (R, G, B, A bytes of a locked image whose rows are width pixels apart)
// is in the key, 1 outside. x, y place it for the steepness test.
int PixelOutsideKey(const uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height);
// The largest grey step to the eight neighbours; 255 on the image's border.
int32_t PixelSteepness(const uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height);

// The key mode's mask: 255 on keyed pixels, 0 elsewhere, with the box of the keyed pixels.
// 0, or 1 on failure or stop.
int BuildColorKeyMask(ImageRecord* image);
// The Color Key option: selected pixels outside the key leave the mask, those inside become
// fully selected. 0, or 1.
int ApplyColorKeyToMask(ImageRecord* image);
// Selected pixels of the selection box whose colour lies within every discriminator range
// leave the mask. 0, or 1 when the image or mask cannot be locked.
int ApplyColorDiscriminator(ImageRecord* image);
