// The recent-file and recent-folder lists: moving to the top, dropping the oldest, case,
// the folder cut and the menu item texts.
#include <cstring>
#include <string>
#include <vector>

#include "services/recent.h"
#include "tests/testutil.h"

// Drives the recent lists through their global arrays and compares whole lists, so order, length
// and dropped entries are checked together. RecentListAdd works on the one list it is given, while
// RecentFilesAdd feeds both the file and folder lists and calls the two menu hooks. Because the
// arrays outlive a test, the fixture empties them before each one, and the table of adds empties
// them again for each case.
class RecentTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        RecentReset();
    }
};

static std::vector<std::string> Entries(char list[RECENT_COUNT][QV_MAX_PATH])
{
    std::vector<std::string> out;
    // Reading stops at the first empty slot, so an entry behind a gap would go unseen; the count
    // bounds a full list, which has no empty slot.
    for (int32_t i = 0; i < RECENT_COUNT && list[i][0]; i++) out.push_back(list[i]);
    return out;
}

// Adds run in call order, while Expected reads from the top of the list, so plain adds come out
// reversed.
struct AddCase {
    const char* Name;
    std::vector<const char*> Adds;
    std::vector<std::string> Expected;
};

// Ten different paths leave nine, without "1". Nine paths followed by "1" again drop nothing: the
// bottom entry only moves to the top. When case differs, the later spelling is the one kept.
TEST_F(RecentTest, AddingMovesToTheTop)
{
    const AddCase cases[] = {
        {"newest first", {"a", "b", "c"}, {"c", "b", "a"}},
        {"the third moves up, the first two move down, the rest stay", {"e", "d", "c", "b", "a", "c"},
         {"c", "a", "b", "d", "e"}},
        {"a tenth drops the oldest", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"10", "9", "8", "7", "6", "5", "4", "3", "2"}},
        {"the same path in another case counts once", {"C:\\Pic.PNG", "x", "c:\\pic.png"}, {"c:\\pic.png", "x"}},
        {"an empty path does nothing", {"a", ""}, {"a"}},
        {"the oldest already there", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "1"},
         {"1", "9", "8", "7", "6", "5", "4", "3", "2"}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RecentReset();
        for (const char* path : c.Adds) RecentListAdd(RecentFiles, path);
        EXPECT_EQ(Entries(RecentFiles), c.Expected);
    }
}

TEST_F(RecentTest, LongPathIsCutToItsBlock)
{
    std::string path(400, 'p');
    RecentListAdd(RecentFiles, path.c_str());
    // The last byte of the block is left for the terminating zero.
    EXPECT_EQ(strlen(RecentFiles[0]), (size_t)QV_MAX_PATH - 1);
}

// The hooks are lambdas without captures, so their counts have to live outside the test body.
static int FileMenuBuilds, FolderMenuBuilds;

// Both pictures share one folder, so the folder list keeps a single entry although its menu is
// built on both adds. The empty path reaches neither list nor hook, which leaves both counts at 2
// after three calls.
TEST_F(RecentTest, FileAddAlsoAddsItsFolderAndRebuildsBothMenus)
{
    FileMenuBuilds = FolderMenuBuilds = 0;
    RecentFilesMenuHook = [] { return ++FileMenuBuilds, 0; };
    RecentFoldersMenuHook = [] { return ++FolderMenuBuilds, 0; };
    RecentFilesAdd("c:\\images\\cat.bmp");
    RecentFilesAdd("c:\\images\\dog.bmp");
    RecentFilesAdd("");
    EXPECT_EQ(Entries(RecentFiles), (std::vector<std::string>{"c:\\images\\dog.bmp", "c:\\images\\cat.bmp"}));
    EXPECT_EQ(Entries(RecentFolders), (std::vector<std::string>{"c:\\images"}));
    EXPECT_EQ(FileMenuBuilds, 2);
    EXPECT_EQ(FolderMenuBuilds, 2);
}

// Cutting the 5 characters of "b.png" from "c:\a\b.png" leaves "c:\a\", and then the backslash
// goes too. A colon before the name stays.
TEST_F(RecentTest, FolderCutTakesTheNameAndItsBackslash)
{
    static const struct { const char* Folder; const char* Name; const char* Result; } cases[] = {
        {"c:\\a\\b.png", "b.png", "c:\\a"},
        {"b.png", "b.png", ""},
        {"c:b.png", "b.png", "c:"},
        {"ab", "long.name", "ab"},   // shorter than the name: nothing is cut
    };
    for (auto& c : cases) {
        char folder[QV_MAX_PATH];
        strcpy(folder, c.Folder);
        RecentFolderCutName(folder, c.Name);
        EXPECT_STREQ(folder, c.Result) << c.Folder;
    }
}

// The index counts from 0 and the label from 1, so index 8 gives "&9". The last argument chooses
// between the bare file name and the whole path. An empty entry returns 0 but still writes two
// spaces.
TEST_F(RecentTest, MenuItemTexts)
{
    char out[RECENT_ITEM_SIZE];
    EXPECT_EQ(RecentMenuItemText(out, "c:\\images\\cat.bmp", 0, 1), 1);
    EXPECT_STREQ(out, "&1  cat.bmp");
    EXPECT_EQ(RecentMenuItemText(out, "c:\\images", 8, 0), 1);
    EXPECT_STREQ(out, "&9  c:\\images");
    EXPECT_EQ(RecentMenuItemText(out, "", 0, 1), 0);
    EXPECT_STREQ(out, "  ");
}

// A name longer than the menu shows keeps its first 22 and last 23 characters (UTF-8
// characters, never a byte of one) with "..." between; 48 characters show whole.
TEST_F(RecentTest, LongNamesLoseTheirMiddleInTheMenu)
{
    std::string d = "\xD0\xB4";   // a Cyrillic letter, two bytes
    std::string many;
    // 70 letters take 140 bytes, so a cut that counted bytes would keep too few letters.
    for (int k = 0; k < 70; k++) many += d;
    std::string firstOfMany, lastOfMany;
    for (int k = 0; k < 22; k++) firstOfMany += d;
    // 19 letters and the 4 characters of ".bmp" make up the 23 kept at the end.
    for (int k = 0; k < 19; k++) lastOfMany += d;
    // The limit is tested from both sides: 44 letters plus ".bmp" are 48 characters and stay
    // whole, while 45 plus ".bmp" are 49 and become 22 + 3 + 23.
    struct Case {
        std::string Entry;
        int IsFile;
        std::string Shown;
    } cases[] = {
        {"c:\\p\\" + std::string(201, 'n') + ".png", 1, "&1  " + std::string(22, 'n') + "..." + std::string(19, 'n') + ".png"},
        {std::string(QV_MAX_PATH - 1, 'f'), 0, "&1  " + std::string(22, 'f') + "..." + std::string(23, 'f')},
        {"c:\\p\\" + many + ".bmp", 1, "&1  " + firstOfMany + "..." + lastOfMany + ".bmp"},
        {"c:\\p\\" + std::string(44, 'e') + ".bmp", 1, "&1  " + std::string(44, 'e') + ".bmp"},
        {"c:\\p\\" + std::string(45, 'e') + ".bmp", 1, "&1  " + std::string(22, 'e') + "..." + std::string(19, 'e') + ".bmp"},
    };
    for (const Case& c : cases) {
        char out[RECENT_ITEM_SIZE];
        EXPECT_EQ(RecentMenuItemText(out, c.Entry.c_str(), 0, c.IsFile), 1);
        EXPECT_EQ(std::string(out), c.Shown) << c.Entry;
    }
}
