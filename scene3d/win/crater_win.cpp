// The Crater panel's two profile buttons: the profile curve window on the crater's depth by
// distance and on the ejecta's weight by direction.
#include <windows.h>

#include "scene3d/terrainops.h"
#include "opframework/win/curvewnd.h"

void EditCraterProfile(void)
{
    if (InitCraterProfiles() == 0) OpenProfileWindow(CraterProfile, "Crater Profile", 0, 255);
}

void EditEjectaProfile(void)
{
    if (InitCraterProfiles() == 0) OpenProfileWindow(EjectaProfile, "Ejecta Profile", 0, 255);
}
