// The layer compositor: rebuilds a master's pixels from its layer list, deepest layer first,
// with local stacks, global masks and warp layers; beside it the mask growth of the glow
// effect and the marking of a layered image's views for redraw.
#pragma once
#include <cstdint>

struct ImageRecord;

// The caller holds the master locked; each layer is locked only while it is read. Without a
// layer list nothing happens; otherwise the master starts as transparent white. Neither
// reads nor clears LayersChanged and redraws nothing.
void CompositeLayers(ImageRecord* master);

// Grows the non-zero area of a width x height byte plane by one pixel in the four directions
// per pass, leaving only 0 and 255. 0 when done or stopped by the user; 1 when the working
// buffer cannot be allocated (the plane is then unchanged).
int ExpandMaskPlane(uint8_t* plane, int32_t width, int32_t height, int32_t passes);

// Marks for redraw every view of the image and every view of its layers; null does nothing.
void RedrawLayeredImageViews(ImageRecord* image);
