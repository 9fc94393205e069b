// Stand-in for the custom-colour accessors until the colour picker's code lands; the
// settings file stores and reads the sixteen colours through them.
#include "display/customcolor.h"

#include "display/palette.h"
#include "shell/settings.h"

int CustomColorSet(int32_t index, int32_t red, int32_t green, int32_t blue)
{
    if (index < 0 || index >= CUSTOM_COLOR_COUNT) return 1;
    CustomColorTable[index][0] = (uint8_t)red;
    CustomColorTable[index][1] = (uint8_t)green;
    CustomColorTable[index][2] = (uint8_t)blue;
    CustomColorTable[index][3] = 0;
    if (index == CUSTOM_COLOR_COUNT - 1) {
        OpColorRed = red;
        OpColorGreen = green;
        OpColorBlue = blue;
    }
    return 0;
}

int CustomColorGet(int32_t index, int32_t* red, int32_t* green, int32_t* blue)
{
    if (index < 0 || index >= CUSTOM_COLOR_COUNT) return 1;
    *red = CustomColorTable[index][0];
    *green = CustomColorTable[index][1];
    *blue = CustomColorTable[index][2];
    return 0;
}
