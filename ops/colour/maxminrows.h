// Maximum's and Minimum's row work on the vector paths: the keys of a row of the undo copy,
// and each pixel's choice among its 3 x 3 neighbours, many pixels at a time. Each gives the
// bytes of the pixel-by-pixel loop it stands in for; what it leaves, the caller works so.
#pragma once
#include <cstdint>

// One row's choice: the keys and the copy's pixels of the rows above, at and below, and the
// row's own pixels to change. A pixel takes the neighbour whose key is largest (smallest), ties
// going to the later in the table's order, and stays when its own key ties or wins.
struct MaxMinRowJob {
    const int32_t* Keys[3];
    const uint8_t* Copy[3];
    uint8_t* Out;
    const uint8_t* Mask;   // the row's mask values; null: every pixel selected
    int32_t Width;
    int Largest;
    uint32_t Kept;         // the bits of a pixel's word that stay as they are when it takes a neighbour
};

// The choice for pixels 1 .. on; the first pixel left for the caller to work (1: none done).
typedef int32_t (*MaxMinRowFn)(const MaxMinRowJob& job);
// The keys of count pixels for a byte channel (0..3) or the luma (6); how many were made from
// the first on (0 for the other channels).
typedef int32_t (*MaxMinKeysFn)(const uint8_t* pixels, int32_t count, int32_t channel, int32_t* keys);

// The functions of a path (VECTOR_*); a path this processor lacks is not to be asked for.
MaxMinRowFn MaxMinRowOnPath(int32_t path);
MaxMinKeysFn MaxMinKeysOnPath(int32_t path);
