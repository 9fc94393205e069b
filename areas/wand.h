// The colour wand: the connected region around a seed whose colours pass the wand's test.
#pragma once
#include <cstdint>

struct ImageRecord;

// WandMode (areas/areasettings.h, "WandRange"), numbered as the settings file and the dialog's
// radios keep it.
enum WandModeCode { WAND_HSL = 0, WAND_RGB = 1, WAND_TOLERANCE = 2 };

extern int32_t (&WandSeed)[2];  // the last seed, image pixels (SelectionState's)
extern int32_t WandResample;    // "Resample": compare with the pixel reached from
extern int32_t WandSoft;        // "Soft": graded mask values
extern int32_t WandEightWay;    // "8-Way": diagonal neighbours too

void WandReset(void);

// The match of a pixel against the reference colour of the running fill: 0 rejected, else
// 255 less the sum of the differences, at least 1.
uint8_t WandMatch(const uint8_t* pixel);
// Fills mask (width x height, cleared here) from the seed over the locked pixels. 0; also
// when the seed lies outside (nothing selected); 1 when the work blocks cannot be had.
int WandFill(uint8_t* mask, const uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, int32_t height,
             int32_t seedX, int32_t seedY);
// The wand's mask from the seed in SelectionCentre, with the box of what it took. 0, or 1.
int BuildWandMask(ImageRecord* image);
