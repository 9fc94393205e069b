// Stand-in for the operation panel's histogram until the operation framework lands: no
// histogram has been measured, so there are no tables and no markers.
#include "display/colorutil.h"

int32_t* HistogramRed;
int32_t* HistogramGreen;
int32_t* HistogramBlue;
uint16_t HistogramCurves;
int32_t HistogramLow;
int32_t HistogramHigh = 255;
