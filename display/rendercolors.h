// Rendering an image to N colours for the file writers: 24-bit rows, or one palette index per
// pixel at 256 colours, 256 greys, 16 colours, 16 greys or black and white, with the palette in
// three planes and error-diffusion or ordered dithering at an adjustable strength.
#pragma once
#include <cstdint>

struct ImageRecord;
struct PaletteRecord;

// The depth codes a render takes: the first six display depths.
enum { RENDER_CODE_COUNT = 6 };

// Where the palette comes from; the first four are the values of the ChooseColors setting.
enum RenderPaletteChoice {
    RENDER_PAL_DEFAULT = 0,   // "Use default color palette"
    RENDER_PAL_GREY = 1,      // "Use gray scale palette"
    RENDER_PAL_CHOOSE = 2,    // "Choose palette colors"
    RENDER_PAL_EXISTING = 3,  // "Use existing render palette"
    RENDER_PAL_CALLER = 4     // the palette the caller passes in its planes
};

// Thresholds of the ordered dither.
extern const uint8_t RedDitherTable[21];      // 3 rows of 7
extern const uint8_t GreenDitherTable[18];    // 6 rows of 3
extern const uint8_t BlueDitherTable[48];     // 8 rows of 6
extern const uint8_t OrderedStepTable[16];    // 4 x 4

// Converts the image at the depth code (0 24-bit rows, 1 256 colours, 2 256 greys, 3 16 colours,
// 4 16 greys, 5 black and white) with the palette choice; the planes (256 bytes each at least)
// receive the palette, and carry it in for RENDER_PAL_CALLER. ditherPercent 0..100. With
// storePalette the palette also becomes the current render palette. Returns a MemAlloc block
// "rtt" that the caller frees: for code 0 rows of blue, green, red padded to 4 bytes, else
// one index per pixel with row y at y * width; null on failure.
uint8_t* RenderImageColors(ImageRecord* image, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t depthCode,
                           int32_t choice, int32_t ordered, int32_t storePalette, int32_t ditherPercent);
// RenderImageColors for a writer that stores a palette with each picture: at 256 colours, 16
// colours or black and white with the default palette or chosen colours, a picture whose
// colours fit the palette's entries keeps exactly its own colours, in the order met, in the
// entries marked to be picked (the others keep what the choice gives them, black and white at
// two entries, and a kept entry of a picture's colour serves it). In a picture with alpha the
// clear pixels take no entry of their own where the visible colours leave none: they take the
// nearest. A picture of more colours goes through RenderImageColors.
uint8_t* RenderImageOwnColors(ImageRecord* image, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t depthCode,
                              int32_t choice, int32_t ordered, int32_t storePalette, int32_t ditherPercent);
// One palette for several pictures (null ones left out): where the colours of all of them fit
// the palette's entries (Count, 0 taken as 256), they become its entries in the order met,
// every visible colour before the clear pixels' ones, past the entries marked to be kept or
// skipped. 0 when they fit; 1 when they do not or a picture cannot be locked (the palette is
// then as it was).
int CollectOwnColors(ImageRecord* const* images, int32_t count, PaletteRecord* palette);
