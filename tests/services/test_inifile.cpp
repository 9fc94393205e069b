// The own INI reader and writer: the forward search with its one wrap, keys only at line
// starts, the cache and the writer tied to their file names, the writer's safe replace, and
// the two files built on them (plug-in settings, the image manager's folder path).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "services/inifile.h"
#include "services/progress.h"
#include "tests/testutil.h"

// These tests write small INI files under temporary names and check the reader and writer against
// exact bytes. IniReadString keeps the file's text and a cursor between calls, so the order of
// reads within a test is part of what is tested, and IniReadCacheFree starts afresh.
// IniWriteString gathers lines for one file, which takes its name only at IniWriteClose or when
// another file name is written. IniFileReset runs before and after each test because all this
// state is global. TreePathTest builds on the same fixture for the saved folder path.
class IniTest : public QvTest {
protected:
    std::string A, B;
    void SetUp() override
    {
        QvTest::SetUp();
        IniFileReset();
        A = TempPath(".ini");
        B = TempPath(".ini");
    }
    void TearDown() override
    {
        IniFileReset();
        remove(A.c_str());
        remove(B.c_str());
        QvTest::TearDown();
    }
};

// Writes the bytes exactly as given, so an empty text makes an empty file, not a missing one. A
// failed ASSERT_NE leaves only this helper; the calling test goes on.
static void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// One read of a sequence: the out buffer holds Before, the call gives Result and After.
struct ReadStep {
    // Null marks the end of the steps, since entries left out of a sequence are zeroed.
    const char* Key;
    const char* Before;
    // 1 when the key was found from the cursor onward; 0 both for a key found by the wrap and for
    // a missing one, so only After tells those two apart.
    int Result;
    const char* After;
};

struct ReadSequence {
    const char* Name;
    const char* Text;
    ReadStep Steps[4];
};

// In the second sequence, reading B leaves the cursor after "2". A is not ahead, so the wrap finds
// it and gives 0, leaving the cursor after "1"; C is then ahead again and gives 1. A missing key
// gives the default only if the cursor had moved, because a search that began at the start has
// nothing to wrap to.
static const ReadSequence Sequences[] = {
    {"in order, each from where the last ended", "[S]\nA=1\nB=2\nC=3\n",
     {{"A", "", 1, "1"}, {"B", "", 1, "2"}, {"C", "", 1, "3"}}},
    {"a key written before is found by the wrap, which returns 0", "[S]\nA=1\nB=2\nC=3\n",
     {{"B", "", 1, "2"}, {"A", "", 0, "1"}, {"C", "", 1, "3"}}},
    {"a missing key read first leaves the buffer", "[S]\nA=1\n", {{"Z", "keep", 0, "keep"}, {"A", "", 1, "1"}}},
    {"a missing key read later gives the default", "[S]\nA=1\nB=2\n",
     {{"A", "", 1, "1"}, {"Z", "keep", 0, "dflt"}, {"B", "", 1, "2"}}},
    {"a key that begins another key is not taken for it", "[S]\nName10=ten\nName1=one\n",
     {{"Name1", "", 1, "one"}, {"Name10", "", 0, "ten"}}},
    {"a key inside a value is not taken", "[S]\nStr1_1=x Name1=evil\nName1=good\n", {{"Name1", "", 1, "good"}}},
    {"a key that ends another key is not taken", "[S]\nPlugInName1=long\nName1=short\n", {{"Name1", "", 1, "short"}}},
    {"carriage returns end values and lines", "[S]\r\nA=1\r\nB=2\r\n", {{"B", "", 1, "2"}, {"A", "", 0, "1"}}},
    {"a value runs to the end of a file without a last line feed", "[S]\nA=end", {{"A", "", 1, "end"}}},
    {"keys match exactly, case counts", "[S]\nkey=1\nKey=2\n", {{"Key", "", 1, "2"}}},
    {"an empty value", "[S]\nA=\nB=2\n", {{"A", "x", 1, ""}, {"B", "", 1, "2"}}},
    {"of two equal keys the next after the cursor", "[S]\nA=1\nB=2\nA=3\n",
     {{"A", "", 1, "1"}, {"A", "", 1, "3"}, {"A", "", 0, "1"}}},
    {"a key holding '=' matches the text that holds it", "[S]\na=b=1\na=2\n", {{"a=b", "", 1, "1"}, {"a", "", 1, "2"}}},
    {"a line starting with '=' names no key", "[S]\n=A=0\nA=1\n", {{"A", "", 1, "1"}, {"=A", "", 0, "0"}}},
    {"an empty value at the end of the file", "[S]\nA=", {{"A", "x", 1, ""}}},
};

