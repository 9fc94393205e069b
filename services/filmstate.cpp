// The time line's current output frame and the film's settings, kept below the subsystems
// that read them: the animation sets them.
#include "services/filmstate.h"

#include "services/settingsrowmacros.h"

uint32_t TimeLineCurrentFrame;

void FilmStateReset(void)
{
    TimeLineCurrentFrame = 0;
}

TimeLineModelRecord TimeLineModel;
int32_t FilmCurrentFrame;
FilmStoreRecord FilmStore;
int32_t AnimMillis;
int32_t CellSize[2];

static int CorrectFrameControl(int32_t parsed)
{
    FilmCurrentFrame = TimeLineModel.CurrentFrame > 1 ? TimeLineModel.CurrentFrame - 1 : 0;
    if (TimeLineModel.CurrentFrame < 1) TimeLineModel.CurrentFrame = 1;
    return 0;
}

static int CorrectCellSize(int32_t parsed)
{
    if (CellSize[0] == 32 && CellSize[1] == 32) CellSize[0] = 36;
    return 0;
}

static const SettingsField FrameControlFields[] = {
    {&TimeLineModel.FrameCount, SF_I32}, {&TimeLineModel.FirstFrame, SF_I32},
    {&TimeLineModel.LastFrame, SF_I32}, {&TimeLineModel.CurrentFrame, SF_I32},
};

static const SettingsField FilmSizeFields[] = {{&FilmStore.FrameWidth, SF_I32}, {&FilmStore.FrameHeight, SF_I32}};

static const SettingsKeyRow Rows[] = {
    // Only the first four numbers of the default count.
    FIELDS("FrameControl",  "%ld %ld %ld %ld",     "7 1 7 4  320 200", nullptr, FrameControlFields, CorrectFrameControl, 0),
    FIELDS("FilmSize",      "%ld %ld",             "96 72",            nullptr, FilmSizeFields, nullptr, 0),
    INT("AnimMillis",       "%ld",                 "70",               AnimMillis,               nullptr),
    INTS("CellSize",        "%d %d",               "36 32",            CellSize, 2,              CorrectCellSize),
};

const SettingsRowTable FilmSettingsRows = SETTINGS_TABLE(Rows, FilmSettingsReset);

void FilmSettingsReset(void)
{
    SettingsRowsReset(FilmSettingsRows);   // FrameControl's correction sets FilmCurrentFrame
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (FilmSettingsReset(), 1);
