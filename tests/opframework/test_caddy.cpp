// The op caddy's list, grid and file: golden bytes from printf, a caddy of 65 entries
// round-trips, the refusals are told, the moves of a drag and the file-name extension.
#include <cstdio>
#include <string>
#include <vector>

#include "core/lists.h"
#include "opframework/caddy.h"
#include "opframework/opregistry.h"
#include "tests/opframework/testregistry.h"
#include "tests/testutil.h"

// Each test starts with an empty caddy, the test registry and a fresh message recorder, so the
// ids, return codes and message numbers it checks owe nothing to the test before. Files go to
// temporary paths from TempFileTest, and the list is compared through Ids().
class CaddyTest : public TempFileTest {
protected:
    void SetUp() override
    {
        TempFileTest::SetUp();
        InstallHostRecorder();
        CaddyReset();
        // A failed ASSERT in SetUp() keeps the test body from running; without a registry every
        // append would be refused as not registered.
        ASSERT_EQ(TestRegistryBuild(), 0);
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the list goes first, then the registry its ids were checked
        // against, and the base class last.
        FreeCaddyList();
        TestRegistryFree();
        TempFileTest::TearDown();
    }
    std::string Fixture(const std::string& text) { return FileOf(".cdy", text); }
    // Reads the list by position up to CaddyCount(), so one comparison checks order, length and
    // duplicates together.
    static std::vector<int32_t> Ids(void)
    {
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < CaddyCount(); k++) ids.push_back((int32_t)CaddyEntryAt(k)->OpId);
        return ids;
    }
};

// Append answers 0 for an entry added, 2 for an id already in the list and 3 for one the registry
// lacks. Remove answers 0, then 1 once the id is gone. A refused append leaves the list as it was.
TEST_F(CaddyTest, ListKeepsEachOperationOnce)
{
    EXPECT_EQ(CaddyIsEmpty(), 1);
    EXPECT_EQ(CaddyAppendOp(3114), 0);
    EXPECT_EQ(CaddyAppendOp(3114), 2);
    EXPECT_EQ(CaddyAppendOp(3999), 3) << "not registered";
    EXPECT_EQ(CaddyAppendOp(3111), 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{3114, 3111}));
    // OpIndex belongs to the operation and not to its place in the list: 3111 is second here and
    // still has 0.
    EXPECT_EQ(CaddyEntryAt(1)->OpIndex, 0u);
    EXPECT_EQ(CaddyRemoveOp(3114), 0);
    EXPECT_EQ(CaddyRemoveOp(3114), 1);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{3111}));
    // Freeing takes the list back to a null pointer, and CaddyIsEmpty() must still answer 1 when
    // there is no list to look at.
    FreeCaddyList();
    EXPECT_EQ(CaddyList, nullptr);
    EXPECT_EQ(CaddyIsEmpty(), 1);
}

