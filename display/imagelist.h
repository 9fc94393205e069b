// The image list: every open image, owned here and destroyed through ImageDestroy. Dense,
// in the order the images were added; removing one moves the later ones down.
#pragma once
#include <cstdint>

struct ImageRecord;

extern ImageRecord** ImageList;   // "theimgs"
extern int32_t ImageCount;
extern int32_t ImageCapacity;

// Grows the list to 2 x capacity + 20 slots, the new ones null. 0, or 1 (nothing changes).
int ImageListGrow(void);
// Appends the image, growing the list when it is full. 0, or 1 when it cannot grow.
int ImageListAppend(ImageRecord* image);
// Takes the image out of the list; nothing when it is not there.
void ImageListRemove(const ImageRecord* image);
// Index in ImageList, or -1 (also when the list is empty).
int32_t ImageListIndexOf(const ImageRecord* image);
