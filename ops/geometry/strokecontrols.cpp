// Which controls of the Stroke panel apply to the current modes: the panel disables and
// empties the others.
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"

int StrokeControlApplies(int32_t control, int layeredBrush)
{
    const int pour = layeredBrush && StrokeImageBarrel;
    const int randomFlip = (StrokeFlipMode & 0x0F) == 4 || (StrokeFlipMode & 0xF0) == 0x40;
    switch (control) {
    case 1049: return layeredBrush;                          // "Pour"
    case 1051: return pour;                                  // "Random"
    case 10106:                                              // barrel "Seed"
    case 1055:                                               // "Reseed"
    case 1056: return pour && StrokeBarrelRandom;            // "NoRep"
    case 1074:                                               // "Reverse"
    case 1052: return pour && !StrokeBarrelRandom;           // "Zero"
    case 1034:                                               // palette "Edit"
    case 1047: return StrokeColorMode == 2;                  // "Smooth"
    case 1067: return StrokeColorMode == 2 && !StrokePaletteSmooth;   // "Wrap"
    case 1069: return StrokeColorMode == 1;                  // "Hue Lock"
    case 1048: return StrokeAbsTransparency != 0;            // "Smoothing"
    case 10104:                                              // displacement "Seed"
    case 1054: return StrokeRoughness > 0;                   // "Reseed"
    case 10112:                                              // flip "Seed"
    case 1057: return randomFlip;                            // "Reseed"
    default: return 1;
    }
}
