// The state of the floors above the services that this test program links, back to start-up,
// their settings at a fresh file's values.
#include "tests/testutil.h"

#include "tests/execution/floorstate.h"
#include "tests/floorsettings.h"

void QvFloorReset(void)
{
    AnimationFloorSettingsReset();
    ExecutionFloorsReset();
}
