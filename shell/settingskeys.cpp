// The keys of the main settings file "LUMQV.ini" in the file's order, gathered from the
// floors that own them: each floor keeps its settings' rows, with their start values and
// corrections, beside its settings. SettingsLoad, SettingsSave and SettingsReset walk the
// gathered table (shell/settingsfile.cpp holds the walking).
#include <cstring>

#include "animation/animsettings.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "opframework/panelsettings.h"
#include "opframework/runsettings.h"
#include "ops/operationsettings.h"
#include "scene3d/scenesettings.h"
#include "scripting/scriptsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "shell/shellsettings.h"

// Builds the SettingsKeys array, which lists pointers to the floors' settings rows in the order
// the settings file uses. SettingsKeysGather looks up each name of SettingsKeyOrder through
// FindFloorRow and runs during static initialisation, so the array is filled before main starts.
// SettingsReset goes to the floors' tables directly and needs no gathered array. The rows stay
// where their floors define them; only pointers are collected here. A new setting therefore needs
// a row on its floor and a name in the order list, and a new floor also needs an entry in
// SettingsFloorTables.
#define LUMQV "LumQv"

// One place in the file's order. Section and key together identify a setting, since FindFloorRow
// compares both: {"FKeys", "F1"} finds only a row that carries both names.
struct SettingsKeyName {
    const char* Section;
    // Must match the floor's row letter for letter, with the same case and blanks: "No Re-Size"
    // would not be found as "No Re-size".
    const char* Key;
};

