// The main settings file's key table: what a raw value in "LUMQV.ini" gives the globals
// after the corrections, what SettingsSave writes back, missing and empty keys, garbage.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "display/palette.h"
#include "display/separations.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "services/inifile.h"
#include "services/recent.h"
#include "animation/animsettings.h"
#include "animation/filmstore.h"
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
#include "services/settingsrows.h"
#include "shell/shellsettings.h"
#include "shell/settingsfile.h"
#include "services/winpos.h"
#include "tests/testutil.h"

// Each test gets fresh globals and a settings file of its own. LoadBody and Written are the two
// halves most tests use: the first turns file text into globals, the second turns the globals back
// into the text that would be saved.
class SettingsTest : public QvTest {
protected:
    std::string File;
    void SetUp() override
    {
        QvTest::SetUp();
        SettingsFileReset();
        IniFileReset();
        WinPosReset();
        PaletteGlobalsReset();
        // The operation number is set here by hand, apart from the resets above, so that the
        // default 3131 seen after a load must come from the load.
        CurrentOpId = 0;
        File = TempPath(".ini");
        snprintf(SettingsFileName, sizeof SettingsFileName, "%s", File.c_str());
    }
    void TearDown() override
    {
        remove(File.c_str());
        SettingsFileReset();
        QvTest::TearDown();
    }
    // Writes "[LumQv]" and the lines of body, then reads the settings.
    void LoadBody(const char* body)
    {
        // The file is replaced as a whole, and binary mode keeps its bytes as given. Globals are
        // not reset here, so a test that loads several bodies and expects starting values must
        // call SettingsReset before each. A failed assertion leaves only this function, not the
        // calling test.
        FILE* f = fopen(File.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fprintf(f, "[LumQv]\n%s", body);
        fclose(f);
        SettingsLoad();
    }
};

// Searches by key name alone and returns the first match in file order, whatever its section.
// FindSectionRow below is for callers that must tell sections apart.
static const SettingsKeyRow* FindRow(const char* key)
{
    for (int32_t i = 0; i < SettingsKeyCount; i++)
        if (strcmp(SettingsKeys[i]->Key, key) == 0) return SettingsKeys[i];
    return nullptr;
}

// Formats from the globals as they are now and does not read the file. The two texts in brackets
// stand for a key that has no row and a row the writer skips, so a comparison fails with a
// readable reason instead of a null pointer.
static std::string Written(const char* key)
{
    const SettingsKeyRow* row = FindRow(key);
    if (!row) return "(no row)";
    char out[1024];
    if (!SettingsFormatRow(row, out, sizeof out)) return "(not written)";
    return out;
}

// raw file lines -> one global after the corrections -> the text SettingsSave writes
struct NumberCase {
    // Body holds whole lines, each with its line break, and an empty Body means that the key is
    // missing from the file.
    const char* Body;
    const char* Key;
    // A plain function pointer, so the lambdas in the table capture nothing and read the global at
    // the moment of the call, after the load. Some pack two globals into one number to check both
    // at once.
    int64_t (*Get)(void);
    int64_t Stored;
    const char* Written;
};

// Packed values read like this: NewImage width 320 and height 200 give 320 * 10000 + 200 =
// 3200200, and "GridColor=1 2 3" gives 3 * 1000 + 255 = 3255, the third byte and the alpha.
// "KeyColor=9 8 x 1" stops at x, so the third field keeps 255 and the 1 after it is not read. The
// film's frame counts from 0 and the time line's from 1, hence 3 beside 4 for the same key.
static const NumberCase NumberCases[] = {
    // missing keys take their default text
    {"", "CVTools", [] { return (int64_t)CVTools; }, 8, "8"},
    {"", "AreaMode", [] { return (int64_t)AreaToolMode; }, 9755, "9755"},
    {"", "Points", [] { return (int64_t)AreaFontHeight; }, -23, "23"},
    {"", "FrameControl", [] { return (int64_t)TimeLineModel.CurrentFrame; }, 4, "7 1 7 4"},
    {"", "FrameControl", [] { return (int64_t)FilmCurrentFrame; }, 3, "7 1 7 4"},
    {"", "CellSize", [] { return (int64_t)CellSize[0]; }, 36, "36 32"},
    {"", "UndoWant", [] { return (int64_t)UndoWant; }, 20, "20"},
    {"", "SaveDepth", [] { return (int64_t)SaveDepth; }, 2, "2"},  // the "24" default is a bit count
    {"", "UserPrefs016", [] { return (int64_t)PreferenceTable[PREF_MANAGER_OPEN_ON_START].Value; }, 0, "0"},
    {"", "UserPrefs001", [] { return (int64_t)PreferenceTable[PREF_SPLASH].Value; }, 1, "1"},
    {"", "Operation", [] { return (int64_t)CurrentOpId; }, 3131, "3131"},
    // corrections
    {"CVTools=0\n", "CVTools", [] { return (int64_t)CVTools; }, 5, "5"},
    {"CVTools=9\n", "CVTools", [] { return (int64_t)CVTools; }, 5, "5"},
    {"CHTools=9\n", "CHTools", [] { return (int64_t)CHTools; }, 3, "3"},
    {"CHTools=8\n", "CHTools", [] { return (int64_t)CHTools; }, 8, "8"},
    {"AreaMode=1\n", "AreaMode", [] { return (int64_t)AreaToolMode; }, 9750, "9750"},
    {"AreaMode=9765\n", "AreaMode", [] { return (int64_t)AreaToolMode; }, 9765, "9765"},
    {"AreaMode=0\n", "AreaMode", [] { return (int64_t)AreaToolMode; }, 9755, "9755"},
    {"AreaMode=12000\n", "AreaMode", [] { return (int64_t)AreaToolMode; }, 9755, "9755"},
    {"Points=150\n", "Points", [] { return (int64_t)AreaFontHeight; }, -23, "23"},
    {"Points=12\n", "Points", [] { return (int64_t)AreaFontHeight; }, -12, "12"},
    {"Points=-2147483648\n", "Points", [] { return (int64_t)AreaFontHeight; }, -23, "23"},
    {"Feathering=-5\n", "Feathering", [] { return (int64_t)Feathering; }, 0, "0"},
    {"Feathering=500\n", "Feathering", [] { return (int64_t)Feathering; }, 200, "200"},
    {"ThumbX=100\n", "ThumbX", [] { return (int64_t)ThumbX; }, 128, "128"},
    {"ThumbX=256\n", "ThumbX", [] { return (int64_t)ThumbX; }, 256, "256"},
    {"DThumbX=64\n", "DThumbX", [] { return (int64_t)DThumbX; }, 64, "64"},
    {"DThumbY=192\n", "DThumbY", [] { return (int64_t)DThumbY; }, 192, "192"},
    {"ThumbQ=10\n", "ThumbQ", [] { return (int64_t)ThumbQ; }, 75, "75"},
    {"ThumbQ=101\n", "ThumbQ", [] { return (int64_t)ThumbQ; }, 75, "75"},
    {"ThumbQ=25\n", "ThumbQ", [] { return (int64_t)ThumbQ; }, 25, "25"},
    {"ThumbQ=100\n", "ThumbQ", [] { return (int64_t)ThumbQ; }, 100, "100"},
    {"JPEGChromaSS=-1\n", "JPEGChromaSS", [] { return (int64_t)JPEGChromaSS; }, 89, "89"},
    {"JPEGChromaSS=101\n", "JPEGChromaSS", [] { return (int64_t)JPEGChromaSS; }, 89, "89"},
    {"FilmSpeed=5000\n", "FilmSpeed", [] { return (int64_t)FilmSpeed; }, 1000, "1000"},
    {"FilmSpeed=-3\n", "FilmSpeed", [] { return (int64_t)FilmSpeed; }, 0, "0"},
    {"CellSize=32 32\n", "CellSize", [] { return (int64_t)CellSize[0]; }, 36, "36 32"},
    {"CellSize=32 40\n", "CellSize", [] { return (int64_t)CellSize[0]; }, 32, "32 40"},
    {"NewImage=0 200 100 100 30 30 70\n", "NewImage", [] { return (int64_t)NewImageWidth * 10000 + NewImageHeight; },
     3200200, "320 200 100 100 30 30 70"},
    {"NewImage=640 480 0 72 1 2 3\n", "NewImage", [] { return (int64_t)NewImageXRes * 1000 + NewImageYRes; }, 100100,
     "640 480 100 100 1 2 3"},
    {"FrameControl=10 1 10 0\n", "FrameControl", [] { return (int64_t)TimeLineModel.CurrentFrame; }, 1, "10 1 10 1"},
    {"FrameControl=10 1 10 0\n", "FrameControl", [] { return (int64_t)FilmCurrentFrame; }, 0, "10 1 10 1"},
    {"FrameControl=10 1 10 -2147483648\n", "FrameControl", [] { return (int64_t)FilmCurrentFrame; }, 0, "10 1 10 1"},
    // Depths stored as bit counts (the old default "24") become save-depth codes.
    {"SaveDepth=24\n", "SaveDepth", [] { return (int64_t)SaveDepth; }, 2, "2"},
    {"SaveDepth=5\n", "SaveDepth", [] { return (int64_t)SaveDepth; }, 5, "5"},
    {"SaveDepth=8\n", "SaveDepth", [] { return (int64_t)SaveDepth; }, 5, "5"},
    {"SeqDepth=32\n", "SeqDepth", [] { return (int64_t)SeqDepth; }, 0, "0"},
    {"CapDepth=24\n", "CapDepth", [] { return (int64_t)CapDepth; }, 2, "2"},
    {"Operation=0\n", "Operation", [] { return (int64_t)CurrentOpId; }, 3131, "3131"},
    {"Operation=3136\n", "Operation", [] { return (int64_t)CurrentOpId; }, 3136, "3136"},
    // "Alpha only" is written as "alpha in alpha views", in the global as well
    {"ModAlpha=1\n", "ModAlpha", [] { return (int64_t)ModAlpha; }, 1, "2"},
    {"ModAlpha=0\n", "ModAlpha", [] { return (int64_t)ModAlpha; }, 0, "0"},
    // 20 and above keep the depth chosen from the screen (24 bits: 0); so do non-depths
    {"DisplayMode=20\n", "DisplayMode", [] { return (int64_t)DisplayDepthMode; }, 0, "0"},
    {"DisplayMode=3\n", "DisplayMode", [] { return (int64_t)DisplayDepthMode; }, 3, "3"},
    {"DisplayMode=12\n", "DisplayMode", [] { return (int64_t)DisplayDepthMode; }, 0, "0"},
    {"DisplayMode=-1\n", "DisplayMode", [] { return (int64_t)DisplayDepthMode; }, 0, "0"},
    // fields: the first unreadable one and all after it keep their values
    {"Splatter=5 6\n", "Splatter", [] { return (int64_t)SplatterSeed * 1000 + SplatterSizing; }, 6100,
     "5 6 0 100 1 0"},
    {"Splatter=1 2 1 50 0 1\n", "Splatter", [] { return (int64_t)SplatterRects; }, 1, "1 2 1 50 0 1"},
    {"KeyColor=9 8 x 1\n", "KeyColor", [] { return (int64_t)KeyColor[2]; }, 255, "9 8 255 1 20 20 20 40 40 40"},
    {"WandRange=2\n", "WandRange", [] { return (int64_t)WandMode; }, 2, "2 20 20 20 40 40 40"},
    {"CMYKPlates=1 2 3\n", "CMYKPlates", [] { return (int64_t)SeparationSettings.MagentaInkMix; }, 3,
     "1 2 3 40 300 7 0"},
    {"FontColor=1 2 3\n", "FontColor", [] { return (int64_t)FontColor[2]; }, 3, "1 2 3"},
    // missing: compiled values; empty: unchanged
    {"", "KeyColor", [] { return (int64_t)KeyMode; }, 1, "0 0 255 1 20 20 20 40 40 40"},
    {"KeyColor=\n", "KeyColor", [] { return (int64_t)KeyRgbRange[0]; }, 20, "0 0 255 1 20 20 20 40 40 40"},
    {"CVTools=\n", "CVTools", [] { return (int64_t)CVTools; }, 8, "8"},
    // garbage: no number keeps the value, then the correction runs
    {"CVTools=abc\n", "CVTools", [] { return (int64_t)CVTools; }, 8, "8"},
    {"Feathering=9999999999999999999999\n", "Feathering", [] { return (int64_t)Feathering; }, 200, "200"},
    {"UndoWant=-99999999999\n", "UndoWant", [] { return (int64_t)UndoWant; }, 0, "0"},
    {"UndoWant=32001\n", "UndoWant", [] { return (int64_t)UndoWant; }, 32000, "32000"},
    {"KeepAspect=70000\n", "KeepAspect", [] { return (int64_t)KeepAspect; }, 1, "1"},
    {"KeepAspect=0\n", "KeepAspect", [] { return (int64_t)KeepAspect; }, 0, "0"},
    {"Italic=257\n", "Italic", [] { return (int64_t)AreaFontItalic; }, 1, "1"},
    {"CapDelay= 7 \n", "CapDelay", [] { return (int64_t)CapDelay; }, 7, "7"},
    // byte colours: three bytes and alpha 255; an empty value keeps the colour
    {"GridColor=1 2 3\n", "GridColor", [] { return (int64_t)GridColor[2] * 1000 + GridColor[3]; }, 3255, "1 2 3"},
    {"GridColor=\n", "GridColor", [] { return (int64_t)GridColor[0]; }, 127, "127 127 127"},
    {"ThumbBackDrop=\n", "ThumbBackDrop", [] { return (int64_t)ThumbBackDrop[3]; }, 255, "0 0 0"},
    {"BackColor=\n", "BackColor", [] { return (int64_t)BackColor[1]; }, 0, "0 0 0"},
    {"ColorFill=7 8 9\n", "ColorFill", [] { return (int64_t)FillColor[0]; }, 7, "  7   8   9"},
    // custom colours: 1..15 from the table, 16 from the operations' colour
    {"CustomColor3=10 20 30\n", "CustomColor3", [] { return (int64_t)CustomColorTable[2][1]; }, 20, " 10  20  30"},
    {"CustomColor16=1 2 3\n", "CustomColor16", [] { return (int64_t)OpColorBlue; }, 3, "  1   2   3"},
    {"UserPrefs016=1\n", "UserPrefs016", [] { return (int64_t)PreferenceTable[PREF_MANAGER_OPEN_ON_START].Value; },
     1, "1"},
    {"UserPrefs001=0\n", "UserPrefs001", [] { return (int64_t)PreferenceTable[PREF_SPLASH].Value; }, 0, "0"},
    // keys match without regard to case
    {"cvtools=2\n", "CVTools", [] { return (int64_t)CVTools; }, 2, "2"},
};

TEST_F(SettingsTest, NumberKeysParseCorrectAndWrite)
{
    for (const NumberCase& c : NumberCases) {
        SCOPED_TRACE(std::string(c.Key) + " <- \"" + c.Body + "\"");
        // A key with no readable value keeps what its global held, so each row has to begin at the
        // compiled values or it would see the number left by the row before. The palette and
        // separation globals have resets of their own.
        SettingsReset();
        PaletteGlobalsReset();
        SeparationGlobalsReset();
        CurrentOpId = 0;
        LoadBody(c.Body);
        // The stored value is checked before the text, because formatting can change the global:
        // ModAlpha is 1 after the load and becomes 2 when Written prepares it for the file.
        EXPECT_EQ(c.Get(), c.Stored);
        EXPECT_EQ(Written(c.Key), c.Written);
    }
}

struct TextCase {
    const char* Body;
    const char* Key;
    // The name TextOf looks up, not the key itself. A misspelt name gives "(unknown)" and fails
    // the comparison.
    const char* Global;
    const char* Stored;
};

// The table is built on each call but holds pointers to the global buffers, so the text returned
// is the current one and stays valid after the local table is gone. Numbered keys count from 1 and
// the arrays from 0: LastFile3 is RecentFiles[2] and F2 is FunctionKeyScripts[1].
static const char* TextOf(const char* name)
{
    struct { const char* Name; const char* Text; } texts[] = {
        {"HelpLoc", HelpLoc}, {"ImporterPath", ImporterPath}, {"IMfilter", IMfilter}, {"Font", AreaFontFace},
        {"LastFile3", RecentFiles[2]}, {"CSepName", CSepName}, {"ScenePath", ScenePath}, {"F2", FunctionKeyScripts[1]},
        {"IShapeName", IShapeName},
    };
    for (auto& t : texts)
        if (strcmp(t.Name, name) == 0) return t.Text;
    return "(unknown)";
}

// An empty value does not mean the same for every key: HelpLoc and ImporterPath keep their text,
// while IMfilter and Font really become empty. The long font name of 36 characters is cut to 31,
// ending in "01234", and a pair of quotes around a value is removed.
static const TextCase TextCases[] = {
    {"", "HelpLoc", "HelpLoc", "html_docs"},
    {"HelpLoc=docs\n", "HelpLoc", "HelpLoc", "docs"},
    {"HelpLoc=\n", "HelpLoc", "HelpLoc", "html_docs"},
    {"ImporterPath=\n", "ImporterPath", "ImporterPath", "c:\\data\\plugins"},
    {"", "ScenePath", "ScenePath", "c:\\source\\qv\\"},
    {"", "CSepName", "CSepName", "default"},
    {"", "IMfilter", "IMfilter", "*.*"},
    {"IMfilter=\n", "IMfilter", "IMfilter", ""},
    {"IMfilter=*.png\n", "IMfilter", "IMfilter", "*.png"},
    {"", "Font", "Font", "Arial"},
    {"Font=\n", "Font", "Font", ""},
    {"Font=Times New Roman\n", "Font", "Font", "Times New Roman"},
    {"Font=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n", "Font", "Font", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    {"", "LastFile3", "LastFile3", ""},
    {"LastFile3=c:\\a\\b.png\n", "LastFile3", "LastFile3", "c:\\a\\b.png"},
    {"LastFile3=\"c:\\quoted.png\"\n", "LastFile3", "LastFile3", "c:\\quoted.png"},
};

TEST_F(SettingsTest, TextKeysKeepCompiledValuesOrTakeTheirValue)
{
    for (const TextCase& c : TextCases) {
        SCOPED_TRACE(std::string(c.Key) + " <- \"" + c.Body + "\"");
        SettingsReset();
        LoadBody(c.Body);
        EXPECT_STREQ(TextOf(c.Global), c.Stored);
        EXPECT_EQ(Written(c.Key), c.Stored);
    }
}

TEST_F(SettingsTest, FunctionKeysAndIShapesLiveInTheirOwnSections)
{
    FILE* f = fopen(File.c_str(), "wb");
    // The same key stands in two sections with different values. Taking "wrong.bas" would show
    // that the section was ignored; the name IShapeName likewise counts only under its own header.
    fputs("[LumQv]\nF2=wrong.bas\n[FKeys]\nF2=run.bas\n[IShapes]\nIShapeName=star\n", f);
    fclose(f);
    SettingsLoad();
    EXPECT_STREQ(FunctionKeyScripts[1], "run.bas");
    EXPECT_STREQ(IShapeName, "star");
}

// Recent-list entries are 260-byte blocks: a longer saved entry is cut to 259 characters.
TEST_F(SettingsTest, LongRecentEntryIsCutToItsBlock)
{
    // 299 and 400 characters both end at 259, which leaves room for the ending zero. The second
    // key also checks the last slot of the list, LastDir9 at index 8, where an overlong entry
    // would run past the array.
    std::string body = "LastFile1=" + std::string(299, 'a') + "\nLastDir9=" + std::string(400, 'b') + "\n";
    LoadBody(body.c_str());
    EXPECT_EQ(strlen(RecentFiles[0]), (size_t)QV_MAX_PATH - 1);
    EXPECT_EQ(strlen(RecentFolders[8]), (size_t)QV_MAX_PATH - 1);
}

// Keys without their own limit are read through 180 characters.
TEST_F(SettingsTest, ValuesAreCutAtTheirLimit)
{
    // Each value is longer than its own limit: 250 characters go down to 179 for a key on the
    // common limit, and 400 go down to 301 for one that has a larger limit.
    std::string body = "ImagePath=" + std::string(250, 'x') + "\nSpacePath=" + std::string(400, 'y') + "\n";
    LoadBody(body.c_str());
    EXPECT_EQ(strlen(ImagePath), (size_t)SETTINGS_VALUE_SIZE - 1);
    EXPECT_EQ(strlen(SpacePath), (size_t)SETTINGS_LONGER_TEXT - 1);
}

struct PositionCase {
    const char* Body;
    // Points at the global array itself, so the row sees the numbers the load has just put there.
    int32_t* Pos;
    // Four fields in the order left, top, width and height. PosTool has only the first two; its
    // zeros here are filler and are not compared.
    int32_t Expected[4];
};

// A size that is too large is held at a share of the frame: on 800 x 600 that is (800 - 16) / 2 =
// 392 by (600 - 8) / 2 = 296, on 1024 x 768 it is 504 by 380. A corner off the frame goes to 8.
// The frame itself is pushed back by its own size: 900 700 300 200 starts at 1024 - 300 = 724 and
// 768 - 200 = 568.
static const PositionCase PositionCases[] = {
    {"PosMain=10 20\n", PosMain, {10, 20, 640, 480}},
    {"PosMain=0 0 50 30\n", PosMain, {0, 0, 1024, 768}},
    {"PosMain=-5 -6 2000 2000\n", PosMain, {0, 0, 1024, 768}},
    {"", PosMain, {0, 0, 1024, 768}},
    {"PosMain=0 0 800 600\nPosTool=900 10\n", PosTool, {8, 10, 0, 0}},
    {"PosMain=0 0 800 600\nPosView=10 10 800 100\n", PosView, {10, 10, 392, 100}},
    {"PosMain=0 0 800 600\nPosFilm=-1 600 10 700\n", PosFilm, {8, 8, 10, 296}},
    {"PosTrend=700 10 520 120\n", PosTrend, {8, 10, 520, 120}},
    {"PosProfile=10 380 5000 5000\n", PosProfile, {10, 8, 504, 380}},
    {"PosExp=-100 -100 5 5\n", PosExp, {8, 8, 5, 5}},
    {"PosMain=900 700 300 200\n", PosMain, {724, 568, 300, 200}},
    {"PosMain=0 0 800 600\nPosView=10 10 0 -5\n", PosView, {10, 10, 392, 296}},
};

TEST_F(SettingsTest, PositionsAreKeptOnTheFrame)
{
    for (const PositionCase& c : PositionCases) {
        SCOPED_TRACE(c.Body);
        SettingsReset();
        LoadBody(c.Body);
        // Reading four fields from PosTool would go past its two.
        int n = (c.Pos == PosTool) ? 2 : 4;
        for (int i = 0; i < n; i++) EXPECT_EQ(c.Pos[i], c.Expected[i]) << "field " << i;
    }
}

TEST_F(SettingsTest, DisplayModeFollowsTheScreenDepth)
{
    // The number in the file wins when it names a mode, as 8 does on a 16-bit screen. Otherwise
    // the mode follows the bits per pixel, so 20 on 16 bits gives 6 and a missing key on 8 bits
    // gives 1.
    static const struct { int32_t Bits; const char* Body; int32_t Mode; } cases[] = {
        {16, "DisplayMode=20\n", 6}, {8, "", 1}, {4, "", 3}, {1, "", 5}, {32, "", 0}, {15, "", 7}, {16, "DisplayMode=8\n", 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Bits);
        SettingsReset();
        // The starting mode 7 differs from each expected mode except the one for 15 bits, so a
        // right answer in the other rows must have been set by the load.
        DisplayDepthMode = 7;
        ScreenBitsPerPixel = c.Bits;
        LoadBody(c.Body);
        EXPECT_EQ(DisplayDepthMode, c.Mode);
        EXPECT_EQ(Written("DisplayMode"), std::to_string(c.Mode));
    }
}

TEST_F(SettingsTest, DialogPositionIsClampedOnlyInTheFile)
{
    // Both numbers fit the 1024 x 768 screen, so the load leaves them alone. Only the formatted
    // text is held at 600 and 400, and only while the preference is on: once it is 0 the same
    // globals are written as 900 and 500.
    LoadBody("dlg_xp=900\ndlg_yp=500\n");
    EXPECT_EQ(DlgXPos, 900);
    EXPECT_EQ(Written("dlg_xp"), "600");
    EXPECT_EQ(Written("dlg_yp"), "400");
    PreferenceTable[PREF_DIALOG_POS_SAFETY].Value = 0;
    EXPECT_EQ(Written("dlg_xp"), "900");
    EXPECT_EQ(Written("dlg_yp"), "500");
}

TEST_F(SettingsTest, PosExpIsWrittenOnlyAfterTheSheetWasOpened)
{
    EXPECT_EQ(Written("PosExp"), "(not written)");
    // The flag alone decides whether the row is written. The position was in the global all along,
    // and it appears with its compiled values as soon as the flag is set.
    SheetWasOpened = 1;
    EXPECT_EQ(Written("PosExp"), "20 20 300 300");
}

TEST_F(SettingsTest, PartiScaleIsAFloat)
{
    LoadBody("PartiScale=2.5\n");
    EXPECT_FLOAT_EQ(PartiScale, 2.5f);
    EXPECT_EQ(Written("PartiScale"), "2.500000");
    // Neither nan nor inf is a finite value, 1e300 is finite as a double but beyond the range of a
    // float, and x is no number at all. In each case the compiled 1.0 must stay, which is why
    // SettingsReset runs before each load to remove the 2.5.
    for (const char* bad : {"PartiScale=nan\n", "PartiScale=inf\n", "PartiScale=1e300\n", "PartiScale=x\n"}) {
        SCOPED_TRACE(bad);
        SettingsReset();
        LoadBody(bad);
        EXPECT_FLOAT_EQ(PartiScale, 1.0f);
    }
}

TEST_F(SettingsTest, ChopMemIsUnsetOnlyWhenPresentAndEmpty)
{
    // Three states have to be told apart: a missing key, a key with a value and a key with nothing
    // after the equals sign. Only the last counts as unset, also when the key is in lower case;
    // text that is no number still counts as a value.
    static const struct { const char* Body; int Unset; } cases[] = {
        {"", 0}, {"ChopMem=0\n", 0}, {"ChopMem=1\n", 0}, {"ChopMem=\n", 1}, {"chopmem=\n", 1}, {"ChopMem=x\n", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // No reset comes between the bodies, so the answer 1 from an empty key must go back to 0
        // with the next file.
        LoadBody(c.Body);
        EXPECT_EQ(IsChopMemUnset(), c.Unset);
    }
    LoadBody("ChopMem=\nKeepLog=1\n");
    // Setting the key stores "1" in the file itself, which is read back below without another
    // load. KeepLog is read as well to show that the neighbouring line survived the change.
    EXPECT_EQ(ChopMemSet(), 0);
    EXPECT_EQ(IsChopMemUnset(), 0);
    char value[8];
    // The default "?" can be no stored value here, so a missing key is not mistaken for an empty
    // one.
    ProfileReadPortable("LumQv", "ChopMem", "?", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "1");
    ProfileReadPortable("LumQv", "KeepLog", "?", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "1");
}

// The writer never lets a value start a line of its own.
TEST_F(SettingsTest, ValueWithLineBreakIsNotWritten)
{
    // Written as it stands, this path would add a section header and a line "KeepLog=1" to the
    // file, and the next start would read them as settings.
    strcpy(ImagePath, "c:\\x\n[LumQv]\nKeepLog=1");
    // The result counts the keys that could not be written. Here it is 1 for ImagePath, while
    // KeepLog and the rest still reach the file.
    EXPECT_EQ(SettingsSave(), 1);
    char value[8];
    ProfileReadPortable("LumQv", "KeepLog", "?", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "0");
    ProfileReadPortable("LumQv", "ImagePath", "missing", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "missing");
}

// Every key but "ChopMem" and "PosExp" (sheet never opened) reaches a fresh file, and reading
// it back gives the same values.
TEST_F(SettingsTest, SaveWritesEveryKeyAndReadsBackTheSame)
{
    // The values are chosen to differ from the compiled ones, so that reading them back proves
    // something. Two change on the way: ModAlpha 1 is saved as 2, and the font height -40 is saved
    // as 40 and gets its sign back on loading.
    ModAlpha = 1;
    CVTools = 4;
    strcpy(SavePath, "d:\\images");
    RecentFilesAdd("c:\\one.png");
    PreferenceTable[PREF_REDUCE_LENS].Value = 0;
    AreaFontHeight = -40;
    EXPECT_EQ(SettingsSave(), 0);
    char value[1024];
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        SCOPED_TRACE(row->Key);
        int32_t n = ProfileReadPortable(row->Section, row->Key, "(missing)", value, sizeof value, File.c_str());
        // The sheet was not opened in this test, so the key must be absent altogether, and the
        // default text shows it.
        if (strcmp(row->Key, "PosExp") == 0) {
            EXPECT_STREQ(value, "(missing)");
            continue;
        }
        char expected[1024];
        SettingsFormatRow(row, expected, sizeof expected);
        // the platform drops the blanks in front of a value
        const char* trimmed = expected;
        while (*trimmed == ' ') trimmed++;
        EXPECT_STREQ(value, trimmed);
        // The length is compared too, so a value cut by the buffer or carrying something extra at
        // its end is noticed.
        EXPECT_EQ(n, (int32_t)strlen(trimmed));
    }
    EXPECT_EQ(ProfileReadPortable("LumQv", "ChopMem", "", value, sizeof value, File.c_str()), 0);
    // Without this reset the checks below would pass on the values still in memory, whatever the
    // file held.
    SettingsReset();
    SettingsLoad();
    EXPECT_EQ(ModAlpha, 2);
    EXPECT_EQ(CVTools, 4);
    EXPECT_STREQ(SavePath, "d:\\images");
    EXPECT_STREQ(RecentFiles[0], "c:\\one.png");
    // No test line sets this folder. It was derived from the path "c:\one.png" given to
    // RecentFilesAdd and went through the file like the rest.
    EXPECT_STREQ(RecentFolders[0], "c:");
    EXPECT_EQ(PreferenceTable[PREF_REDUCE_LENS].Value, 0);
    EXPECT_EQ(AreaFontHeight, -40);
}

// A file full of nonsense starts with corrected values and never fails.
TEST_F(SettingsTest, GarbageFileGivesCorrectedValues)
{
    std::string body;
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        body += SettingsKeys[i]->Key;
        // The three kinds of nonsense take turns by row number: a number far below 32 bits with a
        // stray letter, bytes that are no text with an open quote, and a number far above 32 bits.
        body += (i % 3 == 0) ? "=-99999999999999 x\n" : (i % 3 == 1) ? "=\xff\xfe garbage \"\n" : "=999999999999\n";
    }
    FILE* f = fopen(File.c_str(), "wb");
    // All keys are repeated under all three headers, so each section also holds many keys that do
    // not belong to it.
    fprintf(f, "[LumQv]\n%s[FKeys]\n%s[IShapes]\n%s", body.c_str(), body.c_str(), body.c_str());
    fclose(f);
    EXPECT_EQ(SettingsLoad(), 1);
    EXPECT_GE(CHTools, 1);
    EXPECT_LE(CHTools, 8);
    EXPECT_GE(CVTools, 1);
    EXPECT_LE(CVTools, 8);
    EXPECT_GE(Feathering, 0);
    EXPECT_LE(Feathering, 200);
    EXPECT_GE(AreaToolMode, 9750);
    EXPECT_LE(AreaToolMode, 9765);
    EXPECT_GE(DisplayDepthMode, 0);
    EXPECT_LE(DisplayDepthMode, 8);
    EXPECT_TRUE(ThumbX == 64 || ThumbX == 128 || ThumbX == 192 || ThumbX == 256);
    EXPECT_LE(PosMain[2], ScreenWidth);
    EXPECT_LE(PosMain[3], ScreenHeight);
    EXPECT_GE(TimeLineModel.CurrentFrame, 1);
    EXPECT_GE(FilmCurrentFrame, 0);
    // The corrected values must be fit to write as well: a result of 0 means that no key was
    // refused, although the file on disk was full of garbage.
    EXPECT_EQ(SettingsSave(), 0);
}

// At exit a file that takes no key (here a folder stands where it should be) is said with
// its path; one that takes them all says nothing.
TEST_F(SettingsTest, SettingsThatCannotBeWrittenAtExitAreSaid)
{
    InstallHostRecorder();
    remove(File.c_str());
    // A folder in the file's place stops the write for any user, while a file without write
    // permission would not stop one with full rights.
    ASSERT_EQ(mkdir(File.c_str(), 0700), 0);
    EXPECT_GT(SettingsSaveAtExit(), 0);
    // Exactly one message is expected although every key failed, so the failures are gathered into
    // a single report.
    EXPECT_EQ(MessagesShown(), std::vector<int>{26});
    EXPECT_STREQ(MsgBuf.Detail, File.c_str());
    // With the folder gone the same call can create the file. The count of messages stays at 1,
    // which shows that a successful save adds none.
    rmdir(File.c_str());
    EXPECT_EQ(SettingsSaveAtExit(), 0);
    EXPECT_EQ(MessagesShown().size(), 1u);
}

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    remove(File.c_str());
    // Both globals are changed first to show the difference: the number goes back to its default
    // text 8, while the text stays "kept", because a missing text key leaves its buffer alone.
    CVTools = 1;
    strcpy(HelpLoc, "kept");
    SettingsLoad();
    EXPECT_EQ(CVTools, 8);
    EXPECT_STREQ(HelpLoc, "kept");   // text keys keep their compiled-in value
    EXPECT_EQ(PosMain[2], 1024);
    EXPECT_EQ(GifSaveOffered, 1);
}

