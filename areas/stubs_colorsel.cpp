// Stand-ins for selecting by glyphs, stored outlines and the wand until they land: no wand or
// font mask is built (each reports failure) and no I-shape point is kept.
#include "areas/areaneighbours.h"

char CurrentShapeName[40] = "Triangle";
int32_t WandSeed[2];

int BuildWandMask(ImageRecord*) { return 1; }
int BuildFontMask(ImageRecord*, int32_t, int32_t, const char*) { return 1; }
void AddShapePoint(int32_t, int32_t, int32_t) {}