// The order of the keys in a fresh file, kept so that files keep their bytes. Reading order
// matters only where a correction uses another key: "PosMain" first (the other positions are
// corrected against the frame), the preferences right after it, and "FilmSize" after
// "FrameControl" (the frames must fit the film size).
static const SettingsKeyName SettingsKeyOrder[] = {
    {LUMQV, "PosMain"}, {LUMQV, "UserPrefs001"}, {LUMQV, "UserPrefs002"}, {LUMQV, "UserPrefs003"},
    {LUMQV, "UserPrefs004"}, {LUMQV, "UserPrefs005"}, {LUMQV, "UserPrefs006"}, {LUMQV, "UserPrefs007"},
    {LUMQV, "UserPrefs008"}, {LUMQV, "UserPrefs009"}, {LUMQV, "UserPrefs010"}, {LUMQV, "UserPrefs011"},
    {LUMQV, "UserPrefs012"}, {LUMQV, "UserPrefs013"}, {LUMQV, "UserPrefs014"}, {LUMQV, "UserPrefs015"},
    {LUMQV, "UserPrefs016"}, {LUMQV, "UserPrefs017"}, {LUMQV, "UserPrefs018"}, {LUMQV, "UserPrefs019"},
    {LUMQV, "UserPrefs020"}, {LUMQV, "UserPrefs021"}, {LUMQV, "PosView"}, {LUMQV, "PosTool"},
    {LUMQV, "OpenSplash"}, {LUMQV, "ShowChron"}, {LUMQV, "KeepLog"}, {LUMQV, "TODIdx"}, {LUMQV, "HelpLoc"},
    {LUMQV, "TodPath"}, {LUMQV, "PlugPath"}, {LUMQV, "ImporterPath"}, {LUMQV, "Operation"}, {LUMQV, "HideOp"},
    {LUMQV, "ToolText"}, {LUMQV, "ProgressLight"}, {LUMQV, "DarkBack"}, {LUMQV, "PaletteBeep"},
    {LUMQV, "ViewAdjust"}, {LUMQV, "ModeZoom"}, {LUMQV, "No Re-Size"}, {LUMQV, "Cstate"}, {LUMQV, "CHTools"},
    {LUMQV, "CVTools"}, {LUMQV, "CHPos"}, {LUMQV, "CVPos"}, {LUMQV, "LastDir1"}, {LUMQV, "LastDir2"},
    {LUMQV, "LastDir3"}, {LUMQV, "LastDir4"}, {LUMQV, "LastDir5"}, {LUMQV, "LastDir6"}, {LUMQV, "LastDir7"},
    {LUMQV, "LastDir8"}, {LUMQV, "LastDir9"}, {LUMQV, "LastFile1"}, {LUMQV, "LastFile2"},
    {LUMQV, "LastFile3"}, {LUMQV, "LastFile4"}, {LUMQV, "LastFile5"}, {LUMQV, "LastFile6"},
    {LUMQV, "LastFile7"}, {LUMQV, "LastFile8"}, {LUMQV, "LastFile9"}, {"FKeys", "F1"}, {"FKeys", "F2"},
    {"FKeys", "F3"}, {"FKeys", "F4"}, {"FKeys", "F5"}, {"FKeys", "F6"}, {"FKeys", "F7"}, {"FKeys", "F8"},
    {"FKeys", "F9"}, {"FKeys", "PF1"}, {"FKeys", "PF2"}, {"FKeys", "PF3"}, {"FKeys", "PF4"}, {"FKeys", "PF5"},
    {"FKeys", "PF6"}, {"FKeys", "PF7"}, {"FKeys", "PF8"}, {"FKeys", "PF9"}, {LUMQV, "DisplayMode"},
    {LUMQV, "GridDisplayMode"}, {LUMQV, "GridColor"}, {LUMQV, "CheckerAlpha"}, {LUMQV, "AlphaBack"},
    {LUMQV, "AlphaColor"}, {LUMQV, "AlphaCheck"}, {LUMQV, "BackColor"}, {LUMQV, "KeepAspect"},
    {LUMQV, "ModAlpha"}, {LUMQV, "WithAlpha"}, {LUMQV, "AlphaPlaceMode"}, {LUMQV, "TransNewImage"},
    {LUMQV, "UndoWant"}, {LUMQV, "CustomColor1"}, {LUMQV, "CustomColor2"}, {LUMQV, "CustomColor3"},
    {LUMQV, "CustomColor4"}, {LUMQV, "CustomColor5"}, {LUMQV, "CustomColor6"}, {LUMQV, "CustomColor7"},
    {LUMQV, "CustomColor8"}, {LUMQV, "CustomColor9"}, {LUMQV, "CustomColor10"}, {LUMQV, "CustomColor11"},
    {LUMQV, "CustomColor12"}, {LUMQV, "CustomColor13"}, {LUMQV, "CustomColor14"}, {LUMQV, "CustomColor15"},
    {LUMQV, "CustomColor16"}, {LUMQV, "LineDash1"}, {LUMQV, "LineDash2"}, {LUMQV, "LineHandle"},
    {LUMQV, "PrevDash1"}, {LUMQV, "PrevDash2"}, {LUMQV, "AreaMode"}, {LUMQV, "WorkMethod"}, {LUMQV, "FontAA"},
    {LUMQV, "CornerShape"}, {LUMQV, "CornerRect"}, {LUMQV, "CornerRound"}, {LUMQV, "CornerOval"},
    {LUMQV, "Feathering"}, {LUMQV, "Splatter"}, {LUMQV, "KeyColor"}, {LUMQV, "WandRange"},
    {LUMQV, "RGBRange"}, {LUMQV, "HSLRange"}, {LUMQV, "TOLRange"}, {LUMQV, "NumMode"}, {LUMQV, "Font"},
    {LUMQV, "FontColor"}, {LUMQV, "Points"}, {LUMQV, "Weight"}, {LUMQV, "Italic"}, {LUMQV, "AreaPath"},
    {LUMQV, "SpacePath"}, {"IShapes", "IShapePath"}, {"IShapes", "IShapeName"}, {"IShapes", "IShapeExtn"},
    {LUMQV, "SaveType"}, {LUMQV, "SaveDepth"}, {LUMQV, "SaveCompress"}, {LUMQV, "JPEGQuality"},
    {LUMQV, "JPEGChromaSS"}, {LUMQV, "Ordered"}, {LUMQV, "ChooseColors"}, {LUMQV, "LockAfterFirst"},
    {LUMQV, "ImagePath"}, {LUMQV, "SaveName"}, {LUMQV, "SavePath"}, {LUMQV, "SaveExtn"},
    {LUMQV, "CMYKPlates"}, {LUMQV, "CSepPath"}, {LUMQV, "CSepName"}, {LUMQV, "CSepExtn"}, {LUMQV, "SeqType"},
    {LUMQV, "SeqDepth"}, {LUMQV, "SeqCompress"}, {LUMQV, "SeqQuality"}, {LUMQV, "SaveResult"},
    {LUMQV, "OutName"}, {LUMQV, "OutPath"}, {LUMQV, "OutExtn"}, {LUMQV, "SeqImagesPath"},
    {LUMQV, "SeqListPath"}, {LUMQV, "CapFile"}, {LUMQV, "CapCounter"}, {LUMQV, "CapType"},
    {LUMQV, "CapDepth"}, {LUMQV, "CapCompress"}, {LUMQV, "CapQuality"}, {LUMQV, "CapDelay"},
    {LUMQV, "CapMem"}, {LUMQV, "FrameControl"}, {LUMQV, "ShowFilm"}, {LUMQV, "FilmSpeed"},
    {LUMQV, "FilmPong"}, {LUMQV, "FilmReverse"}, {LUMQV, "FilmScrolling"}, {LUMQV, "FilmSize"},
    {LUMQV, "AnimMillis"}, {LUMQV, "CellSize"}, {LUMQV, "FilmPath"}, {LUMQV, "FilmAVIPath"},
    {LUMQV, "FilmFLCPath"}, {LUMQV, "FilmMNGPath"}, {LUMQV, "FilmGIFPath"}, {LUMQV, "TimeLinePath"},
    {LUMQV, "ProjPath"}, {LUMQV, "ProjectPath"}, {LUMQV, "NewImage"}, {LUMQV, "newcust1"},
    {LUMQV, "newcust2"}, {LUMQV, "newcust3"}, {LUMQV, "newcust4"}, {LUMQV, "newcustd1"}, {LUMQV, "newcustd2"},
    {LUMQV, "newcustd3"}, {LUMQV, "newcustd4"}, {LUMQV, "RedPlace"}, {LUMQV, "EnlPlace"}, {LUMQV, "CBFull"},
    {LUMQV, "LevelsFull"}, {LUMQV, "WindowFull"}, {LUMQV, "WindowCWhite"}, {LUMQV, "ColorFill"},
    {LUMQV, "ParticleSystem"}, {LUMQV, "PartiPath"}, {LUMQV, "PartiPalPath"}, {LUMQV, "PartiScale"},
    {LUMQV, "ConvoPath"}, {LUMQV, "SettingsPath"}, {LUMQV, "CaddyPath"}, {LUMQV, "PalUsePath"},
    {LUMQV, "TTR_Path"}, {LUMQV, "TTR_File"}, {LUMQV, "ScriptPath"}, {LUMQV, "ScriptFilename"},
    {LUMQV, "PlugFile"}, {LUMQV, "DEMPath"}, {LUMQV, "RawTriPath"}, {LUMQV, "RawTriFN"}, {LUMQV, "L3DPath"},
    {LUMQV, "L3DFN"}, {LUMQV, "ScenePath"}, {LUMQV, "SceneFile"}, {LUMQV, "ShowThumbs"},
    {LUMQV, "FastThumbs"}, {LUMQV, "UseFThumbs"}, {LUMQV, "ThumbProp"}, {LUMQV, "ThumbOLan"},
    {LUMQV, "Thumbing"}, {LUMQV, "AAThumbs"}, {LUMQV, "ShThumbs"}, {LUMQV, "ThumbQ"}, {LUMQV, "ThumbX"},
    {LUMQV, "ThumbY"}, {LUMQV, "DThumbX"}, {LUMQV, "DThumbY"}, {LUMQV, "dlg_xp"}, {LUMQV, "dlg_yp"},
    {LUMQV, "CtSize"}, {LUMQV, "DelDes"}, {LUMQV, "IMnameshow"}, {LUMQV, "IMsortmode"},
    {LUMQV, "IMmovecheck"}, {LUMQV, "IMfiltermode"}, {LUMQV, "IMfilter"}, {LUMQV, "IMgrWidth"},
    {LUMQV, "IMgrHeight"}, {LUMQV, "IMgrXPos"}, {LUMQV, "IMgrYPos"}, {LUMQV, "IMgrDirWidth"},
    {LUMQV, "IMcBack"}, {LUMQV, "IMcSele"}, {LUMQV, "IMcText"}, {LUMQV, "IMcPapr"}, {LUMQV, "ThumbBackDrop"},
    {LUMQV, "PosChron"}, {LUMQV, "PosOp"}, {LUMQV, "PosFilm"}, {LUMQV, "PosProfile"}, {LUMQV, "PosTrend"},
    {LUMQV, "PosProg"}, {LUMQV, "PosTime"}, {LUMQV, "PosExp"},
};