// A file that is there but cannot be read whole (here: past the reader's 16 MB) is never
// replaced by a file of the keys written since; every write fails instead.
TEST_F(SettingsTest, FileThatCannotBeReadIsNeverReplaced)
{
    // KeepLog stands at the very top, so a reader that worked with the first part of the file
    // would find it and might then write a shortened file back. The filler lines are comments of
    // 1024 bytes each, added until the body passes the limit.
    std::string body = "KeepLog=1\n";
    std::string filler = ";" + std::string(1022, 'x') + "\n";
    while (body.size() <= 16u * 1024 * 1024) body += filler;
    LoadBody(body.c_str());
    // A single write has to fail as well as the full save below, because each would have to
    // rebuild the file from contents it could not read.
    EXPECT_EQ(ProfileWritePortable("LumQv", "KeepLog", "0", File.c_str()), 1);
    EXPECT_EQ(SettingsSave(), SettingsKeyCount - 1);   // all but "PosExp", which is not written
    FILE* f = fopen(File.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    // The size must be exactly what was written: the 8 bytes of the header line and the body. One
    // key added or one line lost would show here.
    EXPECT_EQ(ftell(f), (long)(strlen("[LumQv]\n") + body.size()));
    fclose(f);
}

// The table itself: one row per key, text buffers that hold their limits, exact key sets.
TEST_F(SettingsTest, KeyTableIsConsistent)
{
    int32_t prefs = 0, lastFiles = 0, lastDirs = 0, custom = 0, fkeys = 0;
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        SCOPED_TRACE(row->Key);
        // Each pair is compared once, and only section and key together must be unique. The same
        // key name in two sections is allowed.
        for (int32_t j = 0; j < i; j++)
            EXPECT_FALSE(strcmp(SettingsKeys[j]->Key, row->Key) == 0 && strcmp(SettingsKeys[j]->Section, row->Section) == 0);
        // For text rows the limit counts the ending zero, so a limit no larger than the buffer
        // keeps the cut text inside it. All other rows need a format, since their numbers are
        // turned into text when they are written.
        if (row->Kind == SK_TEXT || row->Kind == SK_TEXT_ALWAYS) EXPECT_LE(row->Limit, row->TargetSize);
        else EXPECT_NE(row->WriteFormat, nullptr);
        EXPECT_GE(row->Kind, 0);
        EXPECT_LT(row->Kind, SK_KIND_COUNT);
        prefs += strncmp(row->Key, "UserPrefs", 9) == 0;
        lastFiles += strncmp(row->Key, "LastFile", 8) == 0;
        lastDirs += strncmp(row->Key, "LastDir", 7) == 0;
        custom += strncmp(row->Key, "CustomColor", 11) == 0;
        fkeys += strcmp(row->Section, "FKeys") == 0;
    }
    EXPECT_EQ(prefs, PREF_ROWS);
    EXPECT_EQ(lastFiles, RECENT_COUNT);
    EXPECT_EQ(lastDirs, RECENT_COUNT);
    EXPECT_EQ(custom, 16);
    // 18 are F1 to F9 and PF1 to PF9.
    EXPECT_EQ(fkeys, 18);
    // The table has one row more than PREF_ROWS, and the control number 0 in it marks the end. A
    // preference added without moving that row would break this check.
    EXPECT_EQ(PreferenceTable[PREF_ROWS].ControlId, 0);
    EXPECT_EQ(PreferenceTable[PREF_FKEY_SHIFT_REVERSE].ControlId, 1061);
}

