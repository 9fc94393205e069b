// The shell's settings and their keys, with their start values.
#include "shell/shellsettings.h"

#include <cstdio>

#include "imagefiles/saveimage.h"
#include "services/settingsrowmacros.h"

int16_t OpenSplash;
int32_t ShowChron;
int32_t KeepLog;
int32_t TipIndex;
char HelpLoc[QV_MAX_PATH];
char TipFolder[QV_MAX_PATH];
int32_t ProgressLight;
int32_t DarkBack;
int16_t PaletteBeep;
int32_t ViewAdjust;
int32_t ModeZoom;
int32_t NoReSize;
int32_t Cstate;
char SeqImagesPath[QV_MAX_PATH];
char SeqListPath[QV_MAX_PATH];
char CapFile[SETTINGS_LONGER_TEXT];
int32_t CapCounter;
int32_t CapType;
int32_t CapDepth;
int32_t CapCompress;
int32_t CapQuality;
int16_t CapDelay;
int16_t CapMem;
int32_t NewImagePresetSize[4][2];
int32_t NewImagePresetColor[4][4];
char TTR_Path[SETTINGS_TTR_TEXT];
char TTR_File[SETTINGS_TTR_TEXT];

static int CorrectCapDepth(int32_t parsed)
{
    CapDepth = SaveDepthCodeFromSetting(CapDepth);
    return 0;
}

static const SettingsKeyRow Rows[] = {
    SHORT("OpenSplash",     "%d",                  "1",                OpenSplash,               nullptr),
    INT("ShowChron",        "%d",                  "0",                ShowChron,                nullptr),
    INT("KeepLog",          "%d",                  "0",                KeepLog,                  nullptr),
    INT("TODIdx",           "%d",                  "0",                TipIndex,                 nullptr),
    TEXT("HelpLoc",         255, "html_docs",                          HelpLoc),
    TEXT("TodPath",         VALUE, "c:\\data\\",                       TipFolder),
    INT("ProgressLight",    "%d",                  "0",                ProgressLight,            nullptr),
    INT("DarkBack",         "%d",                  "1",                DarkBack,                 nullptr),
    SHORT("PaletteBeep",    "%d",                  "0",                PaletteBeep,              nullptr),
    INT("ViewAdjust",       "%d",                  "0",                ViewAdjust,               nullptr),
    INT("ModeZoom",         "%d",                  "0",                ModeZoom,                 nullptr),
    INT("No Re-Size",       "%d",                  "0",                NoReSize,                 nullptr),
    INT("Cstate",           "%d",                  "0",                Cstate,                   nullptr),
    TEXT("SeqImagesPath",   256, "",                                   SeqImagesPath),
    TEXT("SeqListPath",     256, "",                                   SeqListPath),
    TEXT("CapFile",         SETTINGS_LONGER_TEXT, "",                  CapFile),
    INT("CapCounter",       "%ld",                 "1",                CapCounter,               nullptr),
    INT("CapType",          "%d",                  "9",                CapType,                  nullptr),
    INT("CapDepth",         "%d",                  "24",               CapDepth,                 CorrectCapDepth),
    INT("CapCompress",      "%d",                  "1",                CapCompress,              nullptr),
    INT("CapQuality",       "%d",                  "75",               CapQuality,               nullptr),
    SHORT("CapDelay",       "%d",                  "2",                CapDelay,                 nullptr),
    SHORT("CapMem",         "%d",                  "1",                CapMem,                   nullptr),
    INTS("newcust1",        "%ld %ld",             "320 240",          NewImagePresetSize[0], 2, nullptr),
    INTS("newcust2",        "%ld %ld",             "640 480",          NewImagePresetSize[1], 2, nullptr),
    INTS("newcust3",        "%ld %ld",             "800 600",          NewImagePresetSize[2], 2, nullptr),
    INTS("newcust4",        "%ld %ld",             "768 1024",         NewImagePresetSize[3], 2, nullptr),
    INTS("newcustd1",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[0], 4, nullptr),
    INTS("newcustd2",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[1], 4, nullptr),
    INTS("newcustd3",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[2], 4, nullptr),
    INTS("newcustd4",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[3], 4, nullptr),
    TEXT("TTR_Path",        SETTINGS_TTR_TEXT, "",                     TTR_Path),
    TEXT("TTR_File",        SETTINGS_TTR_TEXT, "",                     TTR_File),
};

const SettingsRowTable ShellSettingsRows = SETTINGS_TABLE(Rows, ShellSettingsReset);

void ShellSettingsReset(void)
{
    SettingsRowsReset(ShellSettingsRows);
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ShellSettingsReset(), 1);
