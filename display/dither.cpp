// The output colour reduction's dither strength, kept for the whole run but never saved.
#include "display/dither.h"

int32_t DitherAmount = 100;

void DitherAmountReset(void)
{
    DitherAmount = 100;
}