// Each floor keeps its own rows; the file's order gathers them. Every row of every floor is
// named by exactly one key of the order, so no setting is left out of the file or read twice.
TEST_F(SettingsTest, GatheredKeysUseEveryFloorRowOnce)
{
    // The floors are named here a second time on purpose: a table dropped from SettingsFloorTables
    // is then found by the count of listings below. A new floor must be added in both places.
    const SettingsRowTable* const floors[] = {
        &ServicesSettingsRows, &FilmSettingsRows, &DisplaySettingsRows, &PanelSettingsRows, &RunSettingsRows,
        &FileSettingsRows, &AreaSettingsRows, &ManagerSettingsRows, &AnimSettingsRows, &OperationSettingsRows,
        &SceneSettingsRows, &ScriptSettingsRows, &ShellSettingsRows,
    };
    EXPECT_EQ(SettingsKeysGather(), 0);
    int32_t floorRows = 0;
    for (const SettingsRowTable* table : floors) {
        int32_t listed = 0;
        // SettingsFloorTables has no count of its own; a null pointer ends it.
        for (int32_t t = 0; SettingsFloorTables[t]; t++) listed += SettingsFloorTables[t] == table;
        EXPECT_EQ(listed, 1) << table->Rows[0].Key;
        for (int32_t r = 0; r < table->Count; r++) {
            const SettingsKeyRow* row = &table->Rows[r];
            int32_t uses = 0;
            // Addresses are compared, not names, so a copy of a row with the same key would not
            // count as a use of the floor's own row.
            for (int32_t i = 0; i < SettingsKeyCount; i++) uses += SettingsKeys[i] == row;
            EXPECT_EQ(uses, 1) << row->Section << " " << row->Key;
        }
        floorRows += table->Count;
    }
    // Each floor row is used once, as checked above, so equal totals leave no room for a key that
    // comes from some other table.
    EXPECT_EQ(floorRows, SettingsKeyCount);
    for (int32_t i = 0; i < SettingsKeyCount; i++) EXPECT_NE(SettingsKeys[i], nullptr) << i;
    // The reading order the corrections rely on: the frame, then the preferences; the film
    // size after the frames it must hold.
    EXPECT_STREQ(SettingsKeys[0]->Key, "PosMain");
    EXPECT_STREQ(SettingsKeys[1]->Key, "UserPrefs001");
    // Starting at -1 makes a missing key fail too: without FilmSize the order check cannot hold,
    // and without FrameControl the last check fails.
    int32_t frames = -1, film = -1;
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        if (strcmp(SettingsKeys[i]->Key, "FrameControl") == 0) frames = i;
        if (strcmp(SettingsKeys[i]->Key, "FilmSize") == 0) film = i;
    }
    EXPECT_LT(frames, film);
    EXPECT_GE(frames, 0);
}