// Cells lie 35 apart, start at 3 and are numbered row by row: the column is (X - 3) / 35, the row
// likewise, the cell row * columns + column. X 37 gives 34 / 35 = 0 and 38 gives 1; 108 gives
// column 3, which a caddy of three columns lacks, so -1.
TEST_F(CaddyTest, GridCellsAndDragMoves)
{
    struct Cell {
        int32_t X, Y, Columns, Cell;
    } cells[] = {
        {3, 3, 3, 0}, {37, 37, 3, 0}, {38, 38, 3, 4}, {38, 3, 3, 1}, {104, 3, 3, 2}, {108, 3, 3, -1}, {2, 40, 3, -1},
        {3, 283, 3, 24},   // the ninth row of a 3 x 8 caddy
    };
    // X 2 has to be turned away before the division: (2 - 3) / 35 truncates to 0 and would pass
    // for column 0.
    for (const Cell& c : cells) EXPECT_EQ(CaddyCellAt(c.X, c.Y, c.Columns), c.Cell) << c.X << "," << c.Y;
    int32_t left, top;
    // The way back from a cell: 24 / 3 is row 8 with column 0 left over, so top is 3 + 8 * 35 =
    // 283.
    CaddyCellOrigin(24, 3, &left, &top);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 283);
    for (int32_t id : {3111, 3112, 3113, 3114, 3121, 3122}) ASSERT_EQ(CaddyAppendOp(id), 0);
    // With three columns cell 0 dragged to cell 4 goes behind that entry; and back in front.
    EXPECT_EQ(CaddyMoveEntry(0, 4), 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{3112, 3113, 3114, 3121, 3111, 3122}));
    EXPECT_EQ(CaddyMoveEntry(4, 0), 0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{3111, 3112, 3113, 3114, 3121, 3122}));
    // A move onto itself changes nothing and answers 1, as does a target past the end: six entries
    // end at index 5.
    EXPECT_EQ(CaddyMoveEntry(2, 2), 1);
    EXPECT_EQ(CaddyMoveEntry(2, 6), 1) << "no entry there";
    // The clamp pulls a dimension into 1..8, whereas the file reader refuses a header with 0
    // columns or 9 rows.
    for (int32_t n : {-4, 0, 1, 8, 9, 1000}) EXPECT_EQ(CaddyClampDimension(n), n < 1 ? 1 : n > 8 ? 8 : n);
}

TEST_F(CaddyTest, FileBytesEqualPrintf)
{
    for (int32_t id : {3114, 3111}) ASSERT_EQ(CaddyAppendOp(id), 0);
    std::string path = Path(".cdy");
    ASSERT_EQ(SaveCaddy(path.c_str(), 3, 8), 0);
    // The shell's printf reuses its format while arguments remain, so '1 %d %d' with four
    // arguments makes two entry lines. The header is count, columns, rows and 101; the entries
    // follow in list order.
    std::string theirs = CommandOutput("printf 'QV_CADDY\\n%d %d %d 101\\n' 2 3 8; printf '1 %d %d\\n' 3114 3 3111 0;"
                                       " printf '0 0 0\\n'");
    // Without this check a printf that failed and a saved file that came out empty would compare
    // equal.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(FileText(path), theirs);
}

TEST_F(CaddyTest, SixtyFiveEntriesRoundTrip)
{
    std::vector<int32_t> ids;
    // Walking the registry backwards gives the list an order of its own, so entries put back in
    // registry order would be noticed. The registry must hold at least 65 operations, or i drops
    // below 0.
    for (int32_t i = OpCount - 1; i >= OpCount - 65; i--) {
        ASSERT_EQ(CaddyAppendOp(OpTable[i].OpId), 0);
        ids.push_back(OpTable[i].OpId);
    }
    std::string path = Path(".cdy");
    ASSERT_EQ(SaveCaddy(path.c_str(), 5, 7), 0);
    CaddyFileContents read;
    ASSERT_EQ(ReadCaddyFile(path.c_str(), &read), 0);
    EXPECT_EQ(read.Count, 65);
    EXPECT_EQ(read.Columns, 5);
    EXPECT_EQ(read.Rows, 7);
    EXPECT_EQ(std::vector<int32_t>(read.OpIds, read.OpIds + read.Count), ids);
    EXPECT_TRUE(MessagesShown().empty());
}

