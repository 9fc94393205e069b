// The image list's storage and its growth, which follows the view table's rule.
#include "display/imagelist.h"

#include <cstring>

#include "core/memory.h"

// Keeps image pointers in a dense array that grows on demand. ImageListAppend calls ImageListGrow
// when no slot is left, and ImageListRemove finds its entry through ImageListIndexOf and closes
// the gap, so an index is valid only until the next removal.
ImageRecord** ImageList;
int32_t ImageCount;
int32_t ImageCapacity;

int ImageListGrow(void)
{
    // Capacity runs 20, 60, 140 from an empty list; 64 bits keep the size exact for the limit
    // check below.
    uint64_t capacity = 2 * (uint64_t)ImageCapacity + 20;
    uint64_t bytes = capacity * sizeof(ImageRecord*);
    if (bytes > 0x7FFFFFFFu) return 1;
    ImageRecord** grown = (ImageRecord**)MemAlloc((uint32_t)bytes, "theimgs");
    if (!grown) return 1;
    // The old array goes only once the new one exists, so a failed growth leaves the list usable.
    if (ImageList) {
        memcpy(grown, ImageList, (size_t)ImageCount * sizeof(ImageRecord*));
        MemFreeNamed(ImageList, "theimgs");
    }
    ImageList = grown;
    ImageCapacity = (int32_t)capacity;
    return 0;
}

int ImageListAppend(ImageRecord* image)
{
    if ((!ImageList || ImageCount >= ImageCapacity) && ImageListGrow()) return 1;
    ImageList[ImageCount++] = image;
    return 0;
}

int32_t ImageListIndexOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ImageCount && ImageList; i++)
        if (ImageList[i] == image) return i;
    return -1;
}

void ImageListRemove(const ImageRecord* image)
{
    int32_t i = ImageListIndexOf(image);
    if (i < 0) return;
    memmove(&ImageList[i], &ImageList[i + 1], (size_t)(ImageCount - i - 1) * sizeof(ImageRecord*));
    ImageCount--;
    // The shift leaves the last pointer behind in this slot.
    ImageList[ImageCount] = nullptr;
}