// Settings of every floor as the program starts, before anything resets or reads them: each
// floor sets its own start values, so the program starts at a fresh file's values before its
// settings file is read and a program that links the floor alone starts there too.
static std::vector<std::pair<std::string, std::string>> SettingsAtStart;

// Takes text copies of one or more settings from each floor. Copies are needed because other tests
// change the same globals long before the comparison runs. For arrays the first and a later field
// are taken where possible, so a table filled only in part is noticed.
static void ReadSettingsAtStart(void)
{
    SettingsAtStart = {
        {"PosView", std::to_string(PosView[0]) + " " + std::to_string(PosView[3])},
        {"PosTool", std::to_string(PosTool[0]) + " " + std::to_string(PosTool[1])},
        {"FrameControl", std::to_string(TimeLineModel.FrameCount)},
        {"CellSize", std::to_string(CellSize[0]) + " " + std::to_string(CellSize[1])},
        {"UndoWant", std::to_string(UndoWant)},
        {"GridColor", std::to_string(GridColor[0]) + " " + std::to_string(GridColor[3])},
        {"ModAlpha", std::to_string(ModAlpha)},
        {"Splatter", std::to_string(SplatterNumber) + " " + std::to_string(SplatterSizing)},
        {"CVTools", std::to_string(CVTools)},
        {"ShThumbs", std::to_string(ShThumbs)},
        {"Feathering", std::to_string(Feathering)},
        {"IMgrWidth", std::to_string(IMgrWidth)},
        {"FilmSpeed", std::to_string(FilmSpeed)},
        {"HideOp", std::to_string(HideOp)},
        {"RedPlace", std::to_string(RedPlace)},
        {"ColorFill", std::to_string(FillColor[2])},
        {"PartiPath", PartiPath},
        {"SceneFile", SceneFile},
        {"PlugPath", PlugPath},
        {"CapType", std::to_string(CapType)},
        {"HelpLoc", HelpLoc},
    };
}

