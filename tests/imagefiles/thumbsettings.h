// The thumbnails' settings at the start values a fresh settings file gives them, for the test
// programs below the shell (the settings key table is the shell's).
#pragma once
#include <cstring>

#include "services/settings.h"

inline void ThumbSettingsStartValues(void)
{
    static const uint8_t backDrop[4] = {0, 0, 0, 255};
    ShowThumbs = 1;
    FastThumbs = 0;
    UseFThumbs = 1;
    ThumbProp = 1;
    ThumbOLan = 0;
    Thumbing = 0;
    AAThumbs = 0;
    ShThumbs = 15;
    ThumbQ = 75;
    ThumbX = ThumbY = 128;
    memcpy(ThumbBackDrop, backDrop, sizeof ThumbBackDrop);
}
