// Quarter turns of a block of 4-byte pixels, for Turn 90 and the turned thumbnails: turns are
// counted clockwise as Turn 90 counts them, so one turn makes a w x h block h wide and w high.
#pragma once
#include <cstdint>

struct ImageRecord;

// Called between rows of tiles with the rows done out of the block's height h; non-zero stops
// the turn.
typedef int (*QuarterTurnStep)(void* context, int32_t done);

// The w x h block src (row y at pixel srcRows[y], or y x w without rows) turned into dst, whose
// rows follow each other: turns 1 and 3 make it h wide and w high, target (row r, col c) taking
// source (r, h - 1 - c) for 1 and (w - 1 - r, c) for 3; turns 2 makes it a w x h half turn and
// 0 a copy. 0, or 1 when step stopped it (dst then holds part of the result).
int PixelBlockQuarterTurn(const uint8_t* src, const uint32_t* srcRows, int32_t w, int32_t h, int32_t turns, uint8_t* dst,
                          QuarterTurnStep step, void* context);

// The whole image turned: for turns 1 and 3 its pixels go into new blocks of the turned shape
// (spare rows and row table as an image of that shape has them) that then replace its own, and
// its resolutions follow its sides; a half turn stays in its blocks. 0; 1 when stopped (the
// image as it was), when the image cannot be locked, or after message 70 when the blocks
// cannot be had.
int ImageQuarterTurn(ImageRecord* image, int32_t turns, QuarterTurnStep step, void* context);
