// The printer band render: one horizontal band of an image, scaled to the printed size, as a
// packed bitmap at a depth chosen from the printer's colour depth. The Win32 side
// (display/win) moves the band into the printer's device context.
#pragma once
#include <cstdint>

#include "display/render.h"

struct ImageRecord;

// The display depth a printer of that many bits per pixel gets: 32 RGB 32, 24..31 RGB 24,
// 16..23 RGB 16 (pre-dithered 5-6-5), fewer two-level.
int32_t PrinterDepthMode(int32_t deviceBits);
// Renders device rows first..last (inclusive, at least one) of the locked image printed at
// deviceWidth x deviceHeight into a new locked bitmap block (its handle in *handle). The
// two-level error row is cleared only for the first band, so the diffusion runs on from band
// to band. Null after a failure, which has been reported.
DibHeader* RenderPrinterBand(ImageRecord* image, int32_t deviceWidth, int32_t deviceHeight, int32_t first, int32_t last,
                             int32_t deviceBits, int16_t firstBand, void** handle);
