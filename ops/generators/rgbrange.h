// Bringing a colour whose channels were summed past 255 back into range without changing its
// hue: the additive colour modes of the stroke and of the painting tools share it.
#pragma once
#include <cstdint>

// When the largest of r, g, b exceeds 255, each becomes value x 255 / largest (integer).
void ScaleRgbIntoRange(int32_t* r, int32_t* g, int32_t* b);
