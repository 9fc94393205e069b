// The frame question of the animation readers: who answers (the time line during a render,
// its current frame with Ctrl, else the dialog), the state kept for the next file, and the
// arithmetic of the dialog's scroll bar and fields.
#include <cmath>
#include <cstring>

#include "core/host.h"
#include "imagefiles/selectframe.h"
#include "tests/testutil.h"

class SelectFrameTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        SelectFrameReset();
    }
    void TearDown() override
    {
        SelectFrameReset();
        QvTest::TearDown();
    }
};

TEST_F(SelectFrameTest, WhoAnswersTheQuestion)
{
    struct Case {
        SelectFrameFacts Facts;
        int32_t Count, Answer;
    } cases[] = {
        {{1, 0, 0, 0, 0}, 10, 0},              // during a render a video frame of 0 gives index 0
        {{1, 5, 0, 0, 0}, 10, 4},              // the cell's frame, 1-based
        {{1, 50, 1, 1, 7}, 10, 9},             // clamped to the file, before Ctrl is looked at
        {{0, 5, 1, 1, 42}, 10, 42},            // time line open and Ctrl: its frame, unclamped
        {{0, 5, 1, 0, 42}, 10, SELFRAME_ASK},  // Ctrl not held
        {{0, 5, 0, 1, 42}, 10, SELFRAME_ASK},  // time line closed
        {{0, 0, 0, 0, 0}, 1, SELFRAME_ASK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectFrameDecide(&c.Facts, c.Count), c.Answer) << c.Facts.Generating << c.Facts.CellVideoFrame;
}

TEST_F(SelectFrameTest, TheQuestionIsKeptAndTheLastChoiceOfferedAgain)
{
    // Without a dialog the remembered choice stands, clamped to the new file's frames.
    struct Case {
        int32_t Remembered, Count;
        double Seconds;
        int32_t Answer;
        double Kept;
    } cases[] = {
        {50, 10, 0.1, 9, 0.1},               // a remembered 50 starts a 10-frame file at index 9
        {3, 10, 0.0, 3, 1.0 / 30.0},         // no frame time: 1/30 second
        {0, 4, std::nan(""), 0, 1.0 / 30.0},
        {-1, 10, 0.5, -1, 0.5},              // the last question was cancelled
        {7, 8, 0.04, 7, 0.04},
    };
    for (const Case& c : cases) {
        VideoFrameAnswer = c.Remembered;
        EXPECT_EQ(SelectVideoFrame(c.Count, c.Seconds, "clip.flc"), c.Answer) << c.Remembered;
        EXPECT_EQ(VideoFrameCountAsked, c.Count);
        EXPECT_DOUBLE_EQ(VideoFrameSecondsAsked, c.Kept);
        EXPECT_STREQ(VideoFrameFileName, "clip.flc");
    }
}

TEST_F(SelectFrameTest, ScrollBarSteps)
{
    struct Case {
        int32_t Code, Thumb, Value, Answer;
    } cases[] = {
        {SCROLLSTEP_LINE_LESS, 0, 5, 4},     {SCROLLSTEP_LINE_MORE, 0, 5, 6},
        {SCROLLSTEP_PAGE_LESS, 0, 5, 0},     {SCROLLSTEP_PAGE_MORE, 0, 5, 15},
        {SCROLLSTEP_PAGE_MORE, 0, 95, 99},   {SCROLLSTEP_LINE_LESS, 0, 0, 0},
        {SCROLLSTEP_THUMB_POSITION, 77, 5, 77}, {SCROLLSTEP_THUMB_TRACK, 12, 5, 12},
        {SCROLLSTEP_THUMB_TRACK, 400, 5, 99}, {8, 50, 5, 5},   // the end of a scroll changes nothing
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollStepValue(c.Code, c.Thumb, c.Value, 0, 99), c.Answer) << c.Code;
}

TEST_F(SelectFrameTest, FieldsOfTheDialog)
{
    struct Time {
        const char* Text;
        double Seconds;
        int32_t Index;
    } times[] = {
        {"1.0", 1.0 / 30.0, 30},      // a time of 1.0 with 1/30 second per frame is index 30
        {"0.25", 0.1, 2},             // truncated toward zero
        {"-0.25", 0.1, -2},
        {"abc", 0.1, 0},              // unreadable: 0
        {"2", 0.0, 60},               // no frame time: 1/30
        {"1e300", 0.1, INT32_MAX},    // beyond 32 bits
        {"-1e300", 0.1, INT32_MIN},
        {"0.5000000000000000009", 0.1, 5},   // only 18 characters are read
    };
    for (const Time& t : times) EXPECT_EQ(SelectFrameIndexOfTime(t.Text, t.Seconds), t.Index) << t.Text;
    char text[32];
    SelectFrameNumberText(text, sizeof text, 0);
    EXPECT_STREQ(text, "1");
    SelectFrameNumberText(text, sizeof text, -1);
    EXPECT_STREQ(text, "0");
    SelectFrameTimeText(text, sizeof text, 30 * (1.0 / 30.0));
    EXPECT_STREQ(text, " 1.000");
    SelectFrameTimeText(text, sizeof text, 123.4567);
    EXPECT_STREQ(text, "123.457");
}
