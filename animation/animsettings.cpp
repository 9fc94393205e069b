// The animation's settings and their keys, with their start values.
#include "animation/animsettings.h"

#include <cstdio>

#include "core/numeric.h"
#include "services/settingsrowmacros.h"

// Holds the animation settings as plain globals and ties each to its key, start text and, where it
// has one, its range through a table of rows. AnimSettingsReset walks that table, so a start value
// is written once, in its row. The initialiser at the end of the code runs the reset before main;
// it stands last because objects in one source file are initialised in the order they are written.
int16_t HideOp;
int32_t SaveResult;
int32_t ShowFilm;
int32_t FilmSpeed;
int32_t FilmPong;
int32_t FilmReverse;
int16_t FilmScrolling;
char FilmPath[QV_MAX_PATH];
char FilmAVIPath[QV_MAX_PATH];
char FilmFLCPath[QV_MAX_PATH];
char FilmMNGPath[QV_MAX_PATH];
char FilmGIFPath[QV_MAX_PATH];
char TimeLinePath[QV_MAX_PATH];

static const SettingsRange SpeedRange[] = {{0, 1000, SETTINGS_CLAMP}};
static const SettingsRange ScrollingRange[] = {{0, 2, SETTINGS_KEEP}};

// The row kind must fit the variable's width: the two int16_t settings use FLAG16 and SHORT, the
// int32_t ones FLAG and INT. A setting without a row is missed by AnimSettingsReset.
static const SettingsKeyRow Rows[] = {
    FLAG16("HideOp",                               "1",                HideOp),
    FLAG("SaveResult",                             "0",                SaveResult),
    FLAG("ShowFilm",                               "1",                ShowFilm),
    INT("FilmSpeed",        "%d",                  "70",               FilmSpeed, SpeedRange,    nullptr),
    FLAG("FilmPong",                               "1",                FilmPong),
    FLAG("FilmReverse",                            "0",                FilmReverse),
    SHORT("FilmScrolling",  "%d",                  "0",                FilmScrolling, ScrollingRange, nullptr),
    TEXT("FilmPath",        VALUE, "",                                 FilmPath),
    TEXT("FilmAVIPath",     VALUE, "",                                 FilmAVIPath),
    TEXT("FilmFLCPath",     VALUE, "",                                 FilmFLCPath),
    TEXT("FilmMNGPath",     VALUE, "",                                 FilmMNGPath),
    TEXT("FilmGIFPath",     VALUE, "",                                 FilmGIFPath),
    TEXT("TimeLinePath",    VALUE, "",                                 TimeLinePath),
};

// The table carries the reset function too, so code holding only the table can reach it.
const SettingsRowTable AnimSettingsRows = SETTINGS_TABLE(Rows, AnimSettingsReset);

void AnimSettingsReset(void)
{
    SettingsRowsReset(AnimSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (AnimSettingsReset(), 1);
