// The state of the film every floor from the image files up reads: the time line's frames and
// the frame the generation is producing, the filmstrip's frame and film size, the exposure
// sheet's cells and the animation's frame time. The AVI writer places a frame at the time
// line's current output frame, and scripts and scenes read it as their clock; the animation
// sets it, and whether the time-line window is open (the frame question asks). The others are
// settings, kept in the settings file.
#pragma once
#include <cstdint>

#include "services/settingsrows.h"

enum {
    FILM_SIZE_MIN = 4, FILM_SIZE_MAX = 2048,          // a side of the film's frames
    FILM_DEFAULT_WIDTH = 96, FILM_DEFAULT_HEIGHT = 72,
    ANIMATION_MIN_FRAMES = 2,                          // an animation has more than one frame
    ANIMATION_MAX_FRAMES = 1 << 20                     // the longest every store can be made for
};

// What the film's frames may take together: half of what a 32-bit program can address, the
// other half left to the pictures, their undo and the display.
const uint64_t FilmStoreBytes = (uint64_t)1 << 30;
// The most frames whose images at the film size fit FilmStoreBytes (each image as the program
// makes it, with its spare rows, row table and record, and its two slots), held within
// ANIMATION_MIN_FRAMES..ANIMATION_MAX_FRAMES: the largest frame count an animation takes.
int32_t FilmFrameLimit(int32_t width, int32_t height);

extern uint32_t TimeLineCurrentFrame;      // 0-based frame the time-line generation produces

// Start-up values (tests).
void FilmStateReset(void);

struct TimeLineModelRecord {
    int32_t FrameCount;
    int32_t FirstFrame;
    int32_t LastFrame;
    int32_t CurrentFrame;
};
struct FilmStoreRecord {
    int32_t FrameWidth;
    int32_t FrameHeight;
};
extern TimeLineModelRecord TimeLineModel;  // "FrameControl"
extern int32_t FilmCurrentFrame;           // the filmstrip's frame, from the time line's at start-up
extern FilmStoreRecord FilmStore;          // "FilmSize"
extern int32_t AnimMillis;                 // "AnimMillis"
extern int32_t CellSize[2];                // "CellSize": exposure-sheet cell width, height
extern int16_t TimeLineShown;              // the time-line window is open

// A film size with either side outside FILM_SIZE_MIN..FILM_SIZE_MAX becomes 96 x 72.
void FilmSizeKeepInRange(int32_t* width, int32_t* height);

// The keys of these settings in the settings file.
extern const SettingsRowTable FilmSettingsRows;
// Puts these settings back to their start values; runs once before main.
void FilmSettingsReset(void);
