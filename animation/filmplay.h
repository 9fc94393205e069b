// The filmstrip's playback and strip position as plain arithmetic: the play interval of a
// speed, the order the play ticks show the frames in, where the strip stands for the current
// frame, and the film sizes the settings accept. The Win32 window (animation/win) draws.
#pragma once
#include <cstdint>

#include "services/filmstate.h"

extern int32_t FilmPlayFrame;   // the frame the next play tick shows
extern int32_t FilmPlayStep;    // +1 or -1

void FilmPlayReset(void);
// Milliseconds between play ticks at speed 0..1000: 1000 - trunc(1000 * (s / 1000)^0.2).
int32_t FilmPlayInterval(int32_t speed);
// One play tick: the frame to show now (FilmPlayFrame), then the next frame chosen by
// pong and reverse over frameCount frames.
int32_t FilmPlayTick(int32_t frameCount, int32_t pong, int32_t reverse);
// The strip's offset that centres frame `current` in a client `width` wide, with frames
// `frameWidth` wide (3 pixels between them) on a strip `length` long, held at its ends.
int32_t FilmRecentreOffset(int32_t width, int32_t frameWidth, int32_t length, int32_t current);
// A film side the settings may give: 4..2048.
int32_t FilmSizeClamp(int32_t side);
// The settings' size buttons. "Match Output Aspect": height = width x 96 / 72. "Match Output
// Size": 320 x 200. Both then fall back to 96 x 72 when either side lies outside 4..2048.
void FilmMatchOutputAspect(int32_t* width, int32_t* height);
void FilmMatchOutputSize(int32_t* width, int32_t* height);
// The outer height that shows a film frame of filmHeight where the window now shows one of
// shownHeight: height + (filmHeight - shownHeight) x 5 / 4.
int32_t FilmWindowHeightFor(int32_t height, int32_t filmHeight, int32_t shownHeight);
