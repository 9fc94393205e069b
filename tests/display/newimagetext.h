// The New Image settings by the names the program knows them by, for a test that compares
// them before and after something that borrows them.
#pragma once
#include <string>

#include "display/displaysettings.h"
#include "display/newimage.h"

inline std::string NewImageSettingsText(void)
{
    return "NewImage " + std::to_string(NewImageWidth) + " x " + std::to_string(NewImageHeight) + " at " +
           std::to_string(NewImageXRes) + "," + std::to_string(NewImageYRes) + " dpi on " + std::to_string(NewImageRed) +
           " " + std::to_string(NewImageGreen) + " " + std::to_string(NewImageBlue) + ", TransNewImage " +
           std::to_string(TransNewImage) + ", named \"" + NewImageName + "\"";
}