// This must stay below SettingsAtStart. Statics of one source file are set up in the order they
// are written, so the vector exists by the time the function that fills it is handed over.
static const bool StartRead = AtProgramStart(ReadSettingsAtStart);

// A plain test without the fixture: it looks only at the copies taken at the start, not at the
// globals, which the fixture's resets would have set to the right values anyway.
TEST(SettingsStart, EveryFloorsSettingsHoldAFreshFilesValuesAsTheProgramStarts)
{
    ASSERT_TRUE(StartRead);
    // Vectors are compared place by place, so the entries must stand in the same order as in
    // ReadSettingsAtStart. A key added there needs its value here at the same position.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"PosView", "136 184"},  {"PosTool", "3 69"},    {"FrameControl", "7"},     {"CellSize", "36 32"},
        {"UndoWant", "20"},      {"GridColor", "127 255"}, {"ModAlpha", "2"},       {"Splatter", "20 100"},
        {"CVTools", "8"},        {"ShThumbs", "15"},     {"Feathering", "15"},      {"IMgrWidth", "810"},
        {"FilmSpeed", "70"},     {"HideOp", "1"},        {"RedPlace", "1"},         {"ColorFill", "255"},
        {"PartiPath", "c:"},     {"SceneFile", "scene9.l3d"}, {"PlugPath", "c:\\data\\plugins"},
        {"CapType", "9"},        {"HelpLoc", "html_docs"},
    };
    EXPECT_EQ(SettingsAtStart, want);
}

// ---- Every key of the file at its extremes ----

// What each numeric key holds after a file gave every key -99999999999 in every field, then
// one gave them 99999999999 (both beyond 32 bits), then one gave them no number at all (each
// time from a fresh start, on a 1024 x 768 screen).
struct ExtremeCase {
    const char* Section;
    const char* Key;
    // The three texts are what HeldNumbers reads from the globals, not what the file would say.
    // Points therefore appears as -23 here, while it is written as 23.
    const char* AtLow;
    const char* AtHigh;
    const char* AtGarbage;
};