// Taken from the array itself, so adding or removing a name needs no second edit. It is a
// compile-time constant and thus ready for SettingsKeysGather, which runs before main.
const int32_t SettingsKeyCount = (int32_t)(sizeof SettingsKeyOrder / sizeof SettingsKeyOrder[0]);
// Parallel to SettingsKeyOrder: index 0 is the row of "PosMain", index 1 that of "UserPrefs001".
// The entries start as null, as static storage does, and an entry stays null when no floor has a
// row for its name.
const SettingsKeyRow* SettingsKeys[sizeof SettingsKeyOrder / sizeof SettingsKeyOrder[0]];

// Every floor's rows, bottom first, and the way back to its start values.
const SettingsRowTable* const SettingsFloorTables[] = {
    &ServicesSettingsRows, &FilmSettingsRows, &DisplaySettingsRows, &PanelSettingsRows, &RunSettingsRows,
    &FileSettingsRows, &AreaSettingsRows, &ManagerSettingsRows, &AnimSettingsRows, &OperationSettingsRows,
    &SceneSettingsRows, &ScriptSettingsRows, &ShellSettingsRows, nullptr,
};
// Goes through each floor's Reset function rather than through the gathered rows, because a floor
// may have start values without a key: ShellSettingsReset also sets the capture's ChromaSS, which
// no row holds.
void SettingsReset(void)
{
    // The closing nullptr ends the walk, so a new table has to be placed before it.
    for (int32_t t = 0; SettingsFloorTables[t]; t++) SettingsFloorTables[t]->Reset();
}

