// Film frame arrays: the images of a film in one block with spare null entries, so a
// film can grow by a few frames without moving.
#include "imagefiles/filmarray.h"

#include <cstdio>

#include "core/image.h"
#include "core/memory.h"

ImageRecord** FilmAllocImageArray(int32_t count, int32_t width, int32_t height)
{
    if (count < 0) return nullptr;
    uint64_t bytes = ((uint64_t)count + FILM_SPARE_FRAMES) * sizeof(ImageRecord*);
    if (bytes > 0x7FFFFFFFu) return nullptr;
    ImageRecord** array = (ImageRecord**)MemAlloc((uint32_t)bytes, "film");
    if (!array) return nullptr;
    for (int32_t i = 0; i < count; i++) {
        char name[24];
        snprintf(name, sizeof name, "Film[%ld]", (long)i);
        array[i] = ImageCreate(width, height, name);
        if (!array[i]) {
            FilmFreeImageArray(array, i);
            return nullptr;
        }
    }
    return array;
}

int FilmFreeImageArray(ImageRecord** array, int32_t count)
{
    if (!array) return 0;
    // Last frame first: the image registry finds the newest image at once.
    for (int32_t i = count - 1; i >= 0; i--)
        if (array[i]) ImageDestroy(array[i]);
    MemFree(array);
    return 0;
}
