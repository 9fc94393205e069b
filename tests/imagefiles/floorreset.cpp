// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include <cstring>

#include "services/settings.h"
#include "tests/imagefiles/thumbsettings.h"

// The settings the image-file tests read or change, at the start values a fresh settings file
// gives them (the settings key table is the shell's, which this program does not link).
static void SettingsStartValues(void)
{
    static const uint8_t alphaColor[4] = {0, 0, 255, 255}, alphaCheck[4] = {127, 127, 127, 255};
    Ordered = 0;
    ChooseColors = 0;
    LockAfterFirst = 0;
    AnimMillis = 70;
    CellSize[0] = 36;
    CellSize[1] = 32;
    TimeLineModel = {7, 1, 7, 4};
    FilmStore = {96, 72};
    NewImageWidth = 320, NewImageHeight = 200;
    NewImageXRes = NewImageYRes = 100;
    NewImageRed = 30, NewImageGreen = 30, NewImageBlue = 70;
    TransNewImage = 0;
    WithAlpha = 1;
    memcpy(AlphaColor, alphaColor, sizeof AlphaColor);
    memcpy(AlphaCheck, alphaCheck, sizeof AlphaCheck);
    SaveType = 0;
    SaveDepth = 2;
    SaveCompress = 1;
    JPEGQuality = 75;
    SeqType = 9;
    SeqDepth = 2;
    SeqCompress = 1;
    ImagePath[0] = ProjPath[0] = 0;
    SaveName[0] = SavePath[0] = SaveExtn[0] = 0;
    OutName[0] = OutPath[0] = OutExtn[0] = 0;
    ThumbSettingsStartValues();
}

void QvFloorReset(void)
{
    SettingsStartValues();
}
