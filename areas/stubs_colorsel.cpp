// Stand-ins for selecting by colour, glyphs and stored outlines until they land: no wand,
// key, discriminator or font mask is built (each reports failure), the key space is never
// grown and no I-shape point is kept.
#include "areas/areaneighbours.h"

char CurrentShapeName[40] = "Triangle";
int32_t WandSeed[2];

int BuildWandMask(ImageRecord*) { return 1; }
int BuildColorKeyMask(ImageRecord*) { return 1; }
int ApplyColorKeyToMask(ImageRecord*) { return 1; }
int ApplyColorDiscriminator(ImageRecord*) { return 1; }
int FuzzifyKeySpace(void) { return 1; }
int ResetKeySpaceFuzz(void) { return 1; }
int BuildFontMask(ImageRecord*, int32_t, int32_t, const char*) { return 1; }
void AddShapePoint(int32_t, int32_t, int32_t) {}
