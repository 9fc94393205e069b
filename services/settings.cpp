// The program-wide settings, their keys in the settings file and their start values.
#include "services/settings.h"

#include <cstdio>
#include <cstring>

#include "services/currentop.h"
#include "services/opids.h"
#include "services/recent.h"
#include "services/settingsrowmacros.h"
#include "services/winpos.h"

// ---- Screen, measured by SettingsLoad (and partly by SaveWindowPositions) ----
int32_t ScreenBitsPerPixel;
int32_t ScreenColorResolution;
int32_t ScreenWidth;
int32_t ScreenHeight;
int32_t FrameBorderWidth;
int32_t FrameBorderHeight;
int32_t CaptionInset;
int32_t FrameMinWidth;
int32_t FrameMinHeight;
int32_t RotationArmExtra;
int32_t GifSaveOffered;

// ---- Window positions: x, y (, width, height) ----
int32_t PosMain[4];
int32_t PosView[4];
int32_t PosTool[2];
int32_t PosChron[2];
int32_t PosOp[2];
int32_t PosFilm[4];
int32_t PosProfile[4];
int32_t PosTrend[4];
int32_t PosProg[4];
int32_t PosTime[4];
int32_t PosExp[4];
int16_t SheetWasOpened;
int16_t ViewFrameExtraWidth;
int16_t ViewFrameExtraHeight;

// ---- Preferences ----
PreferenceRow PreferenceTable[PREF_ROWS + 1];

// Row n is "UserPrefs%03d" (n from 1); the value is the start value, the id the check box's.
static const PreferenceRow PreferenceDefaults[PREF_ROWS + 1] = {
    {1, 1047},  // "Splash Page On"
    {1, 1048},  // "Save File Exists"
    {1, 1049},  // "Convert to Layer"
    {1, 1051},  // "Unsaved Image"
    {1, 1052},  // "Small Image 1:1 Load"
    {1, 1050},  // "Save As = Rename"
    {1, 1053},  // "Dialog Pos Safety Net"
    {1, 1054},  // "Filmstrip blend alpha"
    {1, 1055},  // "Alphabetic Layer-modes"
    {1, 1056},  // "Load Type = *.*"
    {1, 1069},  // "High Compression ELF"
    {1, 1057},  // "Result Very Large"
    {1, 1070},  // "Timeline: GIF=Animated"
    {1, 1071},  // "Save Plug-in Settings (slow)"
    {1, 1072},  // "Save Manager Path"
    {0, 1073},  // "Manager Open On Start"
    {1, 1074},  // "Auto-Close Op Window"
    {1, 1058},  // "Show Tip of the Day"
    {1, 1059},  // "JPEG Preview Autotest"
    {1, 1060},  // "Reduce = Lens"
    {0, 1061},  // "FKey Shift Reverse"
    {0, 0},
};

// A screen until SettingsLoad measures the real one.
static void ScreenReset(void)
{
    ScreenBitsPerPixel = 24;
    ScreenColorResolution = 24;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    FrameBorderWidth = 4;
    FrameBorderHeight = 4;
    CaptionInset = 42;
    FrameMinWidth = 112;
    FrameMinHeight = 27;
    RotationArmExtra = 1024 / 25;
    GifSaveOffered = 1;
}

// ---- Corrections and own write texts ----

static int IsOperationId(int32_t id)
{
    switch (id) {
#define QV_OP_ID(name, value, floor, row, text) case value:
#define QV_OP_BY(name, value, floor, routine, text) case value:
#define QV_OP_GROUP(name, value, text)
#define QV_OP_OTHER(name, value)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
        return 1;
    }
    return 0;
}

// 0, a fresh file's value, and a number that names no operation at all start on StartOpId.
static int CorrectOperation(int32_t parsed)
{
    if (!IsOperationId(CurrentOpId)) CurrentOpId = StartOpId;
    return 0;
}

static int CorrectPosMainKey(int32_t parsed) { return CorrectPosMain(parsed > 0); }

static int CorrectPosView(int32_t parsed) { return CorrectPosLarge(PosView); }

static int CorrectPosFilm(int32_t parsed) { return CorrectPosLarge(PosFilm); }

static int CorrectPosProg(int32_t parsed) { return CorrectPosLarge(PosProg); }

static int CorrectPosTime(int32_t parsed) { return CorrectPosLarge(PosTime); }

static int CorrectPosTool(int32_t parsed) { return CorrectPosSmall(PosTool); }

static int CorrectPosChron(int32_t parsed) { return CorrectPosSmall(PosChron); }

static int CorrectPosOp(int32_t parsed) { return CorrectPosSmall(PosOp); }

static int CorrectPosProfile(int32_t parsed) { return CorrectPosFixedArea(PosProfile); }

static int CorrectPosTrend(int32_t parsed) { return CorrectPosFixedArea(PosTrend); }

static int CorrectPosExp(int32_t parsed) { return CorrectPosLarge(PosExp); }

