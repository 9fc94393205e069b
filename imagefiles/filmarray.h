// Film frame arrays: the images of a film in one block with spare null entries after them.
// The film-strip and FLIC readers make them; the film store holds them.
#pragma once
#include <cstdint>

struct ImageRecord;

enum { FILM_SPARE_FRAMES = 100 };   // null entries after the frames of a film array

// count images of width x height named "Film[%ld]" in an array with FILM_SPARE_FRAMES null
// entries after them; null when any image cannot be made (the ones made are destroyed).
ImageRecord** FilmAllocImageArray(int32_t count, int32_t width, int32_t height);
// Destroys each non-null image of the first count entries and frees the array. 0.
int FilmFreeImageArray(ImageRecord** array, int32_t count);