// Searches the floors in table order and returns the first row whose section and key both match.
// The result points into the floor's own array, not to a copy, so a row must not move once
// gathered. Null means that no floor owns the name.
static const SettingsKeyRow* FindFloorRow(const char* section, const char* key)
{
    for (int32_t t = 0; SettingsFloorTables[t]; t++) {
        const SettingsRowTable* table = SettingsFloorTables[t];
        for (int32_t i = 0; i < table->Count; i++)
            if (strcmp(table->Rows[i].Section, section) == 0 && strcmp(table->Rows[i].Key, key) == 0)
                return &table->Rows[i];
    }
    return nullptr;
}

// Returns the number of faults: one for each name without a row, plus one if the totals differ.
// With one misspelt name in the order list the totals still agree and the result is 1. With a row
// added on a floor but not named in the list, each name is found, yet the sum is one too high, and
// the result is again 1.
int32_t SettingsKeysGather(void)
{
    int32_t faults = 0, rows = 0;
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        // Stored even when null, so that the index keeps matching SettingsKeyOrder.
        SettingsKeys[i] = FindFloorRow(SettingsKeyOrder[i].Section, SettingsKeyOrder[i].Key);
        if (!SettingsKeys[i]) faults++;
    }
    // Counts from the floors' side, since the loop above starts from the names and cannot notice a
    // row that none of them mentions.
    for (int32_t t = 0; SettingsFloorTables[t]; t++) rows += SettingsFloorTables[t]->Count;
    // A row no key of the order names would never be read or written.
    if (rows != SettingsKeyCount) faults++;
    return faults;
}

// The comma expression runs the gathering for its effect and gives the variable its value 1; the
// fault count is dropped here. C++ leaves the order of initialisation between source files open,
// so the tables read here must be constant data, not values that another file's start-up code
// fills in.
[[maybe_unused]] static const int SettingsKeysGathered = (SettingsKeysGather(), 1);
