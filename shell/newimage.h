// The New Image dialog's memory of the last image it made, offered again as "LN&I", the
// sizes it shows, and the settings of the New Heightfield dialog.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/displaysettings.h"
#include "display/palette.h"

enum { NEW_IMAGE_NAME_MAX = 19 };

// out: size bytes. "LN&I:  [%d x %d]  [%s]  [%c]": the last size, its colour as upper-case
// hexadecimal and 'T' for a transparent one, else '-'.
void LastNewImageMenuText(char* out, size_t size);
// Makes an image like the last one, named "LNI_%d" with the next counter value. 0 when made.
int NewImageLikeLast(void);
// out: size bytes each. The inches and millimetres of the size at the resolutions ("%5.1lf x
// %5.1lf"; a resolution of 0 counts as 1).
void NewImageSizeTexts(int32_t width, int32_t height, int32_t xRes, int32_t yRes, char* inches, char* mm, size_t size);
// Sets the New Image settings from preset i (0..3): size, colour and transparent flag.
void NewImageFromPreset(int32_t i);

// ---- New Heightfield (its settings are the generator's, scene3d/terrain.h) ----
// The typed numbers, brought into their ranges: exponent 4..11, turbulence at least 1.
void HeightfieldTakeNumbers(int32_t sizeExponent, int32_t seed, int32_t depth, int32_t low, int32_t high,
                            int32_t turbulence);

void NewImageDialogReset(void);
