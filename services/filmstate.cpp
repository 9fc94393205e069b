// The time line's current output frame and the film's settings, kept below the subsystems
// that read them: the animation sets them.
#include "services/filmstate.h"

#include "core/image.h"
#include "core/numeric.h"
#include "services/inifile.h"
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
int16_t TimeLineShown;

void FilmSizeKeepInRange(int32_t* width, int32_t* height)
{
    if (*width < FILM_SIZE_MIN || *width > FILM_SIZE_MAX || *height < FILM_SIZE_MIN || *height > FILM_SIZE_MAX) {
        *width = FILM_DEFAULT_WIDTH;
        *height = FILM_DEFAULT_HEIGHT;
    }
}

int32_t FilmFrameLimit(int32_t width, int32_t height)
{
    uint64_t w = width < 1 ? 1 : (uint64_t)width, h = height < 1 ? 1 : (uint64_t)height;
    uint64_t rows = h + 4 > w ? h + 4 : w;
    uint64_t frame = w * (h + 4) * 4 + rows * 4 + sizeof(ImageRecord) + 2 * sizeof(void*);
    uint64_t frames = FilmStoreBytes / frame;
    if (frames < ANIMATION_MIN_FRAMES) return ANIMATION_MIN_FRAMES;
    return frames > ANIMATION_MAX_FRAMES ? ANIMATION_MAX_FRAMES : (int32_t)frames;
}

#define FRAME_CONTROL_DEFAULT "7 1 7 4  320 200"

// A frame count no store can be made for keeps the count it had; the generated range and the
// current frame lie within the frames, and the filmstrip's frame follows the current one.
static int CorrectFrameControl(int32_t parsed)
{
    TimeLineModelRecord& m = TimeLineModel;
    m.FirstFrame = ClampInt(m.FirstFrame, 1, m.FrameCount);
    m.LastFrame = ClampInt(m.LastFrame, m.FirstFrame, m.FrameCount);
    m.CurrentFrame = ClampInt(m.CurrentFrame, 1, m.FrameCount);
    FilmCurrentFrame = m.CurrentFrame - 1;
    return 0;
}

// The film size is read after the frames: frames the store cannot hold at that size
// start over as the default gives them.
static int CorrectFilmSize(int32_t parsed)
{
    FilmSizeKeepInRange(&FilmStore.FrameWidth, &FilmStore.FrameHeight);
    TimeLineModelRecord& m = TimeLineModel;
    if (m.FrameCount <= FilmFrameLimit(FilmStore.FrameWidth, FilmStore.FrameHeight)) return 0;
    int32_t start[4] = {0, 0, 0, 0};
    IniParseLongs(FRAME_CONTROL_DEFAULT, start, 4);
    m = {start[0], start[1], start[2], start[3]};
    return CorrectFrameControl(parsed);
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

static const SettingsRange FrameControlRanges[] = {
    {ANIMATION_MIN_FRAMES, ANIMATION_MAX_FRAMES, SETTINGS_KEEP}, {1, ANIMATION_MAX_FRAMES, SETTINGS_CLAMP},
    {1, ANIMATION_MAX_FRAMES, SETTINGS_CLAMP}, {1, ANIMATION_MAX_FRAMES, SETTINGS_CLAMP},
};
// Below 1 as the frame-rate dialog takes it; at most a minute a frame.
static const SettingsRange MillisRange[] = {{1, 60000, 40}};
static const SettingsRange CellRanges[] = {{24, 64, SETTINGS_CLAMP}, {24, 64, SETTINGS_CLAMP}};

static const SettingsKeyRow Rows[] = {
    // Only the first four numbers of the default count.
    FIELDS("FrameControl",  "%ld %ld %ld %ld",     FRAME_CONTROL_DEFAULT, nullptr, FrameControlFields, FrameControlRanges,
           CorrectFrameControl, 0),
    FIELDS("FilmSize",      "%ld %ld",             "96 72",            nullptr, FilmSizeFields, nullptr, CorrectFilmSize, 0),
    INT("AnimMillis",       "%ld",                 "70",               AnimMillis, MillisRange,  nullptr),
    INTS("CellSize",        "%d %d",               "36 32",            CellSize, 2, CellRanges,  CorrectCellSize),
};

const SettingsRowTable FilmSettingsRows = SETTINGS_TABLE(Rows, FilmSettingsReset);

void FilmSettingsReset(void)
{
    SettingsRowsReset(FilmSettingsRows);   // FrameControl's correction sets FilmCurrentFrame
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (FilmSettingsReset(), 1);
