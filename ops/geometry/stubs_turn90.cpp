// Stand-in for the Turn 90 worker until the geometry operations land: nothing is turned.
#include "imagefiles/neighbours.h"

int32_t Turn90Mode;

int Turn90Op(uint8_t*, uint8_t*)
{
    return 1;
}
