// The animation's settings kept in the settings file: the filmstrip, the sequence generation and
// the film and time-line folders.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/settingsrows.h"

extern int16_t HideOp;                  // "HideOp": hide the op controls while a sequence generates
extern int32_t SaveResult;              // "SaveResult": every generated frame is saved
extern int32_t ShowFilm;                // "ShowFilm"
extern int32_t FilmSpeed;               // "FilmSpeed": 0..1000
extern int32_t FilmPong;                // "FilmPong"
extern int32_t FilmReverse;             // "FilmReverse"
extern int16_t FilmScrolling;           // "FilmScrolling": 0 scroll, 1 in place, 2 no update
extern char FilmPath[QV_MAX_PATH];      // "FilmPath"
extern char FilmAVIPath[QV_MAX_PATH];   // "FilmAVIPath"
extern char FilmFLCPath[QV_MAX_PATH];   // "FilmFLCPath"
extern char FilmMNGPath[QV_MAX_PATH];   // "FilmMNGPath"
extern char FilmGIFPath[QV_MAX_PATH];   // "FilmGIFPath"
extern char TimeLinePath[QV_MAX_PATH];  // "TimeLinePath"

// The keys of these settings in the settings file.
extern const SettingsRowTable AnimSettingsRows;
// Puts these settings back to their start values; runs once before main.
void AnimSettingsReset(void);
