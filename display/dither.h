// The dither strength of the output colour reduction: the "Dither Amount" scroll bar sets it
// and the writers of reduced colours hand it to RenderImageColors. Not stored in settings.
#pragma once
#include <cstdint>

extern int32_t DitherAmount;   // percent 0..100, 100 at start-up

// Back to the start-up value (tests).
void DitherAmountReset(void);
