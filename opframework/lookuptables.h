// Channel lookup tables: Contrast, Brightness, Gamma, Balance, Color Fill and the Histogram's
// colour map change R, G and B through four 256-entry tables that their setups fill; the
// per-pixel driver then maps every selected pixel through them and combines the result by the
// pixel transfer mode and the mask value.
#pragma once
#include <cstdint>

struct ImageRecord;

// "rhist", "ghist", "bhist", "ahist": entry i is the output for input i (low byte read).
// Allocated at start-up, null before.
extern int32_t* LookupRed;
extern int32_t* LookupGreen;
extern int32_t* LookupBlue;
extern int32_t* LookupAlpha;

enum LookupKind {
    LOOKUP_CONTRAST = 0,   // ((i - 128) * (a + 100)) / 100 + 128
    LOOKUP_BRIGHTNESS = 1, // ((a + 100) * i) / 100
    LOOKUP_FILL = 2,       // R, G, B constant FillColor; A the identity
    LOOKUP_COLOR_MAP = 3   // the colour-map curves
};

// Allocates the four tables (start-up). 0, or 1 when a block cannot be had.
int AllocHistogramTables(void);
// Frees them (shut-down). 0.
int FreeHistogramTables(void);
// The worker of those operations under the per-pixel driver: maps R, G and B through the
// tables and combines the result into the pixel by the transfer mode at the mask level.
void LookupTablePixel(uint8_t* pixel, int32_t level);
// The same over a run of pixels with their mask values (0 leaves a pixel alone).
void LookupTableSpan(uint8_t* pixels, const uint8_t* levels, int32_t count);

// Forgets the tables without freeing them (tests, after the memory manager was reset).
void LookupTablesReset(void);
