// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include <cstring>

#include "services/settings.h"
#include "tests/imagefiles/thumbsettings.h"

// The image manager's and the thumbnails' settings at the start values a fresh settings file
// gives them (the settings key table is the shell's, which this program does not link).
static void SettingsStartValues(void)
{
    static const uint8_t back[4] = {0, 0, 128, 255}, selection[4] = {255, 255, 0, 255};
    static const uint8_t text[4] = {255, 128, 0, 255}, paper[4] = {128, 0, 128, 255};
    ThumbSettingsStartValues();
    DThumbX = DThumbY = 128;
    CtSize = 0;
    IMnameshow = 1;
    IMsortmode = 1;
    IMmovecheck = 1;
    IMfiltermode = 1;
    memcpy(IMcBack, back, sizeof IMcBack);
    memcpy(IMcSele, selection, sizeof IMcSele);
    memcpy(IMcText, text, sizeof IMcText);
    memcpy(IMcPapr, paper, sizeof IMcPapr);
    ImagePath[0] = 0;
}

void QvFloorReset(void)
{
    SettingsStartValues();
}
