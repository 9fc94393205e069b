// Stand-ins for selecting by glyphs and stored outlines until they land: no font mask is
// built (it reports failure) and no I-shape point is kept.
#include "areas/areaneighbours.h"

char CurrentShapeName[40] = "Triangle";

int BuildFontMask(ImageRecord*, int32_t, int32_t, const char*) { return 1; }
void AddShapePoint(int32_t, int32_t, int32_t) {}
