// The display depth conversions: window rows of an image, fetched through the render's column
// and row maps (outside colour, pixel grid, alpha view, alpha backdrop), turned into the rows
// of a display bitmap at each of the nine depths, with the shared error-diffusion rows and the
// static colour tables that the reduced renders use as well.
#pragma once
#include <cstdint>

enum {
    DISPLAY_DEPTH_COUNT = 9,
    DITHER_ROW_INITIAL = 1024,
    GRID_THRESHOLD = 5,          // grid once an image column spans more window columns
    DEFAULT_PALETTE_USED = 246,  // entries of the default palette a 256-colour render uses
    PALETTE16_LOOKUP_SIZE = 512
};

// The display depths, in the order of the Display menu items 302..310.
enum DisplayDepth {
    DEPTH_RGB24 = 0,
    DEPTH_COLOR256,
    DEPTH_GRAY256,
    DEPTH_COLOR16,
    DEPTH_GRAY16,
    DEPTH_TWO_LEVEL,
    DEPTH_RGB16,
    DEPTH_GRAY64,
    DEPTH_RGB32
};

// Error terms of the previous converted row, one per window column; shared by the display,
// printer and film-strip renders, grown but never shrunk.
struct DitherRowSet {
    int16_t* Red;     // "rdith"
    int16_t* Green;   // "gdith"
    int16_t* Blue;    // "bdith"
};
extern DitherRowSet DitherRows;
extern int32_t DitherRowCapacity;

// Grey of a pixel: LumRed[R] + LumGreen[G] + LumBlue[B], at most 255.
extern const uint8_t (&LumRed)[256];
extern const uint8_t (&LumGreen)[256];
extern const uint8_t (&LumBlue)[256];
// Summed, the default palette's colour-cube entry nearest to a colour.
extern const int16_t (&CubeIndexRed)[256];
extern const int16_t (&CubeIndexGreen)[256];
extern const int16_t (&CubeIndexBlue)[256];
// The fixed 16-colour palette and its lookup by (r >> 5) * 64 + (g >> 5) * 8 + (b >> 5).
extern const uint8_t Palette16[16][3];
extern const int16_t Palette16Lookup[PALETTE16_LOOKUP_SIZE];

// Default palette entry of a colour: near-greys (same top three bits in every component) go
// straight to the grey ramp at 224, the rest to the nearest cell of the colour cube. Both are
// computed and one chosen, so the per-pixel loops take no unpredictable branch.
inline int32_t DefaultPaletteIndex(int32_t r, int32_t g, int32_t b)
{
    int32_t k = (r + g + b) * 21 / 767;
    int32_t grey = k >= 3 ? 224 + k : 0;
    int32_t cube = CubeIndexRed[r] + CubeIndexGreen[g] + CubeIndexBlue[b];
    return (((r ^ g) | (g ^ b)) & 224) == 0 ? grey : cube;
}

// Makes the three dither rows hold at least width entries (regrowing loses their contents).
// 0, or 1 when any row is missing.
int DitherRowsEnsure(int32_t width);
// Shut-down: frees the three rows.
void FreeDitherRowBuffers(void);
// Forgets the rows without freeing and puts the capacity back (tests).
void DitherRowsReset(void);

// Asked before each row of a 256-colour conversion: 1 stops it (the view was resized
// meanwhile). Null never stops. ViewRender points it at its window's restart test.
extern int (*DepthRestartTest)(void);

// Every converter: bitmap rows first..last (counted from the bottom) of a width x height
// window; rowMap is indexed by window row = height - 1 - bitmap row, both maps give image
// columns and rows or -1 outside the image. RGB depths write pixel rows at output; the palette
// depths write their colour table (blue, green, red, 0 per entry) at output and the rows right
// after it. Bitmap row r lands (r - first) rows after the start of the rows. Returns 0; 1 when
// dither rows are missing or (256 colours) the render was asked to restart.
typedef int (*DepthConverter)(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height,
                              const int32_t* columnMap, const int32_t* rowMap, const uint32_t* rowOffsets,
                              const uint8_t* pixels, uint8_t* output, int16_t alphaView, int16_t alphaBackdrop);

int ConvertRowsRgb24(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop);
int ConvertRows256Color(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                        const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                        int16_t alphaView, int16_t alphaBackdrop);
int ConvertRows256Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                       const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                       int16_t alphaView, int16_t alphaBackdrop);
int ConvertRows16Color(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                       const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                       int16_t alphaView, int16_t alphaBackdrop);
int ConvertRows16Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                      const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                      int16_t alphaView, int16_t alphaBackdrop);
// The error row is not cleared here: a printer carries it from band to band.
int ConvertRowsTwoLevel(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                        const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                        int16_t alphaView, int16_t alphaBackdrop);
int ConvertRowsRgb16(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop);
int ConvertRows64Gray(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                      const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                      int16_t alphaView, int16_t alphaBackdrop);
int ConvertRowsRgb32(int32_t firstRow, int32_t lastRow, int32_t width, int32_t height, const int32_t* columnMap,
                     const int32_t* rowMap, const uint32_t* rowOffsets, const uint8_t* pixels, uint8_t* output,
                     int16_t alphaView, int16_t alphaBackdrop);

// The converter of each DisplayDepth, in its order.
extern const DepthConverter DepthConverters[];   // DISPLAY_DEPTH_COUNT rows
