// The trend window's arithmetic: the buttons' edits of the points, the mouse mapped onto frames
// and values, points added and dragged within their neighbours, painted check-box states that
// become the applied values, the button row and the extents that cannot cross.
#include <utility>
#include <vector>

#include "animation/timeline.h"
#include "animation/trendedit.h"
#include "animation/trends.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"

// Runs the trend functions on small trends whose results can be worked out by hand, with no window
// behind them. Each test builds a TrendRecord, drives it through button ids, mouse positions or
// direct calls, then compares its points or per-frame values with literal lists. The helpers share
// TimeLineModel.FrameCount, which has to match the trend being read. Trends stay registered
// globally, so a test that reuses a variable or counts trends depends on what was created or freed
// before.
class TrendEditTest : public AnimModelTest {};

typedef std::vector<std::pair<int32_t, int32_t>> PointList;

// Exactly PointCount pairs are copied in stored order, so a comparison also catches a wrong count
// or wrong order.
static PointList Points(const TrendRecord* t)
{
    PointList points;
    for (int32_t i = 0; i < t->PointCount; i++) points.push_back({t->PointFrames[i], t->PointValues[i]});
    return points;
}

// The length comes from the global FrameCount, not from the trend, so call this while that count
// is still the one the trend was evaluated with.
static std::vector<int32_t> Values(const TrendRecord* t)
{
    return std::vector<int32_t>(t->FrameValues, t->FrameValues + TimeLineModel.FrameCount);
}

// A trend of Radius over `frames` frames with these points and extents.
static TrendRecord* MakeTrend(int32_t frames, const PointList& points, int32_t lower = 0, int32_t upper = 100,
                              int32_t period = 0, int32_t* variable = &Params.Radius)
{
    // The frame count is set before the trend is created and evaluated, since both work against
    // the current time line.
    TimeLineModel.FrameCount = frames;
    TrendRecord* t = TrendCreate(variable, CAP_RADIUS, lower, upper, 0);
    t->Period = period;
    t->PointCount = (int32_t)points.size();
    for (size_t i = 0; i < points.size(); i++) {
        t->PointFrames[i] = points[i].first;
        t->PointValues[i] = points[i].second;
    }
    // The points were written straight into the arrays, so the per-frame values must be recomputed
    // before a test reads them.
    TrendEvaluate(t);
    return t;
}

// The button is addressed by the trend's place in the table, looked up afresh because places can
// change when trends are removed. A failed ASSERT leaves only this helper; the calling test goes
// on.
static void Edit(TrendRecord* t, int32_t id)
{
    ASSERT_EQ(TrendEditPoints(nullptr, id, TrendIndexOfVariable(t->Var)), 0);
}

