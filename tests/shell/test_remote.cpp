// Remote commands: the field splitter and the keyword table as cases, the sheet's frame
// argument, and the byte records of the DDE server's rows and the warping program's link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/remote.h"

namespace {

TEST(RemoteCommandTest, TheSplitterFillsFourFields)
{
    // The first blank or colon ends the word, and slashes in it are dropped. After that blanks
    // vanish, so "my image.bmp" becomes "myimage.bmp", and a later colon is plain text, as in
    // "c:\a.tml". The first two commas split the arguments; further ones stay in the last field,
    // which is how "c,d, e" becomes "c,d,e".
    struct Case {
        const char* Text;
        const char* Word;
        const char* Argument1;
        const char* Argument2;
        const char* Last;
    } cases[] = {
        {"Minimize", "Minimize", "", "", ""},
        {"/Restore", "Restore", "", "", ""},
        {"//ic//on", "icon", "", "", ""},
        {"Sheet:c:\\a.tml", "Sheet", "c:\\a.tml", "", ""},
        {"Sheet:c:\\a.tml, 3 ,c:\\out\\x.tga", "Sheet", "c:\\a.tml", "3", "c:\\out\\x.tga"},
        {"Source my image.bmp", "Source", "myimage.bmp", "", ""},
        {"e  a , b , c,d, e", "e", "a", "b", "c,d,e"},
        {"Close: ,,", "Close", "", "", ""},
        {":x", "", "x", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        RemoteCommandFields f;
        // The last argument lives in a global that outlasts the call. The stale text shows that a
        // command with fewer fields empties it instead of handing on the argument of the command
        // before.
        strcpy(RemoteLastArgument, "left over");
        EXPECT_EQ(RemoteCommandParse(c.Text, &f), 0);
        EXPECT_STREQ(f.Word, c.Word) << c.Text;
        EXPECT_STREQ(f.Argument1, c.Argument1) << c.Text;
        EXPECT_STREQ(f.Argument2, c.Argument2) << c.Text;
        EXPECT_STREQ(RemoteLastArgument, c.Last) << c.Text;
        char out[REMOTE_FIELD_SIZE];
        DdeGetLastArgument(out);
        EXPECT_STREQ(out, c.Last);
    }
}

TEST(RemoteCommandTest, LongFieldsAreCutAt255Characters)
{
    // Each part is longer than its field can hold. The excess has to be skipped up to the next
    // separator, or the tail of the 300 w's would turn up in the first argument.
    std::string word(300, 'w'), one(300, '1'), two(270, '2'), last(600, 'L');
    std::string text = word + ":" + one + "," + two + "," + last;
    RemoteCommandFields f;
    RemoteCommandParse(text.c_str(), &f);
    EXPECT_EQ(std::string(f.Word), std::string(255, 'w'));
    EXPECT_EQ(std::string(f.Argument1), std::string(255, '1'));
    EXPECT_EQ(std::string(f.Argument2), std::string(255, '2'));
    EXPECT_EQ(std::string(RemoteLastArgument), std::string(255, 'L'));
}

TEST(RemoteCommandTest, KeywordsMatchTheirPrefixesWithoutCase)
{
    // A word matches when it begins with the keyword's stem, so longer words pass and shorter ones
    // fail: "Minim" and "Minimize" match, "Mini" does not. A lone "e" is a whole stem, which is
    // why "Exposure" counts as a sheet command too.
    struct Case {
        const char* Word;
        int Kind;
    } cases[] = {
        {"Sheet", REMOTE_SHEET},       {"sheets", REMOTE_SHEET},     {"Shee", REMOTE_NONE},
        {"e", REMOTE_SHEET},           {"Exposure", REMOTE_SHEET},   {"Close", REMOTE_CLOSE},
        {"CLOSEALL", REMOTE_CLOSE},    {"Clos", REMOTE_NONE},        {"Iconify", REMOTE_ICONIFY},
        {"icon", REMOTE_ICONIFY},      {"Ic", REMOTE_NONE},          {"Minim", REMOTE_ICONIFY},
        {"Mini", REMOTE_NONE},         {"Minimize", REMOTE_ICONIFY}, {"Deicon", REMOTE_RESTORE},
        {"Deico", REMOTE_NONE},        {"Restore", REMOTE_RESTORE},  {"Restor", REMOTE_NONE},
        {"Actor", REMOTE_SOURCE},      {"Source", REMOTE_SOURCE},    {"Sourc", REMOTE_NONE},
        {"Brush", REMOTE_BRUSH},       {"Backg", REMOTE_TARGET},     {"Background", REMOTE_TARGET},
        {"Target", REMOTE_TARGET},     {"Targe", REMOTE_NONE},       {"FRONT", REMOTE_FRONT},
        {"Frontier", REMOTE_FRONT},    {"", REMOTE_NONE},            {"Quit", REMOTE_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteCommandKindOf(c.Word), c.Kind) << c.Word;
}

TEST(RemoteCommandTest, TheSheetFrameIsClampedToTheAnimation)
{
    // Text without a leading number counts as frame 1, and digits too many for an integer end at
    // the count. The lower bound wins over the upper: with a count of 0, "7" still gives 1.
    struct Case {
        const char* Argument;
        int32_t Count;
        int32_t Frame;
    } cases[] = {
        {"3", 30, 3}, {"999", 30, 30}, {"x", 30, 1}, {"", 30, 1}, {"0", 30, 1}, {"-5", 30, 1},
        {"12abc", 30, 12}, {"99999999999999999999", 30, 30}, {"7", 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteSheetFrame(c.Argument, c.Count), c.Frame) << c.Argument;
}

// Taking ints lets characters and numbers stand in one list without narrowing errors; each is then
// cut to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values) out.push_back((uint8_t)v);
    return out;
}

TEST(RemoteRecordTest, ServerRowsOfAThreeByTwoImage)
{
    // Row 1 of a 3 x 2 image: red, green, blue with alphas 10, 20, 30.
    const uint8_t row[12] = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30};
    // 34 bytes are a 4-byte head, a 12-byte label, 3 pixels of 4 bytes and 6 closing zeros. The
    // empty record below is the same without pixels: 22. Filling with 0xcc first shows that the
    // zeros are really written.
    ASSERT_EQ(DdeRowRecordSize(3), 34u);
    std::vector<uint8_t> out(34, 0xcc);
    EXPECT_EQ(DdeFillRowRecord(out.data(), row, 3, 1), 0);
    EXPECT_EQ(out, Bytes({0x00, 0x30, 0x01, 0x00, 'L', 'i', 'n', 'e', ' ', '1', 0, 0, 0, 0, 0, 0,
                          255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 0, 0, 0, 0, 0, 0}));
    // Past what the label holds, and with nothing to send: "Empty".
    std::vector<uint8_t> empty(22, 0xcc), want = Bytes({0x00, 0x30, 0x01, 0x00, 'E', 'm', 'p', 't', 'y', 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0, 0, 0, 0, 0});
    DdeFillEmptyRecord(empty.data());
    EXPECT_EQ(empty, want);
    std::vector<uint8_t> big(34, 0xcc);
    EXPECT_EQ(DdeFillRowRecord(big.data(), row, 3, 999999), 0);
    EXPECT_STREQ((const char*)big.data() + 4, "Line 999999");
    EXPECT_EQ(DdeFillRowRecord(big.data(), row, 3, 1000000), 1);
    EXPECT_EQ(std::vector<uint8_t>(big.begin(), big.begin() + 22), want);
}

TEST(RemoteRecordTest, WarpingLinkRecordsAndTexts)
{
    const uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 22 bytes are a 12-byte label, 2 pixels of 4 bytes and 2 closing zeros; this record has no
    // head in front of the label.
    ASSERT_EQ(SiblingRowRecordSize(2), 22u);
    std::vector<uint8_t> out(22, 0xcc);
    EXPECT_EQ(SiblingFillRowRecord(out.data(), row, 2, 0, 'S'), 0);
    EXPECT_EQ(out, Bytes({'L', 'i', 'n', 'e', 'S', ' ', '0', 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(SiblingFillRowRecord(out.data(), row, 2, 99999, 'E'), 0);
    EXPECT_STREQ((const char*)out.data(), "LineE 99999");
    // "LineE 100000" would need 13 bytes with its zero. Unlike the DDE row, a refused row leaves
    // the label of the previous call standing, so the caller must look at the result.
    EXPECT_EQ(SiblingFillRowRecord(out.data(), row, 2, 100000, 'E'), 1);
    EXPECT_STREQ((const char*)out.data(), "LineE 99999");
    char text[300];
    // The size returned counts the ending zero: 20 characters and 1. A name too long for the
    // buffer is cut, and the result is then the full buffer size with 299 characters of text.
    EXPECT_EQ(SiblingImageText(text, sizeof text, 'S', 2, 1, "a", 200, 200), 21u);
    EXPECT_STREQ(text, "ImageS 2,1,a,200,200");
    std::string name(400, 'n');
    size_t n = SiblingImageText(text, sizeof text, 'E', 2, 1, name.c_str(), 1, 1);
    EXPECT_EQ(n, sizeof text);
    EXPECT_EQ(strlen(text), sizeof text - 1);
}

}  // namespace
