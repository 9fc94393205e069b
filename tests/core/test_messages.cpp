/*
 * Checks what the numbered messages and questions put on screen, in the log and in MsgBuf, without
 * opening a real dialog. The fixture installs a recorder that notes dialogs, boxes and beeps in
 * Recorded and answers questions with Recorded.DialogAnswer, so a test sets that answer before it
 * asks. MsgBuf is shared and holds the text, second line, detail and choice of the latest call, so
 * it is read before the next one. Tests that look for a log line call CoreLogStart first.
 */
#include "core/messages.h"

#include <cstring>

#include "core/hooks.h"
#include "core/host.h"
#include "tests/coreutil.h"

// AnswerThumbing has no parameter for state, so the test passes the value it should report through
// this variable.
static int32_t ThumbingSetting;

// Overrides one setting and hands the others to CoreSettingDefault, so that switching thumbing
// changes nothing else the code under test may ask for.
static int32_t AnswerThumbing(int id)
{
    return id == CORESET_THUMBING ? ThumbingSetting : CoreSettingDefault(id);
}

class MessagesTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallHostRecorder();
    }
};

TEST_F(MessagesTest, NumberedMessageLogsAndTitlesIt)
{
    CoreLogStart();
    EXPECT_EQ(ShowNumberedMessage(11, 0), 1);
    ASSERT_EQ(Recorded.Dialogs.size(), 1u);
    EXPECT_EQ(Recorded.Dialogs[0], MSGDLG_NOTE);
    // The number is padded to three digits in both title and log, so 11 reads as 011.
    EXPECT_EQ(Recorded.Titles[0], "Message 011");
    EXPECT_EQ(Recorded.Texts[0], "No images loaded.");
    EXPECT_NE(CoreLogText().find("MESSAGE(011): \"No images loaded.\"\n"), std::string::npos);
}