// Ramps keep the frames of the points and replace their values. With no period the last frame
// reaches the far extent, so 5 frames over 0..100 step by 100/4 = 25. With a period of 360 the
// step is 360/8 = 45 and the ramp ends at 315, because the next frame would repeat the start.
TEST_F(TrendEditTest, ButtonsEditThePoints)
{
    // Symmetry mirrors the first half: over 10 frames, frame 2 reappears at 9 - 2 = 7 and the old
    // point there is lost. Smoothing reads the old neighbours: (100 + 2*0 + 50) / 4 gives 37,
    // while the already smoothed 50 would give 25. Sharpening adds a quarter of the distance from
    // the mean: 50 + (50 - 2) / 4 = 62. Flipping is lower + upper - value, so 20 within -50..50
    // becomes -20.
    struct Case {
        int32_t Frames, Lower, Upper, Period, Id;
        PointList Before, After;
    } cases[] = {
        {8, 0, 360, 360, TREND_RISING, {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}},
         {{0, 0}, {1, 45}, {2, 90}, {3, 135}, {4, 180}, {5, 225}, {6, 270}, {7, 315}}},
        {5, 0, 100, 0, TREND_RISING, {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}}, {{0, 0}, {1, 25}, {2, 50}, {3, 75}, {4, 100}}},
        {5, 0, 100, 0, TREND_DROPPING, {{0, 9}, {2, 9}, {4, 9}}, {{0, 100}, {2, 50}, {4, 0}}},
        {8, 0, 360, 360, TREND_DROPPING, {{0, 9}, {4, 9}, {7, 9}}, {{0, 360}, {4, 180}, {7, 45}}},
        {10, 0, 100, 0, TREND_SYMMETRY, {{0, 10}, {2, 20}, {4, 40}, {7, 70}},
         {{0, 10}, {2, 20}, {4, 40}, {5, 40}, {7, 20}, {9, 10}}},
        // An odd count keeps the middle frame once.
        {9, 0, 100, 0, TREND_SYMMETRY, {{0, 10}, {4, 40}, {8, 80}}, {{0, 10}, {4, 40}, {8, 10}}},
        {10, 0, 100, 0, TREND_MOVE_LEFT, {{0, 1}, {1, 2}, {2, 3}, {6, 4}, {9, 5}}, {{0, 1}, {1, 2}, {2, 3}, {5, 4}, {9, 5}}},
        {10, 0, 100, 0, TREND_MOVE_RIGHT, {{0, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}}, {{0, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}}},
        {10, 0, 100, 0, TREND_MOVE_RIGHT, {{0, 1}, {3, 2}, {9, 5}}, {{0, 1}, {4, 2}, {9, 5}}},
        {3, 0, 100, 0, TREND_MOVE_LEFT, {{0, 1}, {1, 2}, {2, 5}}, {{0, 1}, {1, 2}, {2, 5}}},   // under 4 frames
        {10, 0, 100, 0, TREND_MOVE_UP, {{0, 97}, {5, 50}, {9, 0}}, {{0, 100}, {5, 55}, {9, 5}}},
        {10, 0, 100, 0, TREND_MOVE_DOWN, {{0, 97}, {5, 50}, {9, 3}}, {{0, 92}, {5, 45}, {9, 0}}},
        {10, 0, 100, 0, TREND_SMOOTH, {{0, 0}, {3, 100}, {6, 0}, {9, 50}}, {{0, 0}, {3, 50}, {6, 37}, {9, 50}}},
        // The mean of 21 clamped neighbours of 50 at index 1 is (11*0 + 50 + 9*0) / 21 = 2.
        {10, 0, 100, 0, TREND_SHARPEN, {{0, 0}, {3, 50}, {9, 0}}, {{0, 0}, {3, 62}, {9, 0}}},
        {10, 0, 100, 0, TREND_FLIP, {{0, 0}, {3, 30}, {9, 100}}, {{0, 100}, {3, 70}, {9, 0}}},
        {10, -50, 50, 0, TREND_FLIP, {{0, -50}, {3, 20}, {9, 50}}, {{0, 50}, {3, -20}, {9, -50}}},
    };
    // In the move rows the end points keep their frames and a point with an occupied neighbouring
    // frame stays put: moving left takes 6 to 5 but leaves 1 and 2. Up and down shift by 5 here
    // and clamp, so 97 becomes 100.
    for (const Case& c : cases) {
        // Every case uses Params.Radius, so the previous case's trend is freed first; its pointer
        // must not be used afterwards.
        TrendsFreeAll();
        TrendRecord* t = MakeTrend(c.Frames, c.Before, c.Lower, c.Upper, c.Period);
        Edit(t, c.Id);
        EXPECT_EQ(Points(t), c.After) << "button " << c.Id << " over " << c.Frames << " frames";
    }
}

