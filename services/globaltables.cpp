// Storage of the named palettes. They stay null until start-up makes them; the making,
// the freeing and the rows that say how are start-up's (ops/starttables.cpp).
#include "services/globaltables.h"

PaletteRecord* BangPalette;
PaletteRecord* LandPalette;
PaletteRecord* ChannelMapPalette;
PaletteRecord* CliffingPalette;
PaletteRecord* StrokePalette;
PaletteRecord* ElevationPalette;
PaletteRecord* OutlineFillPalette;
PaletteRecord* ConcentricFillPalette;
PaletteRecord* RadiatingFillPalette;
PaletteRecord* HeightfieldCustomPalette;
PaletteRecord* LinearFillPalette;
PaletteRecord* JuliaPalette;
PaletteRecord* MandelbrotPalette;
PaletteRecord* HtmlGradientPalette;
PaletteRecord* ParticlePalette;
PaletteRecord* HeightfieldCloudPalette;