TEST_F(MessagesTest, NumberedMessagesShowWhole)
{
    struct Case {
        int32_t N;
        const char* Text;
    } cases[] = {
        {107, "This Operation does not require an area selection. \nPlease use the dialog or timeline to make the desired change."},
        {81, "The area selection could not be placed in the Time Line,\nbecause the Time Line position has been lost."},
        {108, "The file COLORSET.INI was missing from the Windows directory. \n Lumivexor should have installed it there. \n"
              "A default color set will be created."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        // Drops what the previous case recorded, so exactly one text is expected below. It also
        // resets DialogAnswer, which is why the answer is set after this.
        Recorded = {};
        ShowNumberedMessage(c.N, 0);
        ASSERT_EQ(Recorded.Texts.size(), 1u);
        EXPECT_EQ(Recorded.Texts[0], c.Text);
        Recorded.DialogAnswer = 1;
        AskNumberedProceed(c.N, 0);
        EXPECT_STREQ(MsgBuf.Text, c.Text);
    }
    // the string reads by id keep their own limits
    const char* full = StringTableText(5108);
    ASSERT_NE(full, nullptr);
    // LoadMessageString stops at 99 characters and LoadResString at 79. Building the string from
    // full with a length copies that many characters whatever they are, so entry 5108 must stay at
    // least 99 long.
    EXPECT_EQ(LoadMessageString(5108), std::string(full, 99));
    EXPECT_EQ(std::string(LoadResString(5108)), std::string(full, 79));
}

// A question's text takes the count and the name where it holds them, however they read (a
// name with "%s" in it stays as typed), and is cut to the buffer; an unknown id gives nothing.
TEST_F(MessagesTest, QuestionsTakeTheirCountAndNameAsText)
{
    // The cut case has Size 12, which leaves 11 characters and the terminator: "Delete abc." The
    // last case uses an id without a text and expects an empty string.
    struct Case {
        int32_t Id, Count;
        const char* Name;
        size_t Size;
        const char* Text;
    } cases[] = {
        {STR_ASK_DELETE_ONE, 1, "a%s%d.png", 200, "Delete a%s%d.png and its thumbnail?"},
        {STR_ASK_DELETE_MANY, 12, "a.png\nb.png", 200, "Delete these 12 files and their thumbnails?\n\na.png\nb.png"},
        {STR_ASK_MORE_NAMES, 4, nullptr, 200, "...and 4 more"},
        {STR_ASK_DELETE_ONE, 1, "abc.png", 12, "Delete abc."},
        {STR_ASK_REPLACE, 0, "x", 200, "File already exists.\nDo you want to replace it?"},
        {1, 3, "x", 200, ""},
    };
    for (const Case& c : cases) {
        char out[200];
        // The filler makes a missing terminator or an untouched buffer show up as a mismatch.
        memset(out, '#', sizeof out);
        StringTableCompose(out, c.Size, c.Id, c.Count, c.Name);
        EXPECT_STREQ(out, c.Text) << c.Id;
    }
}

TEST_F(MessagesTest, TwoLineMessageSplitsAtFirstLineBreak)
{
    CoreLogStart();
    ShowNumberedMessage2(81, 0, "detail");
    EXPECT_EQ(Recorded.Dialogs[0], MSGDLG_NOTE2);
    // The first line break ends Text and is stored in neither part, while the log keeps the
    // message with its break.
    EXPECT_STREQ(MsgBuf.Text, "The area selection could not be placed in the Time Line,");
    EXPECT_STREQ(MsgBuf.SecondLine, "because the Time Line position has been lost.");
    EXPECT_STREQ(MsgBuf.Detail, "detail");
    EXPECT_NE(CoreLogText().find("MESSAGE(081): \"The area selection could not be placed in the Time Line,\n"
                             "because the Time Line position has been lost.\"\ndetail\n"),
              std::string::npos);
    // Several line breaks: all dropped from the second line.
    ShowNumberedMessage2(108, 0, nullptr);
    // Message 108 has two breaks. The first ends Text, whose trailing blank stays, and the second
    // is removed from SecondLine.
    EXPECT_STREQ(MsgBuf.Text, "The file COLORSET.INI was missing from the Windows directory. ");
    EXPECT_EQ(strchr(MsgBuf.SecondLine, '\n'), nullptr);
    // A null detail must also clear the "detail" left by the call before.
    EXPECT_STREQ(MsgBuf.Detail, "");
}

TEST_F(MessagesTest, LongDetailsAndNamesStayInsideTheirBuffers)
{
    std::string longName(5000, 'x');
    ShowNumberedMessage2(6, 0, longName.c_str());
    // Detail is cut to its size less one, which leaves room for the terminator.
    EXPECT_EQ(strlen(MsgBuf.Detail), sizeof MsgBuf.Detail - 1);
    Recorded.DialogAnswer = 1;
    EXPECT_EQ(AskNumberedReplace(91, 0, longName.c_str()), 1);
    EXPECT_EQ(strlen(MsgBuf.Detail), sizeof MsgBuf.Detail - 1);
    EXPECT_EQ(Recorded.Dialogs.back(), MSGDLG_REPLACE);
}

TEST_F(MessagesTest, QuestionsReturnTheChoice)
{
    struct Case {
        int Answer;
    } cases[] = {{0}, {1}, {2}};
    for (const Case& c : cases) {
        Recorded.DialogAnswer = c.Answer;
        EXPECT_EQ(AskNumberedSave(85, 0), c.Answer);
        // The choice is both returned and left in MsgBuf.Choice, and the two must agree.
        EXPECT_EQ(MsgBuf.Choice, c.Answer);
    }
    Recorded.DialogAnswer = 1;
    EXPECT_EQ(AskNumberedProceed(74, 0), 1);
    EXPECT_EQ(Recorded.Dialogs.back(), MSGDLG_PROCEED);
}

TEST_F(MessagesTest, UnknownNumberShowsEmptyText)
{
    // A number without a text still opens a dialog with its title.
    ShowNumberedMessage(88, 0);
    EXPECT_EQ(Recorded.Texts[0], "");
    EXPECT_EQ(Recorded.Titles[0], "Message 088");
}

TEST_F(MessagesTest, CallbackOnlyBeepsWhileThumbing)
{
    CoreLogStart();
    CoreHooks.Setting = AnswerThumbing;
    ThumbingSetting = 1;
    MessageCallback(6, 0, "x");
    EXPECT_EQ(Recorded.Beeps, 1);
    EXPECT_TRUE(Recorded.Dialogs.empty());
    EXPECT_EQ(CoreLogText().find("MESSAGE"), std::string::npos);
    // The hook stays installed and only its answer changes. The beeping call added no dialog, so
    // one is expected after this.
    ThumbingSetting = 0;
    MessageCallback(6, 0, "x");
    EXPECT_EQ(Recorded.Dialogs.size(), 1u);
}

TEST_F(MessagesTest, CommonDialogErrorTexts)
{
    // Codes 0 and 4109 have no text of their own and fall back to a line that gives the code in
    // decimal.
    struct Case {
        int32_t Code;
        const char* Text;
    } cases[] = {{1, "lStructSize member invalid"},
                 {12291, "Buffer too small for the filename specified by the user\n"
                         "The longest name taken, with its folder, is 259 characters."},
                 {65535, "The dialog box could not be created"},
                 {0, "Unknown Dialog Error: 0"},
                 {4109, "Unknown Dialog Error: 4109"}};
    for (const Case& c : cases) {
        ReportCommonDialogError(c.Code);
        EXPECT_EQ(Recorded.Boxes.back(), c.Text);
        EXPECT_EQ(Recorded.Captions.back(), "Note!");
    }
}

TEST_F(MessagesTest, QuotedNoteQuotesTheText)
{
    ShowQuotedNote("hello");
    EXPECT_EQ(Recorded.Boxes.back(), "\"hello\"");
}
