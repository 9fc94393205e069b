// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include "animation/animreset.h"
#include "display/colorusage.h"
#include "tests/floorsettings.h"

void QvFloorReset(void)
{
    AnimationFloorSettingsReset();
    AnimationReset();
    ColorUsageCube = nullptr;   // its block went with the core's reset; the film's palette makes it again
}
