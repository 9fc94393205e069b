// Stand-in for the colour map window until it lands: there is no window to repaint.
#include "ops/colour/colormap.h"

void ColorMapRedraw(void) {}
