// RIC, Variance and Watercolor work their rows through the band runner themselves: a band of
// theirs that fails (its memory was not there) fails the run, on one thread and on many, after
// the memory message once, with the picture and its undo levels as they were, and the next run
// works again.
#include <string>
#include <vector>

#include "opframework/bands.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/filtertest.h"

namespace {

class BandFailureTest : public FilterTest {
protected:
    // The operations' settings are the program's: the tests after this one see them as they were.
    int32_t Kept[6] = {RicSize, RicReplace, VarianceRadius, VarianceMultiply, VarianceAdd, WatercolorPercent};
    void TearDown() override
    {
        RicSize = Kept[0], RicReplace = Kept[1], VarianceRadius = Kept[2], VarianceMultiply = Kept[3];
        VarianceAdd = Kept[4], WatercolorPercent = Kept[5];
        BandsReset();
        FilterTest::TearDown();
    }
};

TEST_F(BandFailureTest, AFailingBandInsideTheOperationFailsTheRunAndPutsThePictureBack)
{
    struct Case {
        const char* Name;
        int32_t Op;
        void (*Settings)(void);
    } cases[] = {
        {"RIC", 3261, [] { RicSize = 5, RicReplace = 100; }},
        {"RIC of rings that slide", 3261, [] { RicSize = 101, RicReplace = 60; }},
        {"Variance over planes", 3162, [] { VarianceRadius = 3, VarianceMultiply = 4, VarianceAdd = 0; }},
        {"Variance over column histograms", 3162, [] { VarianceRadius = 40, VarianceMultiply = 4, VarianceAdd = 1; }},
        {"Watercolor", 3259, [] { WatercolorPercent = 60; }},
    };
    for (const Case& c : cases)
        for (int32_t threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + std::to_string(threads) + " threads");
            SetUp();
            c.Settings();
            BandThreadsWanted = threads;
            const int32_t view = NoiseView(40, 160, 7);
            ImageRecord* image = ImageOf(view);
            // One run that applies first: its level stays as it was.
            ASSERT_EQ(Run(c.Op, view), 0);
            const std::string before = Pixels(image);
            const int32_t levels = UndoLevelCount();
            Recorded = HostRecord();
            BandFailRow = 80;
            EXPECT_EQ(Run(c.Op, view), 1);
            EXPECT_EQ(MessagesShown(), std::vector<int>{22});
            EXPECT_TRUE(Pixels(image) == before);
            EXPECT_EQ(UndoLevelCount(), levels);
            EXPECT_EQ(image->ChangeCount, 1);
            BandFailRow = -1;
            ASSERT_EQ(Run(c.Op, view), 0);
            EXPECT_TRUE(Pixels(image) != before);
            EXPECT_EQ(image->ChangeCount, 2);
        }
}

}   // namespace
