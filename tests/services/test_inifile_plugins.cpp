// The plug-in settings file "LUMQVpu.ini": saved plug-in records go out and come back,
// partial values, the preference switch, hostile counts, and the quiet flag put back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "services/inifile.h"
#include "services/progress.h"
#include "services/settings.h"
#include "tests/testutil.h"

// Offsets of the plug-in record, as the modules see it.
enum {
    REC_SIZE = 18032, REC_NAME = 4896, REC_VERSION = 4928, REC_DEVKEY = 4936, REC_COLOR = 4940,
    REC_COLOR_EXTRA = 4956, REC_LONGS = 4972, REC_FLOATS = 5132, REC_RADIOS = 5196, REC_STR1 = 5216,
    REC_STR2 = 5416, REC_PALETTE = 5616, REC_PALETTE_SIZE = 3136, REC_PALETTE_COUNT = 3072, REC_PROFILE = 11888
};

class PluginFileTest : public QvTest {
protected:
    std::string Folder, File;
    void SetUp() override
    {
        QvTest::SetUp();
        IniFileReset();
        Folder = TempPath("-plug");
        File = Folder + "/LUMQVpu.ini";
        ASSERT_EQ(system(("mkdir -p '" + Folder + "'").c_str()), 0);
        // The Windows folder of a native run: IniFilePath asks for it.
        static std::string folder;
        folder = Folder;
        IniFolderQuery = [](char* out, int32_t size) { snprintf(out, size, "%s/", folder.c_str()); };
        IniFilePath();
        PluginSettingsList = nullptr;
        ASSERT_EQ(ListCreate(&PluginSettingsList, "socket_list", nullptr, nullptr, 0), 0);
    }
    void TearDown() override
    {
        IniFileReset();
        PluginSettingsList = nullptr;
        remove(File.c_str());
        rmdir(Folder.c_str());
        QvTest::TearDown();
    }
    uint8_t* AddRecord(void)
    {
        ListNode* node = ListAppend(PluginSettingsList);
        uint8_t* rec = (uint8_t*)LabelAllocGrouped(1, REC_SIZE, "plug struct", PluginSettingsList->Group);
        node->Data = (uintptr_t)rec;
        return rec;
    }
    uint8_t* Record(int32_t i) { return (uint8_t*)ListNodeAt(PluginSettingsList, i)->Data; }
    void FreshList(void)
    {
        PluginSettingsList = nullptr;
        ASSERT_EQ(ListCreate(&PluginSettingsList, "socket_list", nullptr, nullptr, 0), 0);
    }
};

static void Put32(uint8_t* rec, int32_t offset, int32_t v) { memcpy(rec + offset, &v, 4); }
static int32_t Get32(const uint8_t* rec, int32_t offset)
{
    int32_t v;
    memcpy(&v, rec + offset, 4);
    return v;
}

// A record whose every kept field depends on k.
static void FillRecord(uint8_t* rec, int32_t k)
{
    snprintf((char*)rec + REC_NAME, 32, "Plug %d", k);
    Put32(rec, REC_VERSION, k);
    Put32(rec, REC_VERSION + 4, 100 + k);
    Put32(rec, REC_DEVKEY, (int32_t)(0x80000000u | (uint32_t)k));
    for (int32_t j = 0; j < 4; j++) {
        rec[REC_COLOR + 4 * j] = (uint8_t)(k + j);
        rec[REC_COLOR + 4 * j + 1] = 200;
        rec[REC_COLOR + 4 * j + 2] = (uint8_t)j;
        Put32(rec, REC_COLOR_EXTRA + 4 * j, -j * k);
    }
    for (int32_t i = 0; i < 5 * 8; i++) Put32(rec, REC_LONGS + 4 * i, i * k - 7);
    for (int32_t i = 0; i < 8; i++) {
        float f = 0.5f * (float)(i + k);
        memcpy(rec + REC_FLOATS + 4 * i, &f, 4);
    }
    for (int32_t i = 0; i < 8 + 5; i++) Put32(rec, REC_FLOATS + 32 + 4 * i, (i + k) % 3);
    snprintf((char*)rec + REC_STR1, 200, "c:\\plug %d\\", k);
    snprintf((char*)rec + REC_STR2, 200, "name PlugInName1=%d", k);
    for (int32_t j = 0; j < 2; j++) {
        uint8_t* pal = rec + REC_PALETTE + j * REC_PALETTE_SIZE;
        for (int32_t i = 0; i < 3 * 1024; i++) pal[i] = (uint8_t)(i * (k + j + 1));
        Put32(pal, REC_PALETTE_COUNT, 256 + j);
    }
    for (int32_t j = 0; j < 12; j++)
        for (int32_t i = 0; i < 201; i++) {
            int16_t s = (int16_t)(i * j - 1000 * k);
            memcpy(rec + REC_PROFILE + (j * 256 + i) * 2, &s, 2);
        }
}