TEST_F(IniTest, ForwardSearchWrapsOnceAndMatchesAtLineStarts)
{
    for (const ReadSequence& s : Sequences) {
        SCOPED_TRACE(s.Name);
        // Every sequence reuses the same file name, so a cache kept from the last one could answer
        // with the old text.
        IniReadCacheFree();
        WriteFile(A, s.Text);
        for (const ReadStep& step : s.Steps) {
            if (!step.Key) break;
            SCOPED_TRACE(step.Key);
            char out[64];
            strcpy(out, step.Before);
            // The 40 counts characters without the ending zero, so the buffer must hold at least
            // one more.
            EXPECT_EQ(IniReadString("S", step.Key, "dflt", out, 40, A.c_str()), step.Result);
            EXPECT_STREQ(out, step.After);
        }
    }
}

// The search from the cursor with its one wrap, as a plain scan of the text.
struct ScanReader {
    std::string Text;
    // Index where the next search starts: just behind the last value read, or 0 after a failed
    // wrap.
    size_t Cursor = 0;

    // A match needs a line start before the key and '=' right behind it. Name1 therefore fails on
    // "Name10=ten", where the next character is '0'. Returns npos when nothing fits.
    size_t Find(const std::string& key, size_t start) const
    {
        for (size_t p = start; p < Text.size(); p++)
            if ((p == 0 || Text[p - 1] == '\n' || Text[p - 1] == '\r') && Text.compare(p, key.size(), key) == 0 &&
                p + key.size() < Text.size() && Text[p + key.size()] == '=')
                return p;
        return std::string::npos;
    }
    // The retry flag marks the second pass from the start of the text and keeps it from wrapping
    // again.
    int Read(const std::string& key, std::string* out, size_t max, bool retry)
    {
        // A cursor at the end counts as the start. After "A=end" has been read to the last byte,
        // reading A again gives 1, not the 0 of a wrap.
        if (Cursor >= Text.size()) Cursor = 0;
        size_t start = Cursor, p = Find(key, start);
        if (p != std::string::npos) {
            size_t v = p + key.size() + 1, n = 0;
            while (n < max && v + n < Text.size() && Text[v + n] != '\n' && Text[v + n] != '\r') n++;
            *out = Text.substr(v, n);
            // After a cut value the cursor stands inside it; the rest is passed over because it is
            // not at a line start.
            Cursor = v + n;
            return 1;
        }
        // With the cursor at 0 the whole text has been searched already, so the output is left
        // untouched. Otherwise the second pass may fill it, yet the result is still 0; its return
        // value only decides whether the default is needed.
        if (start > 0 && !retry) {
            Cursor = 0;
            if (!Read(key, out, max, true)) {
                Cursor = 0;
                *out = "dflt";
            }
        }
        return 0;
    }
};

