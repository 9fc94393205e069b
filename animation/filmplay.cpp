// Playback order, play speed and strip position of the filmstrip (see filmplay.h).
#include "animation/filmplay.h"

#include <cmath>

// Works out which film frame a play tick shows, how long to wait between ticks and where the strip
// stands. Playback state is just the frame and step below, which FilmPlayTick reads and advances.
// The size functions keep no state.
int32_t FilmPlayFrame;
int32_t FilmPlayStep = 1;

void FilmPlayReset(void)
{
    FilmPlayFrame = 0;
    FilmPlayStep = 1;
}

int32_t FilmPlayInterval(int32_t speed)
{
    // Speed 500 gives 1000 - 870 = 130 ms; 1000 and above give 0.
    double s = speed < 0 ? 0.0 : speed > 1000 ? 1.0 : speed / 1000.0;
    return 1000 - (int32_t)(1000.0 * std::pow(s, 0.2));
}

// With three frames, pong shows 0, 1, 2, 1, 0. Without it, the frame is moved just outside the
// range at an end, so adding the step lands on the opposite end: -1 + 1 = 0, or 3 - 1 = 2 in
// reverse.
int32_t FilmPlayTick(int32_t frameCount, int32_t pong, int32_t reverse)
{
    if (frameCount < 1) frameCount = 1;
    if (FilmPlayFrame < 0 || FilmPlayFrame >= frameCount) FilmPlayFrame = FilmPlayFrame < 0 ? 0 : frameCount - 1;
    int32_t shown = FilmPlayFrame;
    if (!pong) FilmPlayStep = reverse ? -1 : 1;
    if (FilmPlayFrame >= frameCount - 1) {
        if (pong)
            FilmPlayStep = -1;
        else if (FilmPlayStep > 0)
            FilmPlayFrame = -1;
    } else if (FilmPlayFrame < 1) {
        if (pong)
            FilmPlayStep = 1;
        else if (FilmPlayStep < 0)
            FilmPlayFrame = frameCount;
    }
    if (frameCount == 1) FilmPlayStep = pong ? 0 : FilmPlayStep;
    FilmPlayFrame += FilmPlayStep;
    if (FilmPlayFrame < 0 || FilmPlayFrame >= frameCount) FilmPlayFrame = 0;
    return shown;
}

int32_t FilmRecentreOffset(int32_t width, int32_t frameWidth, int32_t length, int32_t current)
{
    int32_t offset = width / 2 - frameWidth / 2 - current * (frameWidth + 3);
    int32_t lowest = width / 2 + frameWidth / 2 - length + 3;
    int32_t highest = width / 2 - (frameWidth + 3) / 2 - 3;
    if (offset < lowest) offset = lowest;
    // The upper limit comes last and wins when a short strip makes the limits cross.
    if (offset > highest) offset = highest;
    return offset;
}

int32_t FilmSizeClamp(int32_t side)
{
    return side < FILM_SIZE_MIN ? FILM_SIZE_MIN : side > FILM_SIZE_MAX ? FILM_SIZE_MAX : side;
}

// Width 300 gives height 400; width 1600 gives 2133, which is out of range.
void FilmMatchOutputAspect(int32_t* width, int32_t* height)
{
    // Widths that would overflow are out of range anyway.
    *height = *width > FILM_SIZE_MAX || *width < 0 ? 0 : *width * 96 / 72;
    FilmSizeKeepInRange(width, height);
}

void FilmMatchOutputSize(int32_t* width, int32_t* height)
{
    *width = 320;
    *height = 200;
    FilmSizeKeepInRange(width, height);
}

int32_t FilmWindowHeightFor(int32_t height, int32_t filmHeight, int32_t shownHeight)
{
    return height + (int32_t)(((int64_t)filmHeight - shownHeight) * 5 / 4);
}
