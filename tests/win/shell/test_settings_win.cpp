// The settings files against the platform: the portable private-profile reader agrees with
// GetPrivateProfileStringA on the same files, SettingsSave and SettingsLoad round trip
// through the real private-profile calls (into a temporary file, never the Windows
// directory's), and the window positions come from real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/palette.h"
#include "opframework/opstate.h"
#include "services/inifile.h"
#include "services/recent.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "opframework/panelsettings.h"
#include "opframework/runsettings.h"
#include "ops/operationsettings.h"
#include "scripting/scriptsettings.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "services/winpos.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

// With 0 as its number GetTempFileNameA also creates the file, empty, so a test that needs a
// missing file deletes it first. The caller removes the file when done.
static std::string TempFile(void)
{
    char folder[MAX_PATH], name[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "qvs", 0, name);
    return name;
}

// Binary mode keeps the line ends as given, so the LF and the CR LF cases reach the readers
// unaltered. It returns void because ASSERT_NE can only be used in such a function.
static void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Points SettingsFileName at a fresh temporary file for each test, so that saving and loading go
// through the real platform calls without touching the user's settings. The settings are globals,
// hence the resets both before and after a test.
class WinSettingsTest : public ::testing::Test {
protected:
    std::string File;
    void SetUp() override
    {
        SettingsReset();
        RecentReset();
        PaletteGlobalsReset();
        SettingsUsePlatform();
        File = TempFile();
        snprintf(SettingsFileName, sizeof SettingsFileName, "%s", File.c_str());
    }
    void TearDown() override
    {
        DeleteFileA(File.c_str());
        SettingsFileReset();
        IniFolderQuery = nullptr;
        SettingsReset();
    }
};

// One lookup to put to both readers. A null Text stands for the file with the 200-character value,
// and Size is the buffer size the readers are told, not the real size of the buffers.
struct ReadCase {
    const char* Name;
    const char* Text;
    const char* Section;
    const char* Key;
    const char* Default;
    int32_t Size;
};

// Longer than the 180 characters its case allows, so the value has to be cut to 179 and a
// terminator.
static const std::string Long200(200, 'v');

// No row holds an expected answer, since the platform's own result is the reference. A new case
// needs only its input, and a Size of at most 512, the length of the buffers in the test.
static const ReadCase ReadCases[] = {
    {"present", "[LumQv]\nKeepLog=1\n", "LumQv", "KeepLog", "0", 180},
    {"missing key gives the default", "[LumQv]\nKeepLog=1\n", "LumQv", "TODIdx", "7", 180},
    {"missing section gives the default", "[Other]\nKeepLog=1\n", "LumQv", "KeepLog", "0", 180},
    {"empty value", "[LumQv]\nImagePath=\n", "LumQv", "ImagePath", "dflt", 180},
    {"keys without regard to case", "[LumQv]\nkeeplog=1\n", "LumQv", "KeepLog", "0", 180},
    {"sections without regard to case", "[LUMQV]\nKeepLog=1\n", "LumQv", "KeepLog", "0", 180},
    {"blanks around key and value", "[LumQv]\n  KeepLog  =   1 2  \n", "LumQv", "KeepLog", "0", 180},
    {"a value in quotes", "[LumQv]\nImagePath=\"c:\\a b\\\"\n", "LumQv", "ImagePath", "", 180},
    {"a single quote", "[LumQv]\nImagePath=\"c:\\a\n", "LumQv", "ImagePath", "", 180},
    {"an equals sign in the value", "[LumQv]\nImagePath=a=b\n", "LumQv", "ImagePath", "", 180},
    {"CR LF lines", "[LumQv]\r\nA=1\r\nB=2\r\n", "LumQv", "B", "", 180},
    {"the first of two keys", "[LumQv]\nA=1\nA=2\n", "LumQv", "A", "", 180},
    {"a key in another section", "[FKeys]\nF1=x.bas\n[LumQv]\nF1=no\n", "FKeys", "F1", "", 180},
    {"the default's trailing blanks go", "[LumQv]\n", "LumQv", "X", "7 1 7 4  ", 180},
    {"a numeric default", "[LumQv]\n", "LumQv", "FrameControl", "7 1 7 4  320 200", 180},
    {"a long value cut at 180", nullptr, "LumQv", "Long", "", 180},
    {"a long default cut", "[LumQv]\n", "LumQv", "X", "0123456789", 5},
    {"a one-character buffer", "[LumQv]\nA=123\n", "LumQv", "A", "", 1},
    {"ChopMem empty", "[LumQv]\nChopMem=\n", "LumQv", "ChopMem", "0", 20},
};