// Message 42 covers a wrong magic, an empty file and a header of four numbers with one out of
// bounds; lines that cannot be read as they should get 111 in the next test. The count in the last
// case does not fit 32 bits and must be refused, not wrapped.
TEST_F(CaddyTest, RefusedFilesAreTold)
{
    struct Case {
        const char* Text;
        int Result, Message, Count;
    } cases[] = {
        {"QV_CADDY\n2 3 8 101\n1 3114 3\n1 3111 0\n0 0 0\n", 0, 0, 2},
        {"QV_CADDY\r\n2 3 8 101\r\n1 3114 3\r\n1 3111 0\r\n0 0 0\r\n", 1, 42, 0},   // the magic is byte for byte
        {"QV_CADDY\n2 3 8 101\r\n1 3114 3\r\n1 3111 0\r\n", 0, 0, 2},             // blanks of any kind after it
        {"QV_CADDY\n0 3 8 101\n0 0 0\n", 1, 42, 0},
        {"QV_CADDY\n150 3 8 101\n", 1, 42, 0},                                    // more than the registry has
        {"QV_CADDY\n1 0 8 101\n1 3114 3\n", 1, 42, 0},
        {"QV_CADDY\n1 3 9 101\n1 3114 3\n", 1, 42, 0},
        {"QV_CADDY\n1 3 8 100\n1 3114 3\n", 1, 42, 0},
        {"qv_caddy\n1 3 8 101\n1 3114 3\n", 1, 42, 0},
        {"", 1, 42, 0},
        {"QV_CADDY\n99999999999 3 8 101\n", 1, 42, 0},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one file's message from being taken for the next
        // one's.
        Recorded = HostRecord();
        InstallHostRecorder();
        CaddyFileContents read = {};
        EXPECT_EQ(ReadCaddyFile(Fixture(c.Text).c_str(), &read), c.Result) << c.Text;
        std::vector<int> shown = MessagesShown();
        EXPECT_EQ(shown.empty() ? 0 : shown.back(), c.Message) << c.Text;
        EXPECT_EQ(read.Count, c.Count) << c.Text;
    }
    CaddyFileContents read;
    EXPECT_EQ(ReadCaddyFile(Path(".none").c_str(), &read), 1);
    // The loop's last case left a 42 in the record, so a 71 at the back can only come from this
    // missing file.
    EXPECT_EQ(MessagesShown().back(), 71);
    // Saving: nothing for an empty caddy; a file that cannot be made is told.
    EXPECT_EQ(SaveCaddy(Path(".cdy").c_str(), 3, 8), 1);
    // The successful reads above put nothing in the list, so it needs an entry before a save can
    // get as far as the file.
    ASSERT_EQ(CaddyAppendOp(3114), 0);
    EXPECT_EQ(SaveCaddy("/nonexistent-folder/a.cdy", 3, 8), 1);
    EXPECT_EQ(MessagesShown().back(), 84);
}