static int WritePosExp(char* out, int32_t size)
{
    if (!SheetWasOpened) return 0;
    snprintf(out, size, "%d %d %d %d", PosExp[0], PosExp[1], PosExp[2], PosExp[3]);
    return 1;
}

#define PREF(key, row) \
    {LUMQV, key, SK_I32, VALUE, nullptr, nullptr, "%d", &PreferenceTable[row].Value, 0, nullptr, 1, 0, SKF_NO_RESET, \
     SettingsFlag, nullptr, nullptr}
#define RECENT(key, var) TEXTK(LUMQV, key, SK_TEXT_ALWAYS, QV_MAX_PATH, "", var)

// "PosMain" comes first: the other positions are corrected against the frame.
static const SettingsKeyRow Rows[] = {
    NUM("PosMain", SK_I32, "%ld %ld %ld %ld", "0 0 1024 768", "0 0 640 480", PosMain, 4, nullptr, CorrectPosMainKey,
        nullptr),
    PREF("UserPrefs001", 0), PREF("UserPrefs002", 1), PREF("UserPrefs003", 2), PREF("UserPrefs004", 3),
    PREF("UserPrefs005", 4), PREF("UserPrefs006", 5), PREF("UserPrefs007", 6), PREF("UserPrefs008", 7),
    PREF("UserPrefs009", 8), PREF("UserPrefs010", 9), PREF("UserPrefs011", 10), PREF("UserPrefs012", 11),
    PREF("UserPrefs013", 12), PREF("UserPrefs014", 13), PREF("UserPrefs015", 14), PREF("UserPrefs016", 15),
    PREF("UserPrefs017", 16), PREF("UserPrefs018", 17), PREF("UserPrefs019", 18), PREF("UserPrefs020", 19),
    PREF("UserPrefs021", 20),
    INTS("PosView",         "%ld %ld %ld %ld",     "136 69 278 184",   PosView, 4, nullptr, CorrectPosView),
    INTS("PosTool",         "%ld %ld",             "3 69",             PosTool, 2, nullptr, CorrectPosTool),
    {LUMQV, "Operation", SK_I32, VALUE, "0", nullptr, "%d", &CurrentOpId, 0, nullptr, 1, 0, SKF_NO_RESET, nullptr,
     CorrectOperation, nullptr},
    RECENT("LastDir1", RecentFolders[0]), RECENT("LastDir2", RecentFolders[1]), RECENT("LastDir3", RecentFolders[2]),
    RECENT("LastDir4", RecentFolders[3]), RECENT("LastDir5", RecentFolders[4]), RECENT("LastDir6", RecentFolders[5]),
    RECENT("LastDir7", RecentFolders[6]), RECENT("LastDir8", RecentFolders[7]), RECENT("LastDir9", RecentFolders[8]),
    RECENT("LastFile1", RecentFiles[0]), RECENT("LastFile2", RecentFiles[1]), RECENT("LastFile3", RecentFiles[2]),
    RECENT("LastFile4", RecentFiles[3]), RECENT("LastFile5", RecentFiles[4]), RECENT("LastFile6", RecentFiles[5]),
    RECENT("LastFile7", RecentFiles[6]), RECENT("LastFile8", RecentFiles[7]), RECENT("LastFile9", RecentFiles[8]),
    INTS("PosChron",        "%ld %ld",             "40 40",            PosChron, 2, nullptr, CorrectPosChron),
    INTS("PosOp",           "%ld %ld",             "150 125",          PosOp, 2, nullptr, CorrectPosOp),
    INTS("PosFilm",         "%ld %ld %ld %ld",     "137 256 394 98",   PosFilm, 4, nullptr, CorrectPosFilm),
    INTS("PosProfile",      "%ld %ld %ld %ld",     "10 10 200 100",    PosProfile, 4, nullptr, CorrectPosProfile),
    INTS("PosTrend",        "%ld %ld %ld %ld",     "100 100 520 120",  PosTrend, 4, nullptr, CorrectPosTrend),
    INTS("PosProg",         "%ld %ld %ld %ld",     "60 60 300 120",    PosProg, 4, nullptr, CorrectPosProg),
    INTS("PosTime",         "%ld %ld %ld %ld",     "40 40 400 200",    PosTime, 4, nullptr, CorrectPosTime),
    NUM("PosExp", SK_I32, "%ld %ld %ld %ld", "20 20 300 300", nullptr, PosExp, 4, nullptr, CorrectPosExp, WritePosExp),
};

const SettingsRowTable ServicesSettingsRows = SETTINGS_TABLE(Rows, ServicesSettingsReset);

void ServicesSettingsReset(void)
{
    ScreenReset();
    memcpy(PreferenceTable, PreferenceDefaults, sizeof PreferenceTable);
    SheetWasOpened = 0;
    ViewFrameExtraWidth = ViewFrameExtraHeight = 0;
    SettingsRowsReset(ServicesSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ServicesSettingsReset(), 1);
