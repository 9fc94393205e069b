// Stand-ins for the colour map curves and the Histogram's grey profile until the colour map
// window and the Histogram operation land: neither exists, so the colour-map tables cannot be
// built.
#include "ops/colour/colormap.h"

int16_t* ColorMapCurves[3];
uint16_t* HistogramProfile;
uint16_t HistogramIndependent = 1;

int HistogramProfileBuild(void)
{
    return 1;
}

void HistogramProfileFree(void) {}
