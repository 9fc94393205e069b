// The state of the floors above the services that this test program links, back to start-up.
#include "tests/testutil.h"

#include "tests/floorsettings.h"

void QvFloorReset(void)
{
    DisplayFloorSettingsReset();
}