// Our file-backed reader must answer exactly as the platform does.
TEST_F(WinSettingsTest, PortableReaderAgreesWithThePlatform)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.Name);
        std::string path = TempFile();
        WriteText(path, c.Text ? c.Text : "[LumQv]\nLong=" + Long200 + "\n");
        char platform[512], portable[512];
        // Both buffers start with the same filler, so a reader that writes nothing or forgets the
        // terminator can't pass thanks to zeros already there.
        memset(platform, '#', sizeof platform);
        memset(portable, '#', sizeof portable);
        DWORD n = GetPrivateProfileStringA(c.Section, c.Key, c.Default, platform, c.Size, path.c_str());
        int32_t m = ProfileReadPortable(c.Section, c.Key, c.Default, portable, c.Size, path.c_str());
        EXPECT_STREQ(portable, platform);
        // The returned lengths must agree too, also where the text was cut: the default
        // "0123456789" in a buffer of 5 leaves "0123" and a length of 4.
        EXPECT_EQ(m, (int32_t)n);
        DeleteFileA(path.c_str());
    }
}

TEST_F(WinSettingsTest, MissingFileGivesTheDefaultOnBothSides)
{
    std::string path = TempFile();
    // TempFile has created the file, so it must go before the case is really that of a missing
    // one.
    DeleteFileA(path.c_str());
    char platform[32], portable[32];
    GetPrivateProfileStringA("LumQv", "KeepLog", "dflt", platform, sizeof platform, path.c_str());
    ProfileReadPortable("LumQv", "KeepLog", "dflt", portable, sizeof portable, path.c_str());
    EXPECT_STREQ(portable, platform);
}

// A file the portable writer made reads the same through the platform.
TEST_F(WinSettingsTest, PortableWriterOutputReadsBackThroughThePlatform)
{
    std::string path = TempFile();
    DeleteFileA(path.c_str());
    ASSERT_EQ(ProfileWritePortable("LumQv", "A", "1", path.c_str()), 0);
    ASSERT_EQ(ProfileWritePortable("FKeys", "F1", "x.bas", path.c_str()), 0);
    // Goes back to the first section after another was added, so the writer must insert the key
    // there and not just append it to the end of the file.
    ASSERT_EQ(ProfileWritePortable("LumQv", "b", "two words", path.c_str()), 0);
    // Writes A a second time: the value has to be replaced, because a second A line further down
    // would leave the reader finding the first, "1".
    ASSERT_EQ(ProfileWritePortable("LumQv", "A", "3", path.c_str()), 0);
    char value[32];
    GetPrivateProfileStringA("LumQv", "A", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "3");
    // Written as "b" and asked for as "B": the platform ignores the case of keys.
    GetPrivateProfileStringA("LumQv", "B", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "two words");
    GetPrivateProfileStringA("FKeys", "F1", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "x.bas");
    DeleteFileA(path.c_str());
}

// Every key goes out through WritePrivateProfileStringA and comes back unchanged.
TEST_F(WinSettingsTest, SaveAndLoadRoundTripThroughThePlatform)
{
    // Must come first, as the window size below is derived from ScreenWidth and ScreenHeight. On a
    // screen 1920 wide the frame runs from 5 to 1825 and so lies inside it.
    ScreenMeasure();
    PosMain[0] = 5;
    PosMain[1] = 6;
    PosMain[2] = ScreenWidth - 100;
    PosMain[3] = ScreenHeight - 100;
    CVTools = 4;
    ModAlpha = 1;
    AreaFontHeight = -40;
    DisplayDepthMode = 2;
    strcpy(SavePath, "d:\\images with blanks\\");
    strcpy(FunctionKeyScripts[2], "f3.bas");
    strcpy(IShapeName, "star");
    // One call fills two lists: the file goes to RecentFiles and its folder, without the closing
    // backslash, to RecentFolders, as checked after loading.
    RecentFilesAdd("c:\\one\\two.png");
    CustomColorTable[4][1] = 77;
    PreferenceTable[PREF_REDUCE_LENS].Value = 0;
    PartiScale = 0.25f;
    KeyColor[0] = 12;
    CurrentOpId = 3136;
    EXPECT_EQ(SettingsSave(), 0);

    // Without these resets the checks below could pass on values still in memory from before the
    // save.
    SettingsReset();
    PaletteGlobalsReset();
    EXPECT_EQ(SettingsLoad(), 1);
    EXPECT_EQ(PosMain[0], 5);
    EXPECT_EQ(PosMain[2], ScreenWidth - 100);
    EXPECT_EQ(CVTools, 4);
    // Set to 1 before the save and expected as 2 after the load, unlike the other values checked
    // here, which come back as they were set.
    EXPECT_EQ(ModAlpha, 2);
    EXPECT_EQ(AreaFontHeight, -40);
    EXPECT_EQ(DisplayDepthMode, 2);
    EXPECT_STREQ(SavePath, "d:\\images with blanks\\");
    EXPECT_STREQ(FunctionKeyScripts[2], "f3.bas");
    EXPECT_STREQ(IShapeName, "star");
    EXPECT_STREQ(RecentFiles[0], "c:\\one\\two.png");
    EXPECT_STREQ(RecentFolders[0], "c:\\one");
    EXPECT_EQ(CustomColorTable[4][1], 77);
    EXPECT_EQ(PreferenceTable[PREF_REDUCE_LENS].Value, 0);
    EXPECT_FLOAT_EQ(PartiScale, 0.25f);
    EXPECT_EQ(KeyColor[0], 12);
    EXPECT_EQ(CurrentOpId, 3136);

    // Every key but "ChopMem" (and "PosExp": the sheet was never opened) is in the file.
    char value[1024], expected[1024];
    // Walks the whole key table, so a newly added row is covered without a change here.
    // SettingsFormatRow builds the expected text from the loaded globals; where it returns 0 the
    // key must be absent, which the default "(missing)" reveals.
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        SCOPED_TRACE(row->Key);
        GetPrivateProfileStringA(row->Section, row->Key, "(missing)", value, sizeof value, File.c_str());
        if (!SettingsFormatRow(row, expected, sizeof expected)) {
            EXPECT_STREQ(value, "(missing)");
            continue;
        }
        // The platform drops blanks in front of a value, so the formatted text has to lose them
        // before the two are compared.
        const char* trimmed = expected;
        while (*trimmed == ' ') trimmed++;
        EXPECT_STREQ(value, trimmed);
    }
    GetPrivateProfileStringA("LumQv", "ChopMem", "(missing)", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "(missing)");
}