// A file is taken whole or not at all: the first line out of place is named (message 111)
// and nothing is handed back, so the caddy the user had stays; entries of operations this
// program lacks and lines after the end line are skipped and said once (112).
TEST_F(CaddyTest, FilesAreReadWholeOrRefusedAtTheirFirstBadLine)
{
    struct Case {
        const char* Name;
        const char* Text;
        int Result;
        const char* Detail;          // of the one message after the file's name; "" none
        std::vector<int32_t> Ids;    // read
    } cases[] = {
        {"header then garbage", "QV_CADDY\n3 3 8 101\nzz garbage\n", 1, ", line 3: zz garbage", {}},
        {"a bad line in the middle", "QV_CADDY\n3 3 8 101\n1 3114 3\n1 3111 x\n1 3112 1\n0 0 0\n", 1,
         ", line 4: 1 3111 x", {}},
        {"a count that says more", "QV_CADDY\n3 3 8 101\n1 3114 3\n0 0 0\n1 3111 0\n", 1, ", line 4: 0 0 0", {}},
        {"a count that says fewer", "QV_CADDY\n1 3 8 101\n1 3114 3\n1 3111 0\n0 0 0\n", 1, ", line 4: 1 3111 0",
         {}},
        {"a file cut inside an entry", "QV_CADDY\n5 3 8 101\n1 3114 3\n1 3111", 1, ", line 4: 1 3111", {}},
        {"a file cut after an entry", "QV_CADDY\n2 3 8 101\n1 3114 3\n", 1, ", line 4: (the end of the file)", {}},
        {"an entry of four numbers", "QV_CADDY\n1 3 8 101\n1 3114 3 7\n", 1, ", line 3: 1 3114 3 7", {}},
        {"no operation of ours", "QV_CADDY\n2 3 8 101\n1 3999 3\n1 3998 0\n", 1, ", line 3 and 1 more: 1 3999 3", {}},
        {"control bytes are shown as ?", "QV_CADDY\n1 3 8 101\n\x01\x7f\n", 1, ", line 3: ??", {}},
        // A header cut or damaged: the file has the magic, so it is a caddy that cannot be read.
        {"a header of three numbers", "QV_CADDY\n1 3 8\n1 3114 3\n", 1, ", line 2: 1 3 8", {}},
        {"a file cut inside the header", "QV_CADDY\n1 3 8 10", 1, ", line 2: 1 3 8 10", {}},
        {"a file cut after the magic", "QV_CADDY\n\n", 1, ", line 3: (the end of the file)", {}},
        {"a file cut inside the magic", "QV_CAD", 1, ", line 1: QV_CAD", {}},
        {"whole, with blank lines", "QV_CADDY\n\n2 3 8 101\n\n1 3114 3\n  \n1 3111 0\n0 0 0\n\n", 0, "", {3114, 3111}},
        {"whole, without the end line", "QV_CADDY\n1 3 8 101\n1 3114 3", 0, "", {3114}},
        {"an operation we lack is skipped", "QV_CADDY\n2 3 8 101\n1 3999 3\n1 3111 0\n0 0 0\n", 0,
         ", line 3: 1 3999 3", {3111}},
        {"lines after the end", "QV_CADDY\n1 3 8 101\n1 3114 3\n0 0 0\nnewer\nnewer still\n", 0,
         ", line 5 and 1 more: newer", {3114}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorded = HostRecord();
        InstallHostRecorder();
        std::string path = Fixture(c.Text);
        // The message names the file without its folder, so the expected text starts after the
        // last slash.
        std::string detail = c.Detail[0] ? path.substr(path.rfind('/') + 1) + c.Detail : "";
        CaddyFileContents read;
        EXPECT_EQ(ReadCaddyFile(path.c_str(), &read), c.Result);
        // For an accepted file the skipped lines are told through CaddySaySkipped(), which stays
        // quiet when there were none.
        if (c.Result == 0) CaddySaySkipped(path.c_str(), &read);
        // read is not initialised above, so a refusal must still set Count to 0 for this range to
        // be empty.
        EXPECT_EQ(std::vector<int32_t>(read.OpIds, read.OpIds + read.Count), c.Ids);
        EXPECT_EQ(MessagesShown(), c.Detail[0] ? std::vector<int>{c.Result ? 111 : 112} : std::vector<int>{});
        EXPECT_EQ(Recorded.Details, detail.empty() ? std::vector<std::string>{} : std::vector<std::string>{detail});
    }
}

// A .cdy in any mix of cases is kept as typed; another extension is followed by .CDY and not
// replaced.
TEST_F(CaddyTest, ExtensionIsForced)
{
    struct Case {
        const char* Name;
        const char* Result;
    } cases[] = {
        {"tools", "tools.CDY"},
        {"tools.cdy", "tools.cdy"},
        {"tools.Cdy", "tools.Cdy"},
        {"tools.txt", "tools.txt.CDY"},
        {"", ".CDY"},
    };
    for (const Case& c : cases) {
        char name[32];
        snprintf(name, sizeof name, "%s", c.Name);
        EXPECT_EQ(ForceCaddyExtension(name, sizeof name, CADDY_EXTENSION), 0);
        EXPECT_STREQ(name, c.Result);
    }
    // Four letters, four characters of extension and the closing null need 9 bytes. With 8 the
    // call answers 1 and must leave the name whole, not half extended.
    char tight[8] = "abcd";
    EXPECT_EQ(ForceCaddyExtension(tight, sizeof tight, CADDY_EXTENSION), 1);
    EXPECT_STREQ(tight, "abcd");
}
