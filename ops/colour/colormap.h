// What the channel lookup tables read of the Histogram operation and the colour map window:
// the three channel curves, the grey profile that stands for them while "Independent R,G,B"
// is off, and that switch.
#pragma once
#include <cstdint>

// "rmap", "gmap", "bmap": 256 entries each, the output for each input; null until start-up.
extern int16_t* ColorMapCurves[3];
// "histprof": 201 points, entry k for input v = k * 255 / 200; null until first needed.
extern uint16_t* HistogramProfile;
extern uint16_t HistogramIndependent;   // "Independent R,G,B": the curves are used as they are

// Makes the grey profile when it does not exist yet. 0, or 1 when it cannot be made.
int HistogramProfileBuild(void);
// Frees the profile (shut-down).
void HistogramProfileFree(void);
