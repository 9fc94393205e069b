// The hue-keeping range scale of summed colours.
#include "ops/generators/rgbrange.h"

void ScaleRgbIntoRange(int32_t* r, int32_t* g, int32_t* b)
{
    int32_t top = *r > *g ? *r : *g;
    if (*b > top) top = *b;
    if (top <= 255) return;
    *r = (int32_t)((int64_t)*r * 255 / top);
    *g = (int32_t)((int64_t)*g * 255 / top);
    *b = (int32_t)((int64_t)*b * 255 / top);
}
