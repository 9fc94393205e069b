// The shell's message boxes and small dialog services: the composed texts and what goes to
// the log, the Yes/No answer of an option question, numbers typed into dialog fields, and
// the file code's named buffers.
#include "services/shellmsg.h"

#include <cstring>
#include <string>

#include "core/host.h"
#include "core/memory.h"
#include "tests/testutil.h"

// Each test runs against a recording host, so the boxes opened by the code under test can be read
// back in order from Recorded.Boxes and Recorded.Captions. The option question needs an answer as
// well as a record, so its test puts its own function in Host.AskYesNo. The buffer test also looks
// into the memory manager's MemPlaces table, where the names of live blocks are kept.
class MessageBoxTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        InstallHostRecorder();
    }
};

TEST_F(MessageBoxTest, ShowMessageComposesLogsAndCuts)
{
    LogToTempFile();
    ShowMessage("Could not write", nullptr);
    ShowMessage("Could not write", "C:\\pics\\cat.tga");
    // The text is cut to 199 characters after composing, so a message of 300 leaves no room for
    // the line break or the detail.
    ShowMessage(std::string(300, 'a').c_str(), "detail");
    ASSERT_EQ(Recorded.Boxes.size(), 3u);
    EXPECT_EQ(Recorded.Boxes[0], "Could not write");
    EXPECT_EQ(Recorded.Boxes[1], "Could not write\nC:\\pics\\cat.tga");
    EXPECT_EQ(Recorded.Boxes[2], std::string(199, 'a'));
    EXPECT_EQ(Recorded.Captions[0], "Note!");
    std::string log = LogText();
    EXPECT_NE(log.find("MESSAGE: \"Could not write\"\n"), std::string::npos);
    EXPECT_NE(log.find("MESSAGE: \"Could not write\nC:\\pics\\cat.tga\"\n"), std::string::npos);
}

TEST_F(MessageBoxTest, NoteBoxShowsTheTextAsItIs)
{
    // "% d" would be a conversion in a printf format, so this fails if the text is ever used as
    // one.
    ShowNoteBox("100% done");
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "100% done");
    EXPECT_EQ(Recorded.Captions[0], "Note!");
}

static std::string AskedText, AskedCaption;
// Set before each question, since RecordQuestion hands it back as the user's choice.
static int Answer;

static int RecordQuestion(const char* text, const char* caption)
{
    AskedText = text;
    AskedCaption = caption;
    return Answer;
}

TEST_F(MessageBoxTest, AskOptionShowsThreeLinesAndReturnsTheAnswer)
{
    Host.AskYesNo = RecordQuestion;
    struct Case {
        int HostAnswer;
        // An answer of 7 comes back as 1: the result is 0 or 1, not the host's raw value.
        int Expected;
    } cases[] = {{1, 1}, {0, 0}, {7, 1}};
    for (const Case& c : cases) {
        Answer = c.HostAnswer;
        EXPECT_EQ(AskOption("Replace the palette", "the old palette is kept"), c.Expected);
    }
    EXPECT_EQ(AskedText, "Replace the palette ?\n ( A NO response means\nthe old palette is kept  )");
    EXPECT_EQ(AskedCaption, "Option");
    // A question with its own mark is asked once.
    AskOption("This image will be larger than 10 Megabytes.  This is a very large image.  Do you wish to continue?",
              "this operation will be aborted.");
    EXPECT_EQ(AskedText, "This image will be larger than 10 Megabytes.  This is a very large image.  Do you wish to "
                         "continue?\n ( A NO response means\nthis operation will be aborted.  )");
    // The cut at 199 drops the added question mark and the whole NO explanation.
    AskOption(std::string(250, 'q').c_str(), "no");
    EXPECT_EQ(AskedText, std::string(199, 'q'));
}

TEST_F(MessageBoxTest, DialogNumbersTakeTheLeadingInteger)
{
    // Reading stops at the first character that cannot continue the integer, numbers beyond 32
    // bits stop at its limits, and a refused negative becomes 0, not its absolute value.
    struct Case {
        const char* Text;
        int AllowNegative;
        int32_t Expected;
    } cases[] = {
        {"-5", 1, -5},       {"-5", 0, 0},       {"abc", 1, 0},         {"", 1, 0},
        {"  42px", 0, 42},   {"+7", 0, 7},       {"12.9", 1, 12},       {"99999999999", 1, INT32_MAX},
        {"-99999999999", 1, INT32_MIN},          {nullptr, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogTextToInt(c.Text, c.AllowNegative), c.Expected) << (c.Text ? c.Text : "(null)");
}

// An entry counts only while its Handle is set; a block that is not found gives an empty name,
// which matches no case.
static std::string BlockName(const void* block)
{
    for (int32_t place = 1; place < MemPlaces.Capacity; place++)
        if (MemPlaces.Handle[place] && MemPlaces.Pointer[place] == block) return MemTagText(MemPlaces.Tag[place]);
    return "";
}

TEST_F(MessageBoxTest, FileBuffersAreNamedBySiteAndReportFailures)
{
    // The number fills three places: 12005 shows its offset 5, 37 stands as it is, and 12000 shows
    // 120 rather than 0.
    struct Case {
        int32_t Site;
        const char* Name;
    } cases[] = {{12005, "M  5"}, {12016, "M 16"}, {37, "M 37"}, {12000, "M120"}};
    for (const Case& c : cases) {
        void* block = FileMemAlloc(16, c.Site);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(BlockName(block), c.Name) << c.Site;
        EXPECT_EQ(FileMemFree(block), 0);
    }
    EXPECT_TRUE(Recorded.Boxes.empty());

    EXPECT_EQ(FileMemAlloc(0, 12001), nullptr);
    MemFailAfter = 0;
    EXPECT_EQ(FileMemAlloc(64, 12001), nullptr);
    // Put back before the ASSERT below, which could otherwise leave the test with allocations
    // still failing.
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Boxes.size(), 2u);
    EXPECT_EQ(Recorded.Boxes[0], "Zero allocation asked for");
    EXPECT_EQ(Recorded.Boxes[1], "Memory alloc failed");
}
