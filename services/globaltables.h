// The tables and palettes made once at start-up and kept until shut-down: the named
// default palettes of the generator and fill operations, the blend tables, the output
// palette, and the current area object. InitGlobalTables makes them, FreeGlobalTables frees them.
#pragma once
#include <cstdint>

struct AreaObject;
struct PaletteRecord;

// Named palettes: zero-filled MemAlloc blocks of one record each, count 256, with their
// default palette file name in Name; null until InitGlobalTables or when the block failed.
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

// The Remap operation's two palettes, in static storage: red, green, blue, and the same
// with the third entry magenta; count 3.
extern PaletteRecord RemapFromPalette;
extern PaletteRecord RemapToPalette;

// The area object of the current area tool, made at start-up; null when none could be made.
extern AreaObject* CurrentAreaObject;

// Makes everything above, the blend tables and the output palette, and builds the operation
// registry. A failed block leaves its pointer null and the rest is still made; the result is
// 0, or 1 when anything failed (the blend tables' users cannot run without them).
int InitGlobalTables(void);
// Shut-down: frees whatever InitGlobalTables made (the operation registry too) and nulls the
// pointers; safe to call twice.
int FreeGlobalTables(void);
// Forgets every pointer without freeing (tests, after the memory managers were reset).
void GlobalTablesReset(void);

// Entry i of the first Count entries (at most 1024) becomes grey trunc(i * 255 / (Count - 1));
// with fewer than 2 entries, entry 0 becomes black.
void FillGrayRamp(PaletteRecord* palette);
