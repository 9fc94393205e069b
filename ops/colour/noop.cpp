// The shared empty callback: the setup, worker or finish of operations that need none.
#include "ops/colour/colourops.h"

int NoOpCallback(ImageRecord*, int32_t)
{
    return 0;
}

int NoOpCallback(uint8_t*, uint8_t*)
{
    return 0;
}
