// The time line's current output frame, kept below the subsystems that read it: the animation
// sets it while it generates.
#include "services/filmstate.h"

uint32_t TimeLineCurrentFrame;

void FilmStateReset(void)
{
    TimeLineCurrentFrame = 0;
}
