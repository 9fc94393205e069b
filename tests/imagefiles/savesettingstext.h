// The save settings by the names the program knows them by, for a test that compares them
// before and after something that borrows them.
#pragma once
#include <string>

#include "imagefiles/filesettings.h"

inline std::string SaveSettingsText(void)
{
    return "SaveType " + std::to_string(SaveType) + ", SaveDepth " + std::to_string(SaveDepth) + ", SaveCompress " +
           std::to_string(SaveCompress) + ", JPEGQuality " + std::to_string(JPEGQuality) + ", JPEGChromaSS " +
           std::to_string(JPEGChromaSS);
}