// The bytes the file keeps: everything from Name to Str2, the palettes' colours and counts,
// the first 201 values of each profile; not the colours' fourth bytes.
static void ExpectSameKeptFields(const uint8_t* a, const uint8_t* b)
{
    EXPECT_STREQ((const char*)a + REC_NAME, (const char*)b + REC_NAME);
    EXPECT_EQ(memcmp(a + REC_VERSION, b + REC_VERSION, 12), 0);
    for (int32_t j = 0; j < 4; j++) EXPECT_EQ(memcmp(a + REC_COLOR + 4 * j, b + REC_COLOR + 4 * j, 3), 0);
    EXPECT_EQ(memcmp(a + REC_COLOR_EXTRA, b + REC_COLOR_EXTRA, REC_STR1 - REC_COLOR_EXTRA), 0);
    EXPECT_STREQ((const char*)a + REC_STR1, (const char*)b + REC_STR1);
    EXPECT_STREQ((const char*)a + REC_STR2, (const char*)b + REC_STR2);
    for (int32_t j = 0; j < 2; j++)
        EXPECT_EQ(memcmp(a + REC_PALETTE + j * REC_PALETTE_SIZE, b + REC_PALETTE + j * REC_PALETTE_SIZE, 3076), 0);
    for (int32_t j = 0; j < 12; j++)
        EXPECT_EQ(memcmp(a + REC_PROFILE + j * 512, b + REC_PROFILE + j * 512, 201 * 2), 0) << "profile " << j;
}

// Twelve plug-ins: "PlugInName1" and "PlugInName10".."12" each come from their own line.
TEST_F(PluginFileTest, TwelveRecordsComeBackFieldForField)
{
    static uint8_t saved[12][REC_SIZE];
    for (int32_t k = 0; k < 12; k++) {
        FillRecord(AddRecord(), k + 1);
        memcpy(saved[k], Record(k), REC_SIZE);
    }
    EXPECT_EQ(PluginSettingsSave(), 0);
    std::string text = FileText(File);
    EXPECT_EQ(text.compare(0, 24, "[LumQvPu]\nPlugInCount=12"), 0);
    EXPECT_NE(text.find("\nPlugInDevKey1=-2147483647\n"), std::string::npos);
    EXPECT_NE(text.find("\nPlugInColor0_1=1 200 0 0\n"), std::string::npos);
    FreshList();
    PluginSettingsLoad();
    ASSERT_EQ(ListCount(PluginSettingsList), 12);
    for (int32_t k = 0; k < 12; k++) {
        SCOPED_TRACE(k);
        ExpectSameKeptFields(Record(k), saved[k]);
        EXPECT_EQ(Get32(Record(k), 0), REC_SIZE);
    }
    EXPECT_EQ(IniCache, nullptr);
}

TEST_F(PluginFileTest, ShortPaletteAndProfileValues)
{
    FILE* f = fopen(File.c_str(), "wb");
    fputs("[LumQvPu]\nPlugInCount=1\nPlugInName1=p\nPlugInPalNum0_1=4000\nPlugInPalCol0_1=1 2 3 4 5 6\n"
          "PlugInPalCol1_1=1 2 3 4 5 \nPlugInProVals3_1=7 -8 x 9\n",
          f);
    fclose(f);
    PluginSettingsLoad();
    ASSERT_EQ(ListCount(PluginSettingsList), 1);
    const uint8_t* pal = Record(0) + REC_PALETTE;
    EXPECT_EQ(pal[0], 1);
    EXPECT_EQ(pal[1024], 2);
    EXPECT_EQ(pal[2048], 3);
    for (int32_t i : {1, 500, 1023}) {
        EXPECT_EQ(pal[i], 4);
        EXPECT_EQ(pal[1024 + i], 5);
        EXPECT_EQ(pal[2048 + i], 6);
    }
    EXPECT_EQ(Get32(pal, REC_PALETTE_COUNT), 0);   // a count past the 1024 entries is refused
    // A line that ends inside an entry: the missing blue is the one parsed before.
    const uint8_t* second = pal + REC_PALETTE_SIZE;
    for (int32_t i : {1, 2, 1023}) {
        EXPECT_EQ(second[i], 4);
        EXPECT_EQ(second[1024 + i], 5);
        EXPECT_EQ(second[2048 + i], 3);
    }
    int16_t v[5];
    memcpy(v, Record(0) + REC_PROFILE + 3 * 512, sizeof v);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], -8);
    EXPECT_EQ(v[2], 0);   // "x": left as it was
    EXPECT_EQ(v[3], 9);
    EXPECT_EQ(v[4], 0);
}

TEST_F(PluginFileTest, PreferenceOffTouchesNeitherFileNorList)
{
    PreferenceTable[PREF_SAVE_PLUGIN_SETTINGS].Value = 0;
    FillRecord(AddRecord(), 1);
    EXPECT_EQ(PluginSettingsSave(), 0);
    EXPECT_NE(access(File.c_str(), F_OK), 0);   // no file made
    FILE* f = fopen(File.c_str(), "wb");
    fputs("[LumQvPu]\nPlugInCount=3\n", f);
    fclose(f);
    PluginSettingsLoad();
    EXPECT_EQ(ListCount(PluginSettingsList), 1);
}