// Tells three states apart: a key that is absent doesn't count as unset, a key present with an
// empty value does, and ChopMemSet ends that by writing "1".
TEST_F(WinSettingsTest, ChopMemThroughThePlatform)
{
    EXPECT_EQ(IsChopMemUnset(), 0);
    WritePrivateProfileStringA("LumQv", "ChopMem", "", File.c_str());
    EXPECT_EQ(IsChopMemUnset(), 1);
    EXPECT_EQ(ChopMemSet(), 0);
    EXPECT_EQ(IsChopMemUnset(), 0);
    char value[8];
    GetPrivateProfileStringA("LumQv", "ChopMem", "", value, sizeof value, File.c_str());
    EXPECT_STREQ(value, "1");
}

// The own writer replaces an existing file on Windows too, and only once it is complete.
TEST_F(WinSettingsTest, OwnWriterReplacesAnExistingFile)
{
    std::string path = TempFile();
    WriteText(path, "[LumQvTv]\nold=1\n");
    IniWindowsFolder[0] = 0;
    EXPECT_EQ(IniWriteString("LumQvTv", "TnaCount", "0", path.c_str()), 0);
    char value[8];
    // Read between the write and the close: the old content must still be in place, as the new
    // file takes over only at IniWriteClose.
    GetPrivateProfileStringA("LumQvTv", "old", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(IniWriteClose(), 0);
    char text[64] = "";
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // The old line is gone, so the writer starts from an empty file and doesn't merge with what
    // was there.
    EXPECT_STREQ(text, "[LumQvTv]\nTnaCount=0\n");
    DeleteFileA(path.c_str());
}

TEST_F(WinSettingsTest, WindowsFolderEndsInABackslash)
{
    // Called for its side effect of filling IniWindowsFolder. GetWindowsDirectoryA gives a path
    // such as C:\Windows without a closing backslash, so the test adds one to compare.
    IniFilePath();
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    EXPECT_EQ(std::string(IniWindowsFolder), std::string(folder) + "\\");
    IniFolderQuery = nullptr;
    IniWindowsFolder[0] = 0;
}

TEST_F(WinSettingsTest, FramePositionIsTakenFromTheWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "qvWinPosTest";
    RegisterClassA(&wc);
    HWND frame = CreateWindowA("qvWinPosTest", "frame", WS_OVERLAPPEDWINDOW, 30, 40, 600, 400, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(frame, nullptr);
    RECT r;
    // The rectangle Windows reports is the reference, not the numbers passed to CreateWindowA.
    GetWindowRect(frame, &r);
    FrameWindow = frame;
    MdiClientWindow = nullptr;
    LayoutReady = 0;
    // A marker that isn't the window's width, to show whether the first call writes the position.
    PosMain[2] = 123;
    EXPECT_EQ(SaveWindowPositions(), 0);
    EXPECT_EQ(PosMain[2], 123);            // before start-up finished: metrics only
    EXPECT_GT(CaptionInset, FrameBorderHeight);
    LayoutReady = 1;
    EXPECT_EQ(SaveWindowPositions(), 0);
    EXPECT_EQ(PosMain[0], r.left);
    EXPECT_EQ(PosMain[1], r.top);
    // The last two entries are a width and a height, not the right and bottom edges: a window from
    // 30 to 630 gives 600.
    EXPECT_EQ(PosMain[2], r.right - r.left);
    EXPECT_EQ(PosMain[3], r.bottom - r.top);
    // The globals let go of the window before it is destroyed, so no later code finds a dead
    // handle in FrameWindow.
    LayoutReady = 0;
    FrameWindow = nullptr;
    DestroyWindow(frame);
}
