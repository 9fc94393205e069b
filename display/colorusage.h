// The colours an image uses, marked in a 64 x 64 x 64 usage cube (6 bits a channel), from
// which the quantiser chooses the render palette. Build Palette runs it on its region and the
// animation writers frame by frame for one palette over the whole film.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t PaletteClear;              // "Clear": the cube is emptied first
extern int32_t PaletteAccumulate;         // "Accumulate": the pixels' colours are marked
extern int32_t PaletteGenerate;           // "Select": the render palette is chosen afterwards
extern int32_t BuildPaletteTransparent;   // "Render Transparent Color": unselected pixels count too
extern uint8_t* ColorUsageCube;           // "plbuse": 64 x 64 x 64 cells, 1 where a colour was seen

// With clear, empties the cube; with accumulate, marks the colours of image's rows
// top..bottom, columns left..right (held inside the image; masked, every pixel with a null mask
// or "Render Transparent Color"); with generate, lets the quantiser choose the render palette
// from the cube, keeping the entries marked "use as is" and leaving out those marked "skip".
// pixels are the image's; null marks nothing. 0, or 1 when the cube could not be had or no
// palette could be chosen.
int BuildPaletteFrom(const ImageRecord* image, uint8_t* pixels, uint8_t* mask, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t clear, int32_t accumulate, int32_t generate);
// The marking alone: rows top..bottom, columns left..right of an image's pixels (RowOffsets
// in pixels), mask bytes width to a row; a null mask or allPixels marks every pixel.
void MarkUsedColors(uint8_t* cube, const uint8_t* pixels, const uint32_t* rowOffsets, int32_t width, const uint8_t* mask,
                    int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t allPixels);
// Frees the cube (shut-down); the next build makes it again.
void ColorUsageCubeFree(void);
// The reduction window shows the new palette: set by the window while it is open.
extern void (*ReductionWindowRefresh)(void);