TEST_F(PluginFileTest, NoRecordsLeaveTheOldFile)
{
    FILE* f = fopen(File.c_str(), "wb");
    fputs("[LumQvPu]\nPlugInCount=0\nold=1\n", f);
    fclose(f);
    EXPECT_EQ(PluginSettingsSave(), 0);
    EXPECT_EQ(FileText(File), "[LumQvPu]\nPlugInCount=0\nold=1\n");
}

TEST_F(PluginFileTest, MissingFileOrListGivesNothing)
{
    PluginSettingsLoad();
    EXPECT_EQ(ListCount(PluginSettingsList), 0);
    PluginSettingsList = nullptr;
    PluginSettingsLoad();
    EXPECT_EQ(PluginSettingsSave(), 0);
}

// A count from a hostile file cannot make the loader run away.
TEST_F(PluginFileTest, HugeCountIsCapped)
{
    FILE* f = fopen(File.c_str(), "wb");
    fputs("[LumQvPu]\nPlugInCount=2147483647\n", f);
    fclose(f);
    PluginSettingsLoad();
    EXPECT_EQ(ListCount(PluginSettingsList), 1024);
}

TEST_F(PluginFileTest, FailedAllocationLeavesNoEmptyNode)
{
    FILE* f = fopen(File.c_str(), "wb");
    fputs("[LumQvPu]\nPlugInCount=3\n", f);
    fclose(f);
    LabelFailAfter = 3;   // the list's node and record of the first plug-in, the second's node
    PluginSettingsLoad();
    LabelFailAfter = -1;
    for (ListNode* node = PluginSettingsList->First; node; node = node->ln_succ) EXPECT_NE(node->Data, 0u);
    EXPECT_GE(ListCount(PluginSettingsList), 1);
    EXPECT_LT(ListCount(PluginSettingsList), 3);
}

// Saving quietly must not leave Stop, Pause and Escape dead afterwards.
TEST_F(PluginFileTest, QuietFlagIsPutBack)
{
    FillRecord(AddRecord(), 1);
    ProgressQuiet = 0;
    PluginSettingsSave();
    EXPECT_EQ(ProgressQuiet, 0);
    ProgressQuiet = 1;
    PluginSettingsSave();
    EXPECT_EQ(ProgressQuiet, 1);
}

// A text with a line break is not written; it can never plant keys of its own.
TEST_F(PluginFileTest, StringWithLineBreakIsDropped)
{
    uint8_t* rec = AddRecord();
    FillRecord(rec, 1);
    strcpy((char*)rec + REC_STR1, "a\nPlugInCount=99");
    EXPECT_NE(PluginSettingsSave(), 0);
    FreshList();
    PluginSettingsLoad();
    ASSERT_EQ(ListCount(PluginSettingsList), 1);
    EXPECT_STREQ((const char*)Record(0) + REC_STR1, "");
    EXPECT_STREQ((const char*)Record(0) + REC_NAME, "Plug 1");
}

// Files with carriage-return line ends, as another editor leaves them, read the same.
TEST_F(PluginFileTest, CrLfFileReadsTheSame)
{
    if (system("command -v unix2dos >/dev/null 2>&1") != 0) GTEST_SKIP() << "unix2dos missing";
    FillRecord(AddRecord(), 3);
    FillRecord(AddRecord(), 4);
    ASSERT_EQ(PluginSettingsSave(), 0);
    FreshList();
    PluginSettingsLoad();
    ASSERT_EQ(system(("unix2dos -q '" + File + "'").c_str()), 0);
    ASSERT_NE(FileText(File).find("\r\n"), std::string::npos);
    ListHeader* lf = PluginSettingsList;
    FreshList();
    PluginSettingsLoad();
    ASSERT_EQ(ListCount(PluginSettingsList), 2);
    for (int32_t k = 0; k < 2; k++) ExpectSameKeptFields(Record(k), (uint8_t*)ListNodeAt(lf, k)->Data);
}

// An independent reader finds one valid section holding every key we wrote.
TEST_F(PluginFileTest, ConfigParserAndCrudiniReadOurFile)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 missing";
    FillRecord(AddRecord(), 1);
    FillRecord(AddRecord(), 2);
    ASSERT_EQ(PluginSettingsSave(), 0);
    std::string out = TempPath(".txt");
    std::string cmd = "/usr/bin/python3 -c \"import configparser,sys\n"
                      "p=configparser.RawConfigParser(strict=True)\np.optionxform=str\np.read(sys.argv[1])\n"
                      "print(p.sections(), len(p.items('LumQvPu')), p.get('LumQvPu','PlugInStr2_2'), "
                      "len(p.get('LumQvPu','PlugInPalCol1_2').split()))\" '" +
                      File + "' > '" + out + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    // the count, then per plug-in 4 + 4 colours + 5 + 3 + 2 strings + 4 palette + 12 profile keys
    EXPECT_EQ(FileText(out), "['LumQvPu'] 69 name PlugInName1=2 3072\n");
    if (system("command -v crudini >/dev/null 2>&1") == 0) {
        cmd = "crudini --get '" + File + "' LumQvPu PlugInDevKey2 > '" + out + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        EXPECT_EQ(FileText(out), "-2147483646\n");
    }
    remove(out.c_str());
}
