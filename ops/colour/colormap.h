// What the channel lookup tables read of the Histogram operation and the colour map window:
// the three channel curves, the grey profile that stands for them while "Independent R,G,B"
// is off, and that switch.
#pragma once
#include <cstdint>

// "rmap", "gmap", "bmap": 256 entries each, the output for each input; null until start-up.
extern int16_t* ColorMapCurves[3];
// "histprof": 201 points, entry k for input v = k * 255 / 200; null until first needed.
extern uint16_t* HistogramProfile;

// Allocates the three curves as the identity (start-up). 0, or 1 when a block cannot be had.
int ColorMapCurvesAlloc(void);
void ColorMapCurvesFree(void);
// Repaints the colour map window when it is open.
void ColorMapRedraw(void);

// Makes the grey profile from the curves when it does not exist yet. 1 when the profile
// exists, 0 when it cannot be allocated (message 22).
int HistogramProfileBuild(void);
// Frees the profile (shut-down).
void HistogramProfileFree(void);
