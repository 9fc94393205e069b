// The profile window on the Lighting group's profiles: the edit commands and the repaint
// after a preset changed a curve in place.
#include <windows.h>

#include "ops/generators/generatorops.h"
#include "ops/generators/lightprofiles.h"
#include "opframework/win/curvewnd.h"

int EditAnnularProfile(void)
{
    int rc = AnnularProfileInit();
    if (rc) return rc;
    return OpenProfileWindow(AnnularProfile, "Annular Radial Profile", 0, 255);
}

int EditAsterizeProfile(void)
{
    int rc = AsterizeProfileInit();
    if (rc) return rc;
    return OpenProfileWindow(AsterizeProfile, "Asterize Arm Profile", 0, 255);
}

int RepaintProfileWindowIfOpen(void)
{
    if (ProfileWindow) InvalidateRect(ProfileWindow, nullptr, TRUE);
    return 0;
}