// Random texts of keys, '=', blanks and both line ends, read in random key orders.
TEST_F(IniTest, SearchesAgreeWithAScanOfTheText)
{
    // Few characters make keys and line ends collide often; the terminating zero is left out when
    // drawing.
    static const char alphabet[] = "AB=\n\r 1";
    // Some keys hold '=', a line feed or a blank, so a match may even span two lines: "B\nA" is
    // found at the start of "B\nA=1".
    static const char* const keys[] = {"A", "B", "AB", "BA", "A=B", "B\nA", " A", "A ", "1"};
    // A fixed seed repeats the same texts, so a failure can be reproduced.
    srand(41);
    for (int round = 0; round < 1500; round++) {
        ScanReader scan;
        size_t length = 1 + rand() % 40;
        for (size_t i = 0; i < length; i++) scan.Text += alphabet[rand() % (sizeof alphabet - 1)];
        IniReadCacheFree();
        WriteFile(A, scan.Text);
        // The reads share one cursor on each side, so every read also checks where the previous
        // one stopped.
        for (int read = 0; read < 8; read++) {
            const char* key = keys[rand() % (sizeof keys / sizeof keys[0])];
            SCOPED_TRACE("text \"" + scan.Text + "\", key \"" + key + "\"");
            std::string expected = "keep";
            int expectedResult = scan.Read(key, &expected, 5, false);
            char out[8] = "keep";
            // Stops at the first difference, since the two cursors may no longer agree after it.
            ASSERT_EQ(IniReadString("S", key, "dflt", out, 5, A.c_str()), expectedResult);
            ASSERT_EQ(out, expected);
        }
    }
}

TEST_F(IniTest, ValueIsCutToMax)
{
    WriteFile(A, "[S]\nA=0123456789\nB=x\n");
    char out[8];
    EXPECT_EQ(IniReadString("S", "A", "", out, 4, A.c_str()), 1);
    EXPECT_STREQ(out, "0123");
    // The unread "456789" of the cut value must not hide the next key.
    EXPECT_EQ(IniReadString("S", "B", "", out, 4, A.c_str()), 1);
    EXPECT_STREQ(out, "x");
}

TEST_F(IniTest, MissingOrEmptyFileLeavesTheBuffer)
{
    // "(none)" stands for no file at all, the empty string for a file of zero bytes.
    for (const char* text : {"(none)", ""}) {
        SCOPED_TRACE(text);
        remove(A.c_str());
        if (strcmp(text, "(none)") != 0) WriteFile(A, text);
        char out[8] = "keep";
        EXPECT_EQ(IniReadString("S", "A", "dflt", out, 7, A.c_str()), 0);
        EXPECT_STREQ(out, "keep");
        EXPECT_EQ(IniCache, nullptr);
    }
}

// The cache knows its file: reading another file without freeing reads that file.
TEST_F(IniTest, CacheIsKeyedByFileName)
{
    WriteFile(A, "[S]\nK=from a\n");
    WriteFile(B, "[S]\nK=from b\n");
    char out[16];
    IniReadString("S", "K", "", out, 15, A.c_str());
    EXPECT_STREQ(out, "from a");
    IniReadString("S", "K", "", out, 15, B.c_str());
    EXPECT_STREQ(out, "from b");
}

TEST_F(IniTest, WriterMakesOneSectionOfLfLines)
{
    EXPECT_EQ(IniWriteString("Sec", "K1", "v 1", A.c_str()), 0);
    // The second section name is ignored: the heading was fixed by the first write to this file.
    EXPECT_EQ(IniWriteString("Other", "K2", "", A.c_str()), 0);
    EXPECT_EQ(IniWriteClose(), 0);
    EXPECT_EQ(FileText(A), "[Sec]\nK1=v 1\nK2=\n");
    // Closing with nothing open counts as success.
    EXPECT_EQ(IniWriteClose(), 0);
}

// The old file stays as it was until the new one is complete.
TEST_F(IniTest, WriterReplacesTheOldFileOnlyOnClose)
{
    WriteFile(A, "[Sec]\nold=1\n");
    EXPECT_EQ(IniWriteString("Sec", "new", "2", A.c_str()), 0);
    EXPECT_EQ(FileText(A), "[Sec]\nold=1\n");
    EXPECT_EQ(IniWriteClose(), 0);
    EXPECT_EQ(FileText(A), "[Sec]\nnew=2\n");
}

