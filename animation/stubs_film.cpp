// Stand-ins for the time line's values that the file writers read until the time line lands:
// no generation is running, so the output frame stays 0.
#include "animation/filmstate.h"

uint32_t TimeLineCurrentFrame;

void FilmStateReset(void)
{
    TimeLineCurrentFrame = 0;
}
