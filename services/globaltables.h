// The named palettes that start-up makes once and keeps until shut-down: the default
// palettes of the generator and fill operations, read by every floor that draws with them.
// Start-up makes and frees them (ops/starttables.h); they are held here.
#pragma once

struct PaletteRecord;

// Named palettes: zero-filled MemAlloc blocks of one record each, count 256, with their
// default palette file name in Name; null until start-up made them or when the block failed.
extern PaletteRecord* BangPalette;               // "t8pal", grey, "BANG256.pal"
extern PaletteRecord* LandPalette;               // "lpal", grey, "GRAY256.pal": Flat Map, landscape
extern PaletteRecord* ChannelMapPalette;         // "cmappal", grey, "CMAP.pal"
extern PaletteRecord* CliffingPalette;           // "rpal", grey, "GRAY256.pal": Flat Map's second
extern PaletteRecord* StrokePalette;             // "paintpal", grey, "Paint.pal"
extern PaletteRecord* ElevationPalette;          // "mpal", grey, "GRAY256.pal"
extern PaletteRecord* OutlineFillPalette;        // "outpal", grey, "Outline.pal"
extern PaletteRecord* ConcentricFillPalette;     // "cenpal", grey, "Concentric.pal"
extern PaletteRecord* RadiatingFillPalette;      // "radpal", grey, "Radiating.pal"
extern PaletteRecord* HeightfieldCustomPalette;  // "tpal", grey, "GRAY256.pal"
extern PaletteRecord* LinearFillPalette;         // "linpal", grey, "LinearFill.pal"
extern PaletteRecord* JuliaPalette;              // "jpal", grey, "Julia.pal"
extern PaletteRecord* MandelbrotPalette;         // "mapal", grey, "Mandelbrot.pal"
extern PaletteRecord* HtmlGradientPalette;       // "html_pal", default palette, no name
extern PaletteRecord* ParticlePalette;           // "particle_pal", default palette, no name
extern PaletteRecord* HeightfieldCloudPalette;   // "cpal", sky ramp, "CLOUD256.pal"