// Writing another file name first finishes the open one, so keys never land in the wrong file.
TEST_F(IniTest, WriterIsTiedToOneFileName)
{
    IniWriteString("PlugSec", "PlugInCount", "1", A.c_str());
    IniWriteString("TreeSec", "TnaCount", "0", B.c_str());
    // This finishes only B; A was completed when the name changed.
    IniWriteClose();
    EXPECT_EQ(FileText(A), "[PlugSec]\nPlugInCount=1\n");
    EXPECT_EQ(FileText(B), "[TreeSec]\nTnaCount=0\n");
}

TEST_F(IniTest, LineBreakInAValueIsRefused)
{
    // Written as they are, the first two would put "Evil=1" on a line of its own, where the reader
    // would take it for a key.
    static const char* values[] = {"a\nEvil=1", "a\rEvil=1", "\n"};
    for (const char* v : values) EXPECT_EQ(IniWriteString("S", "K", v, A.c_str()), 1);
    // The line "Bad=Key=1" would also answer to the key "Bad".
    EXPECT_EQ(IniWriteString("S", "Bad=Key", "1", A.c_str()), 1);
    EXPECT_EQ(IniWriteString("S", "Good", "1", A.c_str()), 0);
    IniWriteClose();
    // The refused writes leave no trace and do not stop a later valid one.
    EXPECT_EQ(FileText(A), "[S]\nGood=1\n");
}

TEST_F(IniTest, UnwritableFileFailsAndLeavesNothing)
{
    std::string path = TempPath("/missing-folder/x.ini");
    EXPECT_EQ(IniWriteString("S", "K", "1", path.c_str()), 1);
    EXPECT_EQ(IniWriteClose(), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);   // no file made
}

TEST_F(IniTest, NextTokenSkipsBlanksAndBoundsTheWord)
{
    // The word buffer holds five characters and a zero. The second token starts at 5 and is twelve
    // digits long, so the position moves to 17 although only "34567" is kept; the excess is not
    // returned as another token.
    const char* text = "  12 345678901234 x";
    char word[6];
    int32_t p = IniNextToken(0, text, word, sizeof word);
    EXPECT_STREQ(word, "12");
    EXPECT_EQ(p, 4);
    p = IniNextToken(p, text, word, sizeof word);
    EXPECT_STREQ(word, "34567");
    EXPECT_EQ(p, 17);
    p = IniNextToken(p, text, word, sizeof word);
    EXPECT_STREQ(word, "x");
    p = IniNextToken(p, text, word, sizeof word);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(p, (int32_t)strlen(text));
}

TEST_F(IniTest, CompareKeyStopsAtZeros)
{
    EXPECT_EQ(IniCompareKey("abc", "abd", 2), 1);
    EXPECT_EQ(IniCompareKey("abc", "abd", 3), 0);
    // Both strings end before the third character is compared, and that counts as no match.
    EXPECT_EQ(IniCompareKey("ab", "ab", 3), 0);
    EXPECT_EQ(IniCompareKey("Ab", "ab", 2), 0);
}