TEST_F(TrendEditTest, CopyAndPasteRescaleToTheExtents)
{
    TrendRecord* from = MakeTrend(10, {{0, 0}, {4, 50}, {9, 100}}, 0, 100);
    TrendRecord* to = MakeTrend(10, {{0, 7}, {9, 7}}, 0, 360, 360, &Params.Red);
    // Pasting before any copy must show the message and leave the target's points as they were.
    Edit(to, TREND_PASTE);
    EXPECT_EQ(MessagesShown(), std::vector<int>{67}) << "nothing copied yet";
    EXPECT_EQ(Points(to), (PointList{{0, 7}, {9, 7}}));
    Edit(from, TREND_COPY);
    Edit(to, TREND_PASTE);
    // Values scale by their place between the extents: 50 of 0..100 becomes 180 of 0..360. Frames
    // carry over unchanged.
    EXPECT_EQ(Points(to), (PointList{{0, 0}, {4, 180}, {9, 360}}));
    EXPECT_EQ(Values(to)[4], 180);
    // 80 lies clearly above the middle of 0..100, so the pasted state at frame 4 is on.
    from->PointValues[1] = 80;
    Edit(from, TREND_COPY);
    // A check-box trend takes the states above the middle as on.
    TrendRecord* box = MakeTrend(10, {{0, 0}, {9, 0}}, 0, 1, 0, &Params.Enabled);
    box->TwoState = 1;
    Edit(box, TREND_PASTE);
    EXPECT_EQ(Points(box), (PointList{{0, 0}, {4, 1}, {9, 1}}));
    // A two-state trend holds each state until the next point instead of interpolating, so frames
    // 1 to 3 stay 0.
    EXPECT_EQ(Values(box), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(TrendEditTest, MouseMapsOntoFramesAndValues)
{
    TrendRecord* t = MakeTrend(11, {{0, 0}, {10, 100}});
    TrendSetPlot(t, 520, 145);   // plot 42..514 x 5..96: 472 wide, 91 high
    EXPECT_EQ(t->PlotRight, 514);
    EXPECT_EQ(t->PlotBottom, 96);
    EXPECT_EQ(TrendPlotX(t, 0), 42);
    // Frame 5 of 0..10 lies halfway: 42 + 472 * 5 / 10 = 278.
    EXPECT_EQ(TrendPlotX(t, 5), 278);
    EXPECT_EQ(TrendPlotX(t, 10), 514);
    EXPECT_EQ(TrendPlotY(t, 0), 96);
    EXPECT_EQ(TrendPlotY(t, 50), 51);
    EXPECT_EQ(TrendPlotY(t, 100), 5);
    // Positions round to the nearest frame: x 65 gives 23 * 10 / 472 = 0.49, frame 0, and x 66
    // gives 0.51, frame 1. Positions outside the plot clamp to the end frames.
    struct {
        int32_t X, Frame;
    } frames[] = {{42, 0}, {65, 0}, {66, 1}, {278, 5}, {514, 10}, {0, 0}, {900, 10}};
    for (auto c : frames) EXPECT_EQ(TrendFrameAt(t, c.X), c.Frame) << "x " << c.X;
    // The pixel grid is coarser than the values, so a round trip can lose one: value 50 is drawn
    // at y 51, which reads back as 45 * 100 / 91 = 49.45, so 49.
    struct {
        int32_t Y, Value;
    } values[] = {{5, 100}, {14, 90}, {51, 49}, {96, 0}, {0, 100}, {200, 0}};
    for (auto c : values) EXPECT_EQ(TrendValueAt(t, c.Y), c.Value) << "y " << c.Y;
    // Zone 1 includes the plot's corner, zone 2 takes in a point 5 pixels left of the plot, and 7
    // pixels left is already outside.
    EXPECT_EQ(TrendPlotZone(t, 42, 5), 1);
    EXPECT_EQ(TrendPlotZone(t, 37, 50), 2);
    EXPECT_EQ(TrendPlotZone(t, 35, 50), 0);
    EXPECT_EQ(TrendGridStep(99), 1);
    EXPECT_EQ(TrendGridStep(100), 10);
    EXPECT_EQ(TrendGridStep(9999), 100);
    EXPECT_EQ(TrendGridStep(10000), 1000);
    // A bar ends half a frame past its centre, at 42 + 23 = 65, the last x that maps to frame 0.
    // The last frame's bar is cut off at the plot's edge.
    EXPECT_EQ(TrendBarRight(t, 0), 42 + 472 / 10 / 2);
    EXPECT_EQ(TrendBarRight(t, 10), 514);
}

TEST_F(TrendEditTest, PressesAddPointsAndDragsStayBetweenNeighbours)
{
    TrendRecord* t = MakeTrend(11, {{0, 0}, {5, 50}, {10, 100}});
    TrendSetPlot(t, 520, 145);
    // A press between points inserts one with the value under the mouse.
    TrendMousePress(t, TrendPlotX(t, 3), TrendPlotY(t, 20));
    EXPECT_EQ(Points(t), (PointList{{0, 0}, {3, 20}, {5, 50}, {10, 100}}));
    EXPECT_EQ(t->SelectedPoint, 1);
    // Dragged past its right neighbour it stops a frame before it.
    TrendMouseDrag(t, TrendPlotX(t, 9), TrendPlotY(t, 30));
    EXPECT_EQ(Points(t), (PointList{{0, 0}, {4, 30}, {5, 50}, {10, 100}}));
    // A press on a point's frame selects it and keeps its value until the mouse moves.
    TrendMousePress(t, TrendPlotX(t, 0), 14);
    EXPECT_EQ(t->SelectedPoint, 0);
    EXPECT_EQ(Points(t)[0], (std::pair<int32_t, int32_t>{0, 0}));
    TrendMouseDrag(t, TrendPlotX(t, 3), 14);
    EXPECT_EQ(Points(t)[0], (std::pair<int32_t, int32_t>{0, 90})) << "the first point stays at frame 0";
    TrendMousePress(t, TrendPlotX(t, 10), 0);
    TrendMouseDrag(t, TrendPlotX(t, 2), TrendPlotY(t, 10));
    EXPECT_EQ(Points(t).back(), (std::pair<int32_t, int32_t>{10, 10})) << "the last stays at the last frame";
    // Delete removes an inner selected point only.
    EXPECT_EQ(TrendDeleteSelected(t), 0);
    t->SelectedPoint = 1;
    EXPECT_EQ(TrendDeleteSelected(t), 1);
    EXPECT_EQ(Points(t), (PointList{{0, 90}, {5, 50}, {10, 10}}));
    t->SelectedPoint = 1;
    EXPECT_EQ(TrendDeleteSelected(t), 1);
    EXPECT_EQ(TrendDeleteSelected(t), 0) << "two points stay";
    // With only the ends 90 and 10 left, frame 5 interpolates to 90 - 80 * 5 / 10 = 50.
    EXPECT_EQ(Values(t)[5], 50);
}

TEST_F(TrendEditTest, PaintedStatesAreTheAppliedValues)
{
    Params.Enabled = 0;
    TimeLineModel.FrameCount = 10;
    TrendRecord* t = TrendCreate(&Params.Enabled, CAP_ENABLED, 0, 1, 1);
    TrendSetPlot(t, 520, 145);
    TrendMousePress(t, TrendPlotX(t, 2), 50);
    TrendMouseDrag(t, TrendPlotX(t, 4), 50);
    // Going back over frame 3 leaves it on: the press picks the state to paint and drags repeat it
    // rather than toggling.
    TrendMouseDrag(t, TrendPlotX(t, 3), 50);
    TrendMouseDrag(t, TrendPlotX(t, 5), 50);
    EXPECT_EQ(Values(t), (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
    // A press on an "on" frame paints "off".
    TrendMousePress(t, TrendPlotX(t, 3), 50);
    EXPECT_EQ(Values(t), (std::vector<int32_t>{0, 0, 1, 0, 1, 1, 0, 0, 0, 0}));
    TrendMousePress(t, TrendPlotX(t, 9), 50);
    EXPECT_EQ(Values(t), (std::vector<int32_t>{0, 0, 1, 0, 1, 1, 0, 0, 0, 1}));
    // Evaluating again keeps them, and generation applies them.
    TrendEvaluate(t);
    EXPECT_EQ(Values(t), (std::vector<int32_t>{0, 0, 1, 0, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(TrendApplyToVariable(&Params.Enabled, 4), 1);
    EXPECT_EQ(Params.Enabled, 1);
    // Applying an on frame and then an off frame shows the variable following the frame in both
    // directions.
    EXPECT_EQ(TrendApplyToVariable(&Params.Enabled, 3), 1);
    EXPECT_EQ(Params.Enabled, 0);
    Edit(t, TREND_FLIP);
    EXPECT_EQ(Values(t), (std::vector<int32_t>{1, 1, 0, 1, 0, 0, 1, 1, 1, 0}));
    // After painting and flipping, the point list must still span the whole time line, from frame
    // 0 to frame 9.
    EXPECT_EQ(t->PointFrames[0], 0);
    EXPECT_EQ(t->PointFrames[t->PointCount - 1], 9);
}

TEST_F(TrendEditTest, ButtonRowLeavesNoGapForCheckBoxTrends)
{
    TrendButtonPlace places[TREND_BUTTONS];
    ASSERT_EQ(TrendButtonLayout(0, 120, places), 16);
    struct {
        int32_t Index, Id, Left, Top, Right, Bottom;
    } numeric[] = {
        {0, TREND_MOVE_LEFT, 3, 85, 26, 108},   {1, TREND_MOVE_UP, 29, 77, 52, 96}, {2, TREND_MOVE_DOWN, 29, 98, 52, 117},
        {3, TREND_MOVE_RIGHT, 55, 85, 78, 108}, {4, TREND_SHARPEN, 83, 83, 110, 110},
        {15, TREND_CLOSE, 489, 83, 528, 110},
    };
    // In the numeric row the up and down buttons share one column, stacked between the left and
    // right arrows.
    for (auto c : numeric) {
        const TrendButtonPlace& p = places[c.Index];
        EXPECT_EQ(p.Id, c.Id);
        EXPECT_EQ((std::vector<int32_t>{p.Left, p.Top, p.Right, p.Bottom}),
                  (std::vector<int32_t>{c.Left, c.Top, c.Right, c.Bottom}))
            << "button " << c.Id;
    }
    // The same array is refilled. Without the up and down column, the right arrow moves from 55 to
    // 29.
    ASSERT_EQ(TrendButtonLayout(1, 120, places), 8);
    std::vector<int32_t> ids, lefts;
    for (int32_t i = 0; i < 8; i++) ids.push_back(places[i].Id), lefts.push_back(places[i].Left);
    EXPECT_EQ(ids, (std::vector<int32_t>{TREND_MOVE_LEFT, TREND_MOVE_RIGHT, TREND_SYMMETRY, TREND_COPY, TREND_PASTE,
                                         TREND_FLIP, TREND_KILL, TREND_CLOSE}));
    EXPECT_EQ(lefts, (std::vector<int32_t>{3, 29, 57, 95, 133, 171, 201, 243}));
}

TEST_F(TrendEditTest, ExtentsCannotCross)
{
    // An upper value at or below the lower extent becomes lower + 1, so 10 over 10 gives 11. That
    // rule beats the limit: 50 over 200 with limit 100 gives 201.
    struct {
        int32_t Value, Lower, Limit, Upper;
    } uppers[] = {{50, 10, 99999, 50}, {5, 10, 99999, 11}, {10, 10, 99999, 11}, {500, 10, 100, 100}, {50, 200, 100, 201}};
    for (auto c : uppers) EXPECT_EQ(TrendExtentUpper(c.Value, c.Lower, c.Limit), c.Upper) << c.Value << " over " << c.Lower;
    // The mirror case: the limit applies first, then upper - 1 wins, so -500 under -200 with limit
    // -100 ends at -201.
    struct {
        int32_t Value, Upper, Limit, Lower;
    } lowers[] = {{50, 10, -99999, 9}, {5, 10, -99999, 5}, {-500, 10, -100, -100}, {-500, -200, -100, -201}};
    for (auto c : lowers) EXPECT_EQ(TrendExtentLower(c.Value, c.Upper, c.Limit), c.Lower) << c.Value << " under " << c.Upper;
}

TEST_F(TrendEditTest, KillAndCloseAndTheChooserList)
{
    TrendRecord* t = MakeTrend(10, {{0, 0}, {9, 100}});
    MakeTrend(10, {{0, 0}, {9, 1}}, 0, 1, 0, &Params.Enabled);
    ASSERT_EQ(TrendCount, 2);
    Edit(t, TREND_CLOSE);
    EXPECT_EQ(TrendCount, 2) << "closing keeps the trend";
    Edit(t, TREND_KILL);
    // ASSERT stops the test here, because the next line reads the first table entry. The remaining
    // trend has moved up into that place, and t is no longer used.
    ASSERT_EQ(TrendCount, 1);
    EXPECT_EQ(TrendTable[0]->Var, &Params.Enabled);
    EXPECT_EQ(TrendEditPoints(nullptr, TREND_FLIP, 5), 0) << "no such trend";
    uint32_t ids[60];
    int32_t n = TrendChooseList(TEST_OP_GLOWING, ids, 60);
    // The entries of ids are uninitialised until the call fills them, so the count must hold
    // before they are read.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], (uint32_t)CAP_RED);
    EXPECT_EQ(ids[1], (uint32_t)CAP_DEPTH);
    // An operation id that is not known yields an empty list.
    EXPECT_EQ(TrendChooseList(12345, ids, 60), 0);
}
