// The floors up to the operations back to start-up, for the test programs that link them: the
// floors up to the execution driver, and the operations' profiles.
#pragma once
#include "ops/generators/lightprofiles.h"
#include "tests/execution/floorstate.h"

inline void OpsFloorsReset(void)
{
    LightingProfilesReset();
    ExecutionFloorsReset();
}