TEST_F(IniTest, PathJoinsTheWindowsFolder)
{
    char out[QV_MAX_PATH];
    // With no folder known yet, the name is used alone.
    IniBuildPath(out, "LUMQVpu.ini");
    EXPECT_STREQ(out, "LUMQVpu.ini");
    IniFolderQuery = [](char* folder, int32_t size) { snprintf(folder, size, "C:\\WINDOWS"); };
    IniFilePath();
    EXPECT_STREQ(IniWindowsFolder, "C:\\WINDOWS\\");
    IniBuildPath(out, "LUMQVpu.ini");
    EXPECT_STREQ(out, "C:\\WINDOWS\\LUMQVpu.ini");

    // A folder that leaves no room for the whole name: no path at all, never a cut one, so
    // nothing is read from or written to another file.
    IniFolderQuery = [](char* folder, int32_t size) { snprintf(folder, size, "C:\\%0250d", 7); };
    // The folder is 3 + 250 = 253 characters long; a backslash and the 11 characters of the name
    // make 265, more than the path buffer takes.
    IniFilePath();
    EXPECT_EQ(IniBuildPath(out, "LUMQVpu.ini"), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(IniWriteString("Plug-Ins", "Count", "1", "LUMQVpu.ini"), 1);
    char value[16] = "kept";
    EXPECT_EQ(IniReadString("Plug-Ins", "Count", "0", value, 15, "LUMQVpu.ini"), 0);
    EXPECT_STREQ(value, "kept");
}

// ---- The image manager's folder path ----

class TreePathTest : public IniTest {
protected:
    std::string Folder, File;
    void SetUp() override
    {
        IniTest::SetUp();
        Folder = TempPath("-tree");
        File = Folder + "/LUMQVtv.ini";
        std::string make = "mkdir -p '" + Folder + "'";
        ASSERT_EQ(system(make.c_str()), 0);
        // The folder needs its closing slash here, because IniFilePath, which adds a separator, is
        // not called.
        snprintf(IniWindowsFolder, sizeof IniWindowsFolder, "%s/", Folder.c_str());
    }
    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty folder.
        remove(File.c_str());
        rmdir(Folder.c_str());
        IniTest::TearDown();
    }
};

TEST_F(TreePathTest, SavedPathComesBack)
{
    TreePathCount = 3;
    strcpy(TreePathNames[0], "C:");
    strcpy(TreePathNames[1], "My Pictures");
    // This value looks like a key line, and must not be taken for the first name when read back.
    strcpy(TreePathNames[2], "TnaName0=trap");
    EXPECT_EQ(TreePathSave(), 0);
    EXPECT_EQ(FileText(File), "[LumQvTv]\nTnaCount=3\nTnaName0=C:\nTnaName1=My Pictures\nTnaName2=TnaName0=trap\n");
    // Overwrites even the ending zeros, so correct names afterwards can only come from the file.
    memset(TreePathNames, 'x', sizeof TreePathNames);
    TreePathCount = 0;
    TreePathLoad();
    EXPECT_EQ(TreePathCount, 3);
    EXPECT_STREQ(TreePathNames[0], "C:");
    EXPECT_STREQ(TreePathNames[1], "My Pictures");
    EXPECT_STREQ(TreePathNames[2], "TnaName0=trap");
}

TEST_F(TreePathTest, CountOutsideTheLevelsGivesNoPath)
{
    // 100 is the first count too large, so 99 levels are the most accepted; "x" is no number at
    // all.
    for (const char* count : {"150", "-1", "100", "x"}) {
        SCOPED_TRACE(count);
        WriteFile(File, std::string("[LumQvTv]\nTnaCount=") + count + "\nTnaName0=C:\n");
        // A count other than 0 beforehand proves that the load itself clears it.
        TreePathCount = 5;
        TreePathLoad();
        EXPECT_EQ(TreePathCount, 0);
    }
    remove(File.c_str());
    TreePathCount = 5;
    TreePathLoad();
    EXPECT_EQ(TreePathCount, 0);
}

TEST_F(TreePathTest, ZeroLevelsWriteTheCountAlone)
{
    TreePathCount = 0;
    EXPECT_EQ(TreePathSave(), 0);
    EXPECT_EQ(FileText(File), "[LumQvTv]\nTnaCount=0\n");
    TreePathCount = 1000;   // never read past the names
    EXPECT_EQ(TreePathSave(), 0);
    EXPECT_EQ(FileText(File), "[LumQvTv]\nTnaCount=0\n");
}

TEST_F(TreePathTest, LongNameIsCutToItsEntry)
{
    WriteFile(File, "[LumQvTv]\nTnaCount=1\nTnaName0=" + std::string(500, 'n') + "\n");
    TreePathLoad();
    // One place of the entry is kept for the ending zero.
    EXPECT_EQ(strlen(TreePathNames[0]), (size_t)QV_MAX_PATH - 1);
}
