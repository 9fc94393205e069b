// Recording window positions from the rectangles the shell measured: which windows count,
// the frame's placement, and the layout-ready gate.
#include "services/settings.h"
#include "services/winpos.h"
#include "tests/testutil.h"

class WinPosTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        WinPosReset();
    }
};

static WindowLayoutFacts Facts(void)
{
    WindowLayoutFacts f = {};
    f.LayoutReady = 1;
    f.HavePlacement = 1;
    f.PlacementNormal = {10, 20, 700, 500};
    f.ShowState = 3;
    f.MinX = -32000;
    f.HaveFrame = 1;
    f.Frame = {0, 0, 1024, 740};
    f.HaveView = 1;
    f.View = {5, 6, 300, 200};
    f.ViewExtraWidth = 8;
    f.ViewExtraHeight = 27;
    f.HaveAreaTools = 1;
    f.AreaTools = {1, 2, 0, 0};
    f.HaveSheet = 1;
    f.Sheet = {30, 40, 50, 60};
    return f;
}

TEST_F(WinPosTest, FrameWindowRectangleWinsOverThePlacement)
{
    WindowLayoutFacts f = Facts();
    RecordWindowPositions(&f);
    EXPECT_EQ(PosMain[0], 0);
    EXPECT_EQ(PosMain[2], 1024);
    EXPECT_EQ(FramePlacementShow, 3);
    EXPECT_EQ(FramePlacementMinX, -32000);
    f.Frame = {0, 0, 50, 30};   // too small to keep: the placement's normal rectangle stays
    RecordWindowPositions(&f);
    EXPECT_EQ(PosMain[0], 10);
    EXPECT_EQ(PosMain[3], 500);
}

TEST_F(WinPosTest, OnlyPresentWindowsAreRecorded)
{
    WindowLayoutFacts f = Facts();
    RecordWindowPositions(&f);
    EXPECT_EQ(PosView[2], 300);
    EXPECT_EQ(ViewFrameExtraHeight, 27);
    EXPECT_EQ(PosTool[0], 1);
    EXPECT_EQ(PosExp[3], 60);
    EXPECT_EQ(PosChron[0], 40);   // not open: its last position stays
    EXPECT_EQ(PosFilm[0], 137);
    f.HaveView = 0;               // a minimised or maximised first view
    f.View = {99, 99, 99, 99};
    RecordWindowPositions(&f);
    EXPECT_EQ(PosView[0], 5);
}

TEST_F(WinPosTest, NothingBeforeTheLayoutIsReady)
{
    WindowLayoutFacts f = Facts();
    f.LayoutReady = 0;
    RecordWindowPositions(&f);
    EXPECT_EQ(PosMain[2], 640);
    EXPECT_EQ(PosTool[0], 3);
}
