// The image manager's settings and their keys, with their start values.
#include "imagemanager/managersettings.h"

#include <cstdio>

#include "core/numeric.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/imstate.h"
#include "services/settings.h"
#include "services/settingsrowmacros.h"
#include "services/winpos.h"

// Holds the image manager's settings as globals and ties each to a table row with its key, its
// start value as text and, for sizes and positions, a correction. The corrections ignore the
// number passed to them: they read the global and write it back within limits, so the value must
// be stored before they run. The window's corrections build on one another, as the corner and the
// tree width are checked against the window size. Static initialization puts the start values in
// place through a reset that walks the same table.
int32_t DThumbX;
int32_t DThumbY;
int32_t CtSize;
int32_t DelDes;
int32_t IMnameshow;
int32_t IMsortmode;
int32_t IMmovecheck;
int32_t IMfiltermode;
char IMfilter[QV_MAX_PATH];
int32_t IMgrWidth;
int32_t IMgrHeight;
int32_t IMgrXPos;
int32_t IMgrYPos;
int32_t IMgrDirWidth;
uint8_t IMcBack[4];
uint8_t IMcSele[4];
uint8_t IMcText[4];
uint8_t IMcPapr[4];

static int CorrectDThumbX(int32_t parsed) { DThumbX = ThumbSizeFromSetting(DThumbX); return 0; }

static int CorrectDThumbY(int32_t parsed) { DThumbY = ThumbSizeFromSetting(DThumbY); return 0; }

// The window fits the screen and is wide enough for the tree, the splitter and a pane; it
// stands wholly on the screen, and the tree leaves the pane its least width.
enum { IM_MIN_WIDTH = IM_MIN_TREE_WIDTH + IM_SPLITTER_WIDTH + IM_MIN_PANE_WIDTH, IM_MIN_HEIGHT = 100 };

// A screen not measured yet (a floor's start values may be set first) bounds nothing.
static int32_t Bound(int32_t screen, int32_t least)
{
    // With ScreenHeight 480 a stored height of 590 becomes 480; with ScreenHeight still 0 the
    // limit is INT32_MAX and 590 stays. A screen smaller than the least size counts as unmeasured
    // too, which keeps the upper limit from falling below the lower one.
    return screen >= least ? screen : INT32_MAX;
}

static int CorrectWidth(int32_t parsed)
{
    IMgrWidth = ClampInt(IMgrWidth, IM_MIN_WIDTH, Bound(ScreenWidth, IM_MIN_WIDTH));
    return 0;
}

static int CorrectHeight(int32_t parsed)
{
    IMgrHeight = ClampInt(IMgrHeight, IM_MIN_HEIGHT, Bound(ScreenHeight, IM_MIN_HEIGHT));
    return 0;
}

// Reads IMgrWidth, so the width has to be corrected first; a corner worked out from a wider,
// uncorrected window would be wrong for the final one.
static int CorrectX(int32_t parsed) { IMgrXPos = OnScreenCorner(IMgrXPos, ScreenWidth, IMgrWidth); return 0; }

static int CorrectY(int32_t parsed) { IMgrYPos = OnScreenCorner(IMgrYPos, ScreenHeight, IMgrHeight); return 0; }

static int CorrectTreeWidth(int32_t parsed)
{
    // The upper limit cannot drop below IM_MIN_TREE_WIDTH as long as IMgrWidth is at least
    // IM_MIN_WIDTH, which CorrectWidth ensures.
    IMgrDirWidth = ClampInt(IMgrDirWidth, IM_MIN_TREE_WIDTH, IMgrWidth - IM_SPLITTER_WIDTH - IM_MIN_PANE_WIDTH);
    return 0;
}

static const SettingsRange SortRange[] = {{IMSORT_NAME_UP, IMSORT_SIZE_DOWN, SETTINGS_KEEP}};

// Keep the width and height rows ahead of the corner and tree width rows, whose corrections read
// those sizes.
static const SettingsKeyRow Rows[] = {
    INT("DThumbX",          "%d",                  "128",              DThumbX, nullptr,         CorrectDThumbX),
    INT("DThumbY",          "%d",                  "128",              DThumbY, nullptr,         CorrectDThumbY),
    FLAG("CtSize",                                 "0",                CtSize),
    FLAG("DelDes",                                 "1",                DelDes),
    FLAG("IMnameshow",                             "1",                IMnameshow),
    INT("IMsortmode",       "%d",                  "1",                IMsortmode, SortRange,    nullptr),
    FLAG("IMmovecheck",                            "1",                IMmovecheck),
    FLAG("IMfiltermode",                           "1",                IMfiltermode),
    {LUMQV, "IMfilter", SK_TEXT, VALUE, "*.*", "", nullptr, IMfilter, (int32_t)sizeof IMfilter, nullptr, 1, 0, 0, nullptr,
     nullptr, nullptr},
    INT("IMgrWidth",        "%d",                  "810",              IMgrWidth, nullptr,       CorrectWidth),
    INT("IMgrHeight",       "%d",                  "590",              IMgrHeight, nullptr,      CorrectHeight),
    INT("IMgrXPos",         "%d",                  "0",                IMgrXPos, nullptr,        CorrectX),
    INT("IMgrYPos",         "%d",                  "0",                IMgrYPos, nullptr,        CorrectY),
    INT("IMgrDirWidth",     "%d",                  "220",              IMgrDirWidth, nullptr,    CorrectTreeWidth),
    RGB("IMcBack",          "%d %d %d",            "0 0 128",          IMcBack),
    RGB("IMcSele",          "%d %d %d",            "255 255 0",        IMcSele),
    RGB("IMcText",          "%d %d %d",            "255 128 0",        IMcText),
    RGB("IMcPapr",          "%d %d %d",            "128 0 128",        IMcPapr),
};

// Stays above Started, whose initializer walks this table: dynamic initialization within one
// source file runs in order of definition.
const SettingsRowTable ManagerSettingsRows = SETTINGS_TABLE(Rows, ManagerSettingsReset);

void ManagerSettingsReset(void)
{
    SettingsRowsReset(ManagerSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ManagerSettingsReset(), 1);
