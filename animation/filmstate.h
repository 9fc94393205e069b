// What the file readers and writers use of the animation subsystem: the film frame arrays,
// the time line's current output frame and the frame question of the animation readers.
// The frame count, begin frame and film size are settings (services/settings.h:
// TimeLineModel.FrameCount, TimeLineModel.FirstFrame, FilmStore); the film store itself is
// animation/filmstore.h.
#pragma once
#include <cstdint>

#include "imagefiles/selectframe.h"   // SelectVideoFrame, the frame question of the readers

struct ImageRecord;

enum { FILM_SPARE_FRAMES = 100 };   // null entries after the frames of a film array

// count images of width x height named "Film[%ld]" in an array with FILM_SPARE_FRAMES null
// entries after them; null when any image cannot be made (the ones made are destroyed).
ImageRecord** FilmAllocImageArray(int32_t count, int32_t width, int32_t height);
// Destroys each non-null image of the first count entries and frees the array. 0.
int FilmFreeImageArray(ImageRecord** array, int32_t count);

extern uint32_t TimeLineCurrentFrame;   // 0-based frame the time-line generation produces

// Start-up values (tests).
void FilmStateReset(void);