#define LQ "LumQv"
// Some limits depend on others. IMgrDirWidth ends 55 below the window's width on both sides, 105 -
// 55 = 50 and 1024 - 55 = 969. FrameControl keeps its count of 7 when the one read is refused, and
// the other fields are then held within 1 to 7. PosMain differs between garbage, which keeps 640 x
// 480, and an impossible size, which takes the whole screen. CapCounter stops one short of the
// largest 32-bit number.
static const ExtremeCase ExtremeCases[] = {
    // the frame wholly on the screen; the windows on the frame at a size it can hold
    {LQ, "PosMain", "0 0 1024 768", "0 0 1024 768", "0 0 640 480"},
    {LQ, "PosView", "8 8 504 380", "8 8 504 380", "136 69 278 184"},
    {LQ, "PosTool", "8 8", "8 8", "3 69"},
    {LQ, "PosChron", "8 8", "8 8", "40 40"},
    {LQ, "PosOp", "8 8", "8 8", "150 125"},
    {LQ, "PosFilm", "8 8 504 380", "8 8 504 380", "137 256 394 98"},
    {LQ, "PosProfile", "8 8 504 380", "8 8 504 380", "10 10 200 100"},
    {LQ, "PosTrend", "8 8 504 380", "8 8 504 380", "100 100 520 120"},
    {LQ, "PosProg", "8 8 504 380", "8 8 504 380", "60 60 300 120"},
    {LQ, "PosTime", "8 8 504 380", "8 8 504 380", "40 40 400 200"},
    {LQ, "PosExp", "8 8 504 380", "8 8 504 380", "20 20 300 300"},
    {LQ, "CHPos", "0", "964", "100"},
    {LQ, "CVPos", "0", "728", "100"},
    {LQ, "dlg_xp", "0", "964", "130"},
    {LQ, "dlg_yp", "0", "728", "130"},
    {LQ, "IMgrWidth", "105", "1024", "810"},
    {LQ, "IMgrHeight", "100", "768", "590"},
    {LQ, "IMgrXPos", "0", "0", "0"},   // at the high end the window is as wide as the screen
    {LQ, "IMgrYPos", "0", "0", "0"},
    {LQ, "IMgrDirWidth", "50", "969", "220"},
    // flags and choices keep their value; counts and sizes are held at their ends
    {LQ, "UserPrefs001", "1", "1", "1"}, {LQ, "UserPrefs002", "1", "1", "1"}, {LQ, "UserPrefs003", "1", "1", "1"},
    {LQ, "UserPrefs004", "1", "1", "1"}, {LQ, "UserPrefs005", "1", "1", "1"}, {LQ, "UserPrefs006", "1", "1", "1"},
    {LQ, "UserPrefs007", "1", "1", "1"}, {LQ, "UserPrefs008", "1", "1", "1"}, {LQ, "UserPrefs009", "1", "1", "1"},
    {LQ, "UserPrefs010", "1", "1", "1"}, {LQ, "UserPrefs011", "1", "1", "1"}, {LQ, "UserPrefs012", "1", "1", "1"},
    {LQ, "UserPrefs013", "1", "1", "1"}, {LQ, "UserPrefs014", "1", "1", "1"}, {LQ, "UserPrefs015", "1", "1", "1"},
    {LQ, "UserPrefs016", "0", "0", "0"}, {LQ, "UserPrefs017", "1", "1", "1"}, {LQ, "UserPrefs018", "1", "1", "1"},
    {LQ, "UserPrefs019", "1", "1", "1"}, {LQ, "UserPrefs020", "1", "1", "1"}, {LQ, "UserPrefs021", "0", "0", "0"},
    {LQ, "OpenSplash", "1", "1", "1"},
    {LQ, "ShowChron", "0", "0", "0"},
    {LQ, "KeepLog", "0", "0", "0"},
    {LQ, "TODIdx", "0", "0", "0"},
    {LQ, "Operation", "3131", "3131", "3131"},
    {LQ, "HideOp", "1", "1", "1"},
    {LQ, "ToolText", "1", "1", "1"},
    {LQ, "ProgressLight", "0", "0", "0"},
    {LQ, "DarkBack", "1", "1", "1"},
    {LQ, "PaletteBeep", "0", "0", "0"},
    {LQ, "ViewAdjust", "0", "0", "0"},
    {LQ, "ModeZoom", "0", "0", "0"},
    {LQ, "No Re-Size", "0", "0", "0"},
    {LQ, "Cstate", "0", "0", "0"},
    {LQ, "CHTools", "3", "3", "3"},
    {LQ, "CVTools", "5", "5", "8"},
    {LQ, "DisplayMode", "0", "0", "0"},   // the depth in use, not the number read
    {LQ, "GridDisplayMode", "0", "0", "0"},
    {LQ, "GridColor", "0 0 0", "255 255 255", "127 127 127"},
    {LQ, "CheckerAlpha", "0", "0", "0"},
    {LQ, "AlphaBack", "1", "1", "1"},
    {LQ, "AlphaColor", "0 0 0", "255 255 255", "0 0 255"},
    {LQ, "AlphaCheck", "0 0 0", "255 255 255", "127 127 127"},
    {LQ, "BackColor", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "KeepAspect", "1", "1", "1"},
    {LQ, "ModAlpha", "2", "2", "2"},
    {LQ, "WithAlpha", "1", "1", "1"},
    {LQ, "AlphaPlaceMode", "0", "0", "0"},
    {LQ, "TransNewImage", "0", "0", "0"},
    {LQ, "UndoWant", "0", "32000", "20"},
    {LQ, "CustomColor1", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor2", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor3", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor4", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor5", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor6", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor7", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor8", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor9", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor10", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor11", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor12", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor13", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor14", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "CustomColor15", "0 0 0", "255 255 255", "0 0 0"}, {LQ, "CustomColor16", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "LineDash1", "0 0 0", "255 255 255", "255 255 255"},
    {LQ, "LineDash2", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "LineHandle", "0 0 0", "255 255 255", "255 255 255"},
    {LQ, "PrevDash1", "0 0 0", "255 255 255", "255 255 255"},
    {LQ, "PrevDash2", "0 0 0", "255 255 255", "0 0 0"},
    {LQ, "AreaMode", "9755", "9755", "9755"},
    {LQ, "WorkMethod", "0", "0", "0"},
    {LQ, "FontAA", "1", "1", "1"},
    {LQ, "CornerShape", "0", "0", "0"},
    {LQ, "CornerRect", "0", "0", "0"},
    {LQ, "CornerRound", "0", "0", "0"},
    {LQ, "CornerOval", "0", "0", "0"},
    {LQ, "Feathering", "0", "200", "15"},
    {LQ, "Splatter", "1 0 0 1 1 0", "999999 999999 0 100000 1 0", "20 9 0 100 1 0"},
    {LQ, "KeyColor", "0 0 0 1 0 0 0 0 0 0", "255 255 255 1 255 255 255 180 100 100", "0 0 255 1 20 20 20 40 40 40"},
    {LQ, "WandRange", "1 0 0 0 0 0 0", "1 255 255 255 180 255 255", "1 20 20 20 40 40 40"},
    {LQ, "RGBRange", "0 0 0", "255 255 255", "20 20 20"},
    {LQ, "HSLRange", "0 0 0", "180 255 255", "30 20 20"},
    {LQ, "TOLRange", "0", "255", "3"},
    {LQ, "NumMode", "0", "0", "0"},
    {LQ, "FontColor", "0 0 0", "255 255 255", "255 0 0"},
    {LQ, "Points", "-23", "-23", "-23"},   // held negated, as a font height
    {LQ, "Weight", "0", "1000", "400"},
    {LQ, "Italic", "0", "255", "0"},       // the low byte
    {LQ, "SaveType", "0", "0", "0"},
    {LQ, "SaveDepth", "2", "2", "2"},
    {LQ, "SaveCompress", "1", "1", "1"},
    {LQ, "JPEGQuality", "0", "100", "75"},
    {LQ, "JPEGChromaSS", "89", "89", "89"},
    {LQ, "Ordered", "0", "0", "0"},
    {LQ, "ChooseColors", "0", "0", "0"},
    {LQ, "LockAfterFirst", "0", "0", "0"},
    {LQ, "CMYKPlates", "0 0 0 0 200 0 0", "100 100 100 100 300 100 0", "25 75 32 40 300 7 0"},
    {LQ, "SeqType", "9", "9", "9"},
    {LQ, "SeqDepth", "2", "2", "2"},
    {LQ, "SeqCompress", "1", "1", "1"},
    {LQ, "SeqQuality", "0", "100", "75"},
    {LQ, "SaveResult", "0", "0", "0"},
    {LQ, "CapCounter", "0", "2147483646", "1"},
    {LQ, "CapType", "9", "9", "9"},
    {LQ, "CapDepth", "2", "2", "2"},
    {LQ, "CapCompress", "1", "1", "1"},
    {LQ, "CapQuality", "0", "100", "75"},
    {LQ, "CapDelay", "0", "20", "2"},
    {LQ, "CapMem", "1", "1", "1"},
    // a frame count no store is made for keeps the count; the frames lie within it
    {LQ, "FrameControl", "7 1 1 1", "7 7 7 7", "7 1 7 4"},
    {LQ, "ShowFilm", "1", "1", "1"},
    {LQ, "FilmSpeed", "0", "1000", "70"},
    {LQ, "FilmPong", "1", "1", "1"},
    {LQ, "FilmReverse", "0", "0", "0"},
    {LQ, "FilmScrolling", "0", "0", "0"},
    {LQ, "FilmSize", "96 72", "96 72", "96 72"},
    {LQ, "AnimMillis", "40", "40", "70"},
    {LQ, "CellSize", "24 24", "64 64", "36 32"},
    {LQ, "NewImage", "320 200 100 100 0 0 0", "32767 32767 65535 65535 255 255 255", "320 200 100 100 30 30 70"},
    {LQ, "newcust1", "1 1", "32767 32767", "320 240"},
    {LQ, "newcust2", "1 1", "32767 32767", "640 480"},
    {LQ, "newcust3", "1 1", "32767 32767", "800 600"},
    {LQ, "newcust4", "1 1", "32767 32767", "768 1024"},
    {LQ, "newcustd1", "0 0 0 0", "255 255 255 0", "0 0 0 0"},
    {LQ, "newcustd2", "0 0 0 0", "255 255 255 0", "0 0 0 0"},
    {LQ, "newcustd3", "0 0 0 0", "255 255 255 0", "0 0 0 0"},
    {LQ, "newcustd4", "0 0 0 0", "255 255 255 0", "0 0 0 0"},
    {LQ, "RedPlace", "1", "1", "1"},
    {LQ, "EnlPlace", "1", "1", "1"},
    {LQ, "CBFull", "0", "0", "0"},
    {LQ, "LevelsFull", "0", "0", "0"},
    {LQ, "WindowFull", "0", "0", "0"},
    {LQ, "WindowCWhite", "0", "0", "0"},
    {LQ, "ColorFill", "0 0 0", "255 255 255", "0 0 255"},
    {LQ, "ShowThumbs", "1", "1", "1"},
    {LQ, "FastThumbs", "0", "0", "0"},
    {LQ, "UseFThumbs", "1", "1", "1"},
    {LQ, "ThumbProp", "1", "1", "1"},
    {LQ, "ThumbOLan", "0", "0", "0"},
    {LQ, "Thumbing", "0", "0", "0"},
    {LQ, "AAThumbs", "0", "0", "0"},
    {LQ, "ShThumbs", "10", "100", "15"},
    {LQ, "ThumbQ", "75", "75", "75"},
    {LQ, "ThumbX", "128", "128", "128"},
    {LQ, "ThumbY", "128", "128", "128"},
    {LQ, "DThumbX", "128", "128", "128"},
    {LQ, "DThumbY", "128", "128", "128"},
    {LQ, "CtSize", "0", "0", "0"},
    {LQ, "DelDes", "1", "1", "1"},
    {LQ, "IMnameshow", "1", "1", "1"},
    {LQ, "IMsortmode", "1", "1", "1"},
    {LQ, "IMmovecheck", "1", "1", "1"},
    {LQ, "IMfiltermode", "1", "1", "1"},
    {LQ, "IMcBack", "0 0 0", "255 255 255", "0 0 128"},
    {LQ, "IMcSele", "0 0 0", "255 255 255", "255 255 0"},
    {LQ, "IMcText", "0 0 0", "255 255 255", "255 128 0"},
    {LQ, "IMcPapr", "0 0 0", "255 255 255", "128 0 128"},
    {LQ, "ThumbBackDrop", "0 0 0", "255 255 255", "0 0 0"},
};

// Text keys: the characters a 600-character value leaves them.
struct TextLimitCase {
    const char* Section;
    const char* Key;
    // Length without the ending zero, so it is one less than the buffer limit that applies to the
    // key.
    size_t Held;
};

// The usual limits show as 179 for keys on the common value size, 259 for the recent lists and 31
// for the font name. Other keys have limits of their own, and the longest is 518.
static const TextLimitCase TextLimitCases[] = {
    {LQ, "HelpLoc", 254}, {LQ, "TodPath", 179}, {LQ, "PlugPath", 179}, {LQ, "ImporterPath", 179},
    {LQ, "LastDir1", 259}, {LQ, "LastDir2", 259}, {LQ, "LastDir3", 259}, {LQ, "LastDir4", 259}, {LQ, "LastDir5", 259},
    {LQ, "LastDir6", 259}, {LQ, "LastDir7", 259}, {LQ, "LastDir8", 259}, {LQ, "LastDir9", 259},
    {LQ, "LastFile1", 259}, {LQ, "LastFile2", 259}, {LQ, "LastFile3", 259}, {LQ, "LastFile4", 259},
    {LQ, "LastFile5", 259}, {LQ, "LastFile6", 259}, {LQ, "LastFile7", 259}, {LQ, "LastFile8", 259},
    {LQ, "LastFile9", 259},
    {"FKeys", "F1", 179}, {"FKeys", "F2", 179}, {"FKeys", "F3", 179}, {"FKeys", "F4", 179}, {"FKeys", "F5", 179},
    {"FKeys", "F6", 179}, {"FKeys", "F7", 179}, {"FKeys", "F8", 179}, {"FKeys", "F9", 179},
    {"FKeys", "PF1", 179}, {"FKeys", "PF2", 179}, {"FKeys", "PF3", 179}, {"FKeys", "PF4", 179}, {"FKeys", "PF5", 179},
    {"FKeys", "PF6", 179}, {"FKeys", "PF7", 179}, {"FKeys", "PF8", 179}, {"FKeys", "PF9", 179},
    {LQ, "Font", 31}, {LQ, "AreaPath", 255}, {LQ, "SpacePath", 301},
    {"IShapes", "IShapePath", 179}, {"IShapes", "IShapeName", 179}, {"IShapes", "IShapeExtn", 179},
    {LQ, "ImagePath", 179}, {LQ, "SaveName", 299}, {LQ, "SavePath", 299}, {LQ, "SaveExtn", 299},
    {LQ, "CSepPath", 301}, {LQ, "CSepName", 299}, {LQ, "CSepExtn", 299},
    {LQ, "OutName", 299}, {LQ, "OutPath", 299}, {LQ, "OutExtn", 299}, {LQ, "SeqImagesPath", 255},
    {LQ, "SeqListPath", 255}, {LQ, "CapFile", 301},
    {LQ, "FilmPath", 179}, {LQ, "FilmAVIPath", 179}, {LQ, "FilmFLCPath", 179}, {LQ, "FilmMNGPath", 179},
    {LQ, "FilmGIFPath", 179}, {LQ, "TimeLinePath", 179}, {LQ, "ProjPath", 179}, {LQ, "ProjectPath", 255},
    {LQ, "ParticleSystem", 299}, {LQ, "PartiPath", 299}, {LQ, "PartiPalPath", 299}, {LQ, "ConvoPath", 299},
    {LQ, "SettingsPath", 255}, {LQ, "CaddyPath", 255}, {LQ, "PalUsePath", 255}, {LQ, "TTR_Path", 518},
    {LQ, "TTR_File", 518}, {LQ, "ScriptPath", 179}, {LQ, "ScriptFilename", 179}, {LQ, "PlugFile", 179},
    {LQ, "DEMPath", 179}, {LQ, "RawTriPath", 179}, {LQ, "RawTriFN", 179}, {LQ, "L3DPath", 179}, {LQ, "L3DFN", 179},
    {LQ, "ScenePath", 179}, {LQ, "SceneFile", 179}, {LQ, "IMfilter", 179},
};
#undef LQ

// Both names must match, so a key that has moved to another section is not found, and the test
// asking for it stops with the key's name.
static const SettingsKeyRow* FindSectionRow(const char* section, const char* key)
{
    for (int32_t i = 0; i < SettingsKeyCount; i++)
        if (strcmp(SettingsKeys[i]->Section, section) == 0 && strcmp(SettingsKeys[i]->Key, key) == 0)
            return SettingsKeys[i];
    return nullptr;
}

// The numbers the globals behind the key hold, in field order.
static std::string HeldNumbers(const SettingsKeyRow* row)
{
    // This key needs its own case because the row holds the number read from the file, while the
    // mode in use is chosen from it and from the screen.
    if (strcmp(row->Key, "DisplayMode") == 0) return std::to_string(DisplayDepthMode);
    int32_t values[SETTINGS_MAX_FIELDS];
    // The row tells how many fields it has; the array is sized for the most any row may use.
    int32_t n = SettingsRowValues(row, values);
    std::string text;
    for (int32_t i = 0; i < n; i++) text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}

class SettingsExtremesTest : public SettingsTest {
protected:
    // A fresh start reading a file that gives every key of every section the value.
    void LoadEveryKey(const std::string& value)
    {
        // The value is captured by reference, which is fine because the function is used up before
        // LoadEachKey returns.
        LoadEachKey([&value](const SettingsKeyRow*) { return value; });
    }
    // The same with each key's own value.
    void LoadEachKey(const std::function<std::string(const SettingsKeyRow*)>& valueOf)
    {
        // All of these are needed for a start that does not depend on the load before: a value
        // that the new file does not set would otherwise come from the previous extreme.
        SettingsReset();
        PaletteGlobalsReset();
        SeparationGlobalsReset();
        CurrentOpId = 0;
        std::string body;
        // Keys are gathered by section, so each header is written once. A row in a section not
        // named in this list would be left out of the file.
        for (const char* section : {"LumQv", "FKeys", "IShapes"}) {
            body += std::string("[") + section + "]\n";
            for (int32_t i = 0; i < SettingsKeyCount; i++)
                if (strcmp(SettingsKeys[i]->Section, section) == 0)
                    body += std::string(SettingsKeys[i]->Key) + "=" + valueOf(SettingsKeys[i]) + "\n";
        }
        FILE* f = fopen(File.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(body.c_str(), f);
        fclose(f);
        SettingsLoad();
    }
};

TEST_F(SettingsExtremesTest, EveryNumberKeyIsHeldInItsRange)
{
    std::string low, high;
    // Every key gets the same ten numbers, however few fields it has, so the surplus must be
    // ignored. The longer text is 10 * 13 = 130 characters, which is below the limit where a value
    // would be cut in the middle of a number.
    for (int i = 0; i < SETTINGS_MAX_FIELDS; i++) {
        low += "-99999999999 ";   // ten fields within the 180-character value buffer
        high += "99999999999 ";
    }
    const struct {
        std::string Value;
        // A pointer to a member picks the column of ExtremeCases that belongs to the file, so one
        // loop serves all three files.
        const char* ExtremeCase::*Expected;
    } files[] = {{low, &ExtremeCase::AtLow}, {high, &ExtremeCase::AtHigh}, {"\xff\xfe garbage \"", &ExtremeCase::AtGarbage}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.Value);
        LoadEveryKey(file.Value);
        for (const ExtremeCase& c : ExtremeCases) {
            const SettingsKeyRow* row = FindSectionRow(c.Section, c.Key);
            // A table entry without a row stops the test here, before HeldNumbers would use the
            // null pointer.
            ASSERT_NE(row, nullptr) << c.Key;
            EXPECT_EQ(HeldNumbers(row), c.*file.Expected) << c.Key;
        }
    }
}

// What the extremes leave each key (the largest and the smallest value it takes, or the one it
// kept) is taken as it is by the next start: a file written at those values reads back to
// the same values and writes the same file.
TEST_F(SettingsExtremesTest, EveryNumberKeyTakesTheLargestAndSmallestItAccepts)
{
    for (const char* extreme : {"-99999999999", "99999999999"}) {
        SCOPED_TRACE(extreme);
        LoadEveryKey(extreme);
        // Only number rows that are written get an entry. Text rows and PosExp have none, and the
        // second file gives those an empty value.
        std::map<const SettingsKeyRow*, std::string> texts;
        for (int32_t i = 0; i < SettingsKeyCount; i++) {
            const SettingsKeyRow* row = SettingsKeys[i];
            char out[1024];
            bool number = row->Kind != SK_TEXT && row->Kind != SK_TEXT_ALWAYS;
            if (number && SettingsFormatRow(row, out, sizeof out)) texts[row] = out;
        }
        // Without this check an empty map would let the comparison below pass without comparing
        // anything.
        ASSERT_FALSE(texts.empty());
        LoadEachKey([&texts](const SettingsKeyRow* row) { return texts.count(row) ? texts[row] : std::string(); });
        // The first texts were made from corrected globals. If a correction moved a value that was
        // already in range, for instance a limit checked against another key before that one is
        // read, the second text would differ.
        for (const auto& t : texts) EXPECT_EQ(Written(t.first->Key), t.second) << t.first->Key;
    }
}

TEST_F(SettingsExtremesTest, EveryTextKeyIsCutToItsLimit)
{
    // 600 characters are more than the largest limit in the table, 518, so every text key listed
    // there is really cut.
    LoadEveryKey(std::string(600, 'v'));
    for (const TextLimitCase& c : TextLimitCases) {
        const SettingsKeyRow* row = FindSectionRow(c.Section, c.Key);
        ASSERT_NE(row, nullptr) << c.Key;
        EXPECT_EQ(strlen((const char*)row->Target), c.Held) << c.Key;
    }
}

// The two tables name every key of the file once, so a key added later needs its range here.
TEST_F(SettingsExtremesTest, TheTablesNameEveryKey)
{
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        // The sum counts entries in both tables. 0 means a key without a range here, and 2 or more
        // means a key listed twice.
        int named = 0;
        for (const ExtremeCase& c : ExtremeCases) named += strcmp(c.Section, row->Section) == 0 && strcmp(c.Key, row->Key) == 0;
        for (const TextLimitCase& c : TextLimitCases)
            named += strcmp(c.Section, row->Section) == 0 && strcmp(c.Key, row->Key) == 0;
        // the one float is nobody's measure: any finite value is kept (PartiScaleIsAFloat)
        if (row->Kind == SK_FLOAT) named++;
        EXPECT_EQ(named, 1) << row->Section << " " << row->Key;
    }
}

