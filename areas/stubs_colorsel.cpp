// Stand-in for selecting by glyphs until the Font mode lands: no font mask is built (it
// reports failure).
#include "areas/areaneighbours.h"

int BuildFontMask(ImageRecord*, int32_t, int32_t, const char*) { return 1; }
