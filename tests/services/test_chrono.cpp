// The chronograph's timing: the texts during and after an action, the elapsed time across
// midnight, the repaint request and the three log lines.
#include "services/chrono.h"

#include <string>

#include "services/log.h"
#include "tests/testutil.h"

namespace {

// The tests replace the chronograph's clock with FakeClock, which hands out whatever Now holds, so
// a test sets Now before each ChronoBegin and ChronoEnd. ChronoBegin returns the start as
// milliseconds of the day, and the caller passes that number back to ChronoEnd, which gives the
// elapsed milliseconds. The texts are globals that both calls rewrite, so they are checked between
// the calls as well as after them. CountRepaint counts the repaint requests.
ChronoTime Now;
int Repaints;

void FakeClock(ChronoTime* now)
{
    *now = Now;
}

void CountRepaint(void)
{
    Repaints++;
}

class ChronoTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ChronoReset();
        ChronoClock = FakeClock;
        ChronoRepaint = CountRepaint;
        Repaints = 0;
    }
    void TearDown() override
    {
        ChronoRepaint = nullptr;
        ChronoReset();
        QvTest::TearDown();
    }
};

}  // namespace

TEST_F(ChronoTest, TextsStartAtZero)
{
    ChronoReset();
    EXPECT_STREQ(ChronoStartText, "00:00:00.000");
    EXPECT_STREQ(ChronoEndText, "00:00:00.000");
    EXPECT_STREQ(ChronoElapsedText, "00:00:00.000");
    EXPECT_STREQ(ChronoAction, "");
}

TEST_F(ChronoTest, ElapsedTimesAndTheirTexts)
{
    // Over midnight a day is added to the negative difference: 1250 - 86399000 + 86400000 = 2250.
    // From 22:00 to 21:00 the same step gives 23 hours.
    struct Case {
        ChronoTime Start, End;
        int32_t Elapsed;
        const char* Text;
    } cases[] = {
        {{10, 0, 0, 0}, {10, 1, 2, 500}, 62500, "00:01:02.500"},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, "00:00:00.000"},
        {{9, 59, 59, 999}, {11, 0, 0, 0}, 3600001, "01:00:00.001"},
        // Over local midnight: the day is counted, never a negative duration.
        {{23, 59, 59, 0}, {0, 0, 1, 250}, 2250, "00:00:02.250"},
        {{22, 0, 0, 0}, {21, 0, 0, 0}, 23 * 3600000, "23:00:00.000"},
    };
    for (const Case& c : cases) {
        Now = c.Start;
        int32_t start = ChronoBegin("Load Image");
        EXPECT_EQ(start, ChronoMillisOfDay(&c.Start));
        Now = c.End;
        EXPECT_EQ(ChronoEnd(start, "Load Image"), c.Elapsed);
        EXPECT_STREQ(ChronoElapsedText, c.Text);
    }
}

TEST_F(ChronoTest, BetweenBeginAndEndOnlyTheStartShows)
{
    Now = {13, 14, 15, 16};
    ChronoBegin("Blur");
    EXPECT_STREQ(ChronoAction, "Blur");
    EXPECT_STREQ(ChronoStartText, "13:14:15.016");
    EXPECT_STREQ(ChronoEndText, "");
    EXPECT_STREQ(ChronoElapsedText, "");
    EXPECT_EQ(Repaints, 1);
    Now = {13, 14, 16, 0};
    // 13:14:16.000 less 984 ms is 13:14:15.016, the same start ChronoBegin was given above.
    ChronoEnd(ChronoMillisOfDay(&Now) - 984, "Blur");
    EXPECT_STREQ(ChronoEndText, "13:14:16.000");
    EXPECT_STREQ(ChronoElapsedText, "00:00:00.984");
    EXPECT_EQ(Repaints, 2);

    std::string longName(150, 'x');
    // The action text keeps the first 103 characters of a longer name.
    ChronoBegin(longName.c_str());
    EXPECT_EQ(std::string(ChronoAction), std::string(103, 'x'));
}

TEST_F(ChronoTest, LogGetsThreeLinesOnlyWhileOpen)
{
    Now = {1, 2, 3, 4};
    ChronoEnd(ChronoBegin("Sequence"), "Sequence");   // log closed: nothing written
    LogToTempFile();
    // Taken after the log is opened, so that anything already in it is left out of the comparison.
    std::string before = LogText();
    Now = {1, 2, 3, 4};
    int32_t start = ChronoBegin("Sequence");
    Now = {1, 2, 5, 4};
    ChronoEnd(start, "Sequence");
    std::string written = LogText().substr(before.size());
    // Each label is padded to 24 columns, so the action names line up.
    EXPECT_EQ(written, "Time Begin:             Sequence, 01:02:03.004\n"
                       "Time End:               Sequence, 01:02:05.004\n"
                       "Elapsed:                Sequence, 00:00:02.000\n");
}
