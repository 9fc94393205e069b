// The New Image dialog's portable side: the last image made, its menu text and "LN&I", the
// size texts, the presets, and the numbers of the New Heightfield dialog.
#include "shell/newimage.h"

#include <cstdio>
#include <cstring>

#include "core/numeric.h"
#include "display/displaysettings.h"
#include "display/newimage.h"
#include "scene3d/terrain.h"
#include "services/shellstate.h"
#include "shell/shellsettings.h"

// Moves values between the New Image settings, the record of the last image made and the texts
// shown for it. NewImageLikeLast and NewImageFromPreset both overwrite the shared New Image
// settings, and the first then creates the image from them. The heightfield numbers go to a
// separate settings record.
void NewImageDialogReset(void)
{
    memset(&LastNewImageMade, 0, sizeof LastNewImageMade);
    HeightfieldSettingsReset();
}

void LastNewImageMenuText(char* out, size_t size)
{
    const LastNewImageSettings& last = LastNewImageMade;
    char color[16];
    // The masks hold each part to two digits, so the text is six characters long and fits. Red
    // 255, green 128, blue 0 gives FF8000.
    snprintf(color, sizeof color, "%02X%02X%02X", (unsigned)(last.Red & 0xFF), (unsigned)(last.Green & 0xFF),
             (unsigned)(last.Blue & 0xFF));
    snprintf(out, size, "LN&I:  [%d x %d]  [%s]  [%c]", (int)last.Width, (int)last.Height, color,
             last.Transparent ? 'T' : '-');
}

int NewImageLikeLast(void)
{
    const LastNewImageSettings& last = LastNewImageMade;
    NewImageWidth = last.Width;
    NewImageHeight = last.Height;
    NewImageXRes = last.XRes;
    NewImageYRes = last.YRes;
    // The counter moves before the name is built and is not put back when CreateNewImage fails, so
    // a number can be skipped.
    NewImageNumber++;
    snprintf(NewImageName, sizeof NewImageName, "LNI_%d", (int)NewImageNumber);
    NewImageRed = last.Red;
    NewImageGreen = last.Green;
    NewImageBlue = last.Blue;
    TransNewImage = last.Transparent;
    return CreateNewImage();
}

void NewImageSizeTexts(int32_t width, int32_t height, int32_t xRes, int32_t yRes, char* inches, char* mm, size_t size)
{
    // The millimetres come from the unrounded inches: 300 pixels at 72 show 4.2 inches and 105.8
    // mm, not the 106.7 that 4.2 would give.
    double ix = (double)width / NonZeroDivisor(xRes), iy = (double)height / NonZeroDivisor(yRes);
    snprintf(inches, size, "%5.1lf x %5.1lf", ix, iy);
    snprintf(mm, size, "%5.1lf x %5.1lf", ix * 25.40005, iy * 25.40005);
}

void NewImageFromPreset(int32_t i)
{
    // An index outside the presets leaves the settings as they are. The resolutions and the name
    // are not part of a preset.
    if (i < 0 || i > 3) return;
    NewImageWidth = NewImagePresetSize[i][0];
    NewImageHeight = NewImagePresetSize[i][1];
    NewImageRed = NewImagePresetColor[i][0];
    NewImageGreen = NewImagePresetColor[i][1];
    NewImageBlue = NewImagePresetColor[i][2];
    TransNewImage = NewImagePresetColor[i][3] ? 1 : 0;
}

void HeightfieldTakeNumbers(int32_t sizeExponent, int32_t seed, int32_t depth, int32_t low, int32_t high,
                            int32_t turbulence)
{
    // Only the exponent and the turbulence are limited; the other numbers are stored as passed.
    HeightfieldSettings.SizeExponent = ClampInt(sizeExponent, HF_SIZE_MIN, HF_SIZE_MAX);
    HeightfieldSettings.Seed = seed;
    HeightfieldSettings.Depth = depth;
    HeightfieldSettings.LowThreshold = low;
    HeightfieldSettings.HighThreshold = high;
    HeightfieldSettings.Turbulence = turbulence < 1 ? 1 : turbulence;
}