// A file that once locked the program: frame count at either end of 32 bits, the frame off the
// screen, the film size and the undo levels at their extremes; and files at the largest and
// the smallest values that are taken: the longest film the store holds at the film size (one
// frame more starts over at the default), the smallest film and frame, and a frame narrower
// than the system lets a window be, held on the screen at the width it gets.
TEST_F(SettingsExtremesTest, ExtremeFileGivesAFilmAndAFrameThatWork)
{
    // The longest film is asked from the store and not written as a number, so the cases follow
    // when its limit changes. One frame more must be refused, and the count then falls back to 7
    // and is not cut to the limit.
    const std::string longest = std::to_string(FilmFrameLimit(96, 72)), beyond = std::to_string(FilmFrameLimit(96, 72) + 1);
    const std::string largest = std::to_string(FilmFrameLimit(FILM_SIZE_MAX, FILM_SIZE_MAX));
    // In the last case the frame is only 61 wide, but 912 leaves 1024 - 912 = 112 pixels for it,
    // since the window comes out wider than asked. Its height of 41 is used as it is: 768 - 41 =
    // 727. In the first two cases a frame with impossible numbers gets the whole screen, while the
    // undo levels go to the nearest end, 32000 or 0.
    const struct {
        std::string Body;
        std::string Frames;   // "FrameControl" afterwards
        const char* Film;
        const char* Frame;
        int32_t Undo;
    } cases[] = {
        {"FrameControl=2147483647 1 7 4  320 200\nFilmSize=2147483647 2147483647\n"
         "PosMain=2147483647 2147483647 2147483647 2147483647\nUndoWant=2147483647\n",
         "7 1 7 4", "96 72", "0 0 1024 768", 32000},
        {"FrameControl=-2147483648 -2147483648 -2147483648 -2147483648\n"
         "FilmSize=-2147483648 -2147483648\nPosMain=-2147483648 -2147483648 -2147483648 -2147483648\n"
         "UndoWant=-2147483648\n",
         "7 1 1 1", "96 72", "0 0 1024 768", 0},
        {"FrameControl=" + longest + " 1 " + longest + " " + longest + "\nFilmSize=96 72\nPosMain=0 0 1024 768\n"
         "UndoWant=32000\n",
         longest + " 1 " + longest + " " + longest, "96 72", "0 0 1024 768", 32000},
        {"FrameControl=" + beyond + " 1 " + beyond + " 3\nFilmSize=96 72\n", "7 1 7 4", "96 72", "0 0 1024 768", 20},
        {"FrameControl=" + largest + " 1 " + largest + " 2\nFilmSize=2048 2048\n",
         largest + " 1 " + largest + " 2", "2048 2048", "0 0 1024 768", 20},
        {"FrameControl=2 1 1 1\nFilmSize=4 4\nPosMain=1200 1000 61 41\nUndoWant=0\n", "2 1 1 1", "4 4",
         "912 727 61 41", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        SettingsReset();
        LoadBody(c.Body.c_str());
        EXPECT_EQ(Written("FrameControl"), c.Frames);
        // One key feeds both globals. The film counts its frames from 0 and the time line from 1,
        // and the two must stay in step after every correction.
        EXPECT_EQ(FilmCurrentFrame, TimeLineModel.CurrentFrame - 1);
        EXPECT_EQ(Written("FilmSize"), c.Film);
        EXPECT_EQ(Written("PosMain"), c.Frame);
        EXPECT_EQ(UndoWant, c.Undo);
        // The frame at the width the system gives it lies on the screen.
        EXPECT_LE((int64_t)PosMain[0] + std::max(PosMain[2], FrameMinWidth), 1024);
        // The sum is made in 64 bits, because a position left near the top of 32 bits would
        // overflow and could look small enough to pass.
        EXPECT_LE((int64_t)PosMain[1] + std::max(PosMain[3], FrameMinHeight), 768);
        // The film store is made for the frames, and the last frame takes a picture.
        ASSERT_EQ(FilmStoreAllocate(), 0);
        // The last frame is the one that would fall outside a store made too small, so it stands
        // for the others. It is checked at the longest film, the largest picture size and the
        // smallest film.
        ImageRecord* picture = ImageCreate(30, 20, "pic");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(StoreFilmFrame(picture, FilmFrames, TimeLineModel.FrameCount - 1), 0);
        EXPECT_NE(FilmFrames[TimeLineModel.FrameCount - 1], nullptr);
        ImageDestroy(picture);
        // The frames are released before the next round, which allocates a store for another count
        // and size.
        FilmFreeFrames();
    }
}
