// The shell's settings and their keys, with their start values.
#include "shell/shellsettings.h"

#include <cstdio>

#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "shell/tips.h"
#include "services/settingsrowmacros.h"

// Defines the shell's settings as plain globals and ties them to their keys through the Rows
// table, which gives start values as text and, where needed, a range or a correction.
// ShellSettingsRows hands the rows and ShellSettingsReset to the code that walks all floors. The
// globals are zero until ShellSettingsReset runs during static initialisation; after that other
// shell code reads and changes them directly.
int16_t OpenSplash;
int32_t ShowChron;
int32_t KeepLog;
// LoadTipFrom picks the tip with this number. TipCountOnce sets it to TIP_COUNT_ALL for a while to
// read through the whole file, then puts the old value back.
int32_t TipIndex;
char HelpLoc[QV_MAX_PATH];
// LoadTip may append a backslash to this buffer in place, so the text can end up one character
// longer than what was set.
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
SaveSettingsRecord CaptureSaveSettings;
// This and the next three are references into CaptureSaveSettings, so a change through either name
// is seen by both, and the record can be passed whole without copying values back.
int32_t& CapType = CaptureSaveSettings.Type;
int32_t& CapDepth = CaptureSaveSettings.Depth;
int32_t& CapCompress = CaptureSaveSettings.Compress;
int32_t& CapQuality = CaptureSaveSettings.Quality;
int16_t CapDelay;
int16_t CapMem;
int32_t NewImagePresetSize[4][2];
int32_t NewImagePresetColor[4][4];
char TTR_Path[SETTINGS_TTR_TEXT];
char TTR_File[SETTINGS_TTR_TEXT];

// Converts the value in place: it reads CapDepth itself, so the setting must already hold the
// number from the file when this is called.
static int CorrectCapDepth(int32_t parsed)
{
    CapDepth = SaveDepthCodeFromSetting(CapDepth);
    return 0;
}

// The upper bound stays below TIP_COUNT_ALL, the number TipCountOnce uses for a tip that is not to
// be reached.
static const SettingsRange TipRange[] = {{0, TIP_COUNT_ALL - 1, SETTINGS_KEEP}};
// The next number can always be counted on to.
static const SettingsRange CounterRange[] = {{0, INT32_MAX - 1, SETTINGS_CLAMP}};
static const SettingsRange CaptureTypeRange[] = {{0, FILETYPE_PNG, SETTINGS_KEEP}};
static const SettingsRange QualityRange[] = {{0, 100, SETTINGS_CLAMP}};
static const SettingsRange DelayRange[] = {{0, 20, SETTINGS_CLAMP}};   // seconds, as the capture dialog offers
// One range for each number of a preset, width then height; the lower bound of 1 rules out a side
// of zero.
static const SettingsRange PresetSizeRanges[] = {{1, 32767, SETTINGS_CLAMP}, {1, 32767, SETTINGS_CLAMP}};
static const SettingsRange PresetColorRanges[] = {
    {0, 255, SETTINGS_CLAMP}, {0, 255, SETTINGS_CLAMP}, {0, 255, SETTINGS_CLAMP}, {0, 1, SETTINGS_KEEP},
};

// The order of rows here is free, because FindFloorRow looks them up by name, but each key must
// also stand in SettingsKeyOrder, or SettingsKeysGather counts a fault. In an INTS row the count
// has to agree with the format and the ranges: "newcust1" holds two numbers, so "320 240" gives a
// width of 320 and a height of 240.
static const SettingsKeyRow Rows[] = {
    FLAG16("OpenSplash",                           "1",                OpenSplash),
    FLAG("ShowChron",                              "0",                ShowChron),
    FLAG("KeepLog",                                "0",                KeepLog),
    INT("TODIdx",           "%d",                  "0",                TipIndex, TipRange,       nullptr),
    TEXT("HelpLoc",         255, "html_docs",                          HelpLoc),
    TEXT("TodPath",         VALUE, "c:\\data\\",                       TipFolder),
    FLAG("ProgressLight",                          "0",                ProgressLight),
    FLAG("DarkBack",                               "1",                DarkBack),
    FLAG16("PaletteBeep",                          "0",                PaletteBeep),
    FLAG("ViewAdjust",                             "0",                ViewAdjust),
    FLAG("ModeZoom",                               "0",                ModeZoom),
    FLAG("No Re-Size",                             "0",                NoReSize),
    FLAG("Cstate",                                 "0",                Cstate),
    TEXT("SeqImagesPath",   256, "",                                   SeqImagesPath),
    TEXT("SeqListPath",     256, "",                                   SeqListPath),
    TEXT("CapFile",         SETTINGS_LONGER_TEXT, "",                  CapFile),
    INT("CapCounter",       "%ld",                 "1",                CapCounter, CounterRange, nullptr),
    INT("CapType",          "%d",                  "9",                CapType, CaptureTypeRange, nullptr),
    INT("CapDepth",         "%d",                  "24",               CapDepth, nullptr,        CorrectCapDepth),
    FLAG("CapCompress",                            "1",                CapCompress),
    INT("CapQuality",       "%d",                  "75",               CapQuality, QualityRange, nullptr),
    SHORT("CapDelay",       "%d",                  "2",                CapDelay, DelayRange,     nullptr),
    FLAG16("CapMem",                               "1",                CapMem),
    INTS("newcust1",        "%ld %ld",             "320 240",          NewImagePresetSize[0], 2, PresetSizeRanges, nullptr),
    INTS("newcust2",        "%ld %ld",             "640 480",          NewImagePresetSize[1], 2, PresetSizeRanges, nullptr),
    INTS("newcust3",        "%ld %ld",             "800 600",          NewImagePresetSize[2], 2, PresetSizeRanges, nullptr),
    INTS("newcust4",        "%ld %ld",             "768 1024",         NewImagePresetSize[3], 2, PresetSizeRanges, nullptr),
    INTS("newcustd1",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[0], 4, PresetColorRanges, nullptr),
    INTS("newcustd2",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[1], 4, PresetColorRanges, nullptr),
    INTS("newcustd3",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[2], 4, PresetColorRanges, nullptr),
    INTS("newcustd4",       "%ld %ld %ld %ld",     "0 0 0 0",          NewImagePresetColor[3], 4, PresetColorRanges, nullptr),
    TEXT("TTR_Path",        SETTINGS_TTR_TEXT, "",                     TTR_Path),
    TEXT("TTR_File",        SETTINGS_TTR_TEXT, "",                     TTR_File),
};

const SettingsRowTable ShellSettingsRows = SETTINGS_TABLE(Rows, ShellSettingsReset);

void ShellSettingsReset(void)
{
    SettingsRowsReset(ShellSettingsRows);
    // No row holds ChromaSS, so resetting the rows cannot reach it; without this line a reset
    // would leave the capture's last value in place.
    CaptureSaveSettings.ChromaSS = JPEG_CHROMA_START;
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (ShellSettingsReset(), 1);
