// A window placed clear of the tool windows that stay over it: the least move along one axis
// that keeps it inside the area, or no move; and an operation panel kept on the screen.
#include "services/winpos.h"
#include "tests/testutil.h"

#include <vector>

namespace {

struct ClearCase {
    const char* What;
    WindowRect32 Window;
    std::vector<WindowRect32> Obstacles;
    WindowRect32 Area, Placed;
};

}  // namespace

TEST(PlaceClearTest, MovesTheLeastThatClearsTheObstacleInsideTheArea)
{
    const WindowRect32 area = {0, 0, 1000, 700};
    const ClearCase cases[] = {
        {"apart already", {10, 10, 100, 50}, {{300, 300, 200, 100}}, area, {10, 10, 100, 50}},
        {"edges touching count as apart", {100, 10, 100, 50}, {{200, 10, 50, 50}}, area, {100, 10, 100, 50}},
        {"left is nearest", {250, 40, 100, 80}, {{300, 10, 300, 290}}, area, {200, 40, 100, 80}},
        {"right is nearest, left would leave the area", {500, 40, 150, 80}, {{130, 10, 400, 290}}, area,
         {530, 40, 150, 80}},
        {"below is nearest", {150, 250, 200, 60}, {{130, 10, 300, 290}}, area, {150, 300, 200, 60}},
        {"above is nearest", {150, 100, 200, 60}, {{130, 140, 300, 290}}, area, {150, 80, 200, 60}},
        // A wide window (a trend window) beside a panel: neither side has room, below has.
        {"too wide for either side", {100, 100, 600, 120}, {{130, 10, 300, 290}}, area, {100, 300, 600, 120}},
        {"equal moves: right first", {200, 350, 100, 100}, {{150, 300, 200, 200}}, area, {350, 350, 100, 100}},
        {"no room anywhere", {10, 10, 900, 650}, {{100, 100, 800, 500}}, area, {10, 10, 900, 650}},
        // The chronograph at 40, 40: below the Area Tools window is nearer than right of the
        // panel, and below the panel would lie under the Area Tools.
        {"clear of the panel and the area tools", {40, 40, 150, 80}, {{130, 10, 300, 290}, {0, 60, 110, 300}}, area,
         {40, 360, 150, 80}},
        {"apart from both", {500, 400, 100, 50}, {{130, 10, 300, 290}, {0, 60, 110, 300}}, area, {500, 400, 100, 50}},
        // Nothing clears both in a small area: clear of the first, the panel, then.
        {"the first counts most", {50, 20, 100, 100}, {{100, 0, 300, 300}, {0, 0, 100, 120}}, {0, 0, 400, 300},
         {0, 20, 100, 100}},
        {"under the second only, which nothing clears: left alone", {10, 200, 50, 50},
         {{300, 0, 100, 100}, {0, 0, 80, 300}}, {0, 0, 80, 300}, {10, 200, 50, 50}},
    };
    for (const ClearCase& c : cases) {
        WindowRect32 placed = PlaceClearOf(&c.Window, c.Obstacles.data(), (int32_t)c.Obstacles.size(), &c.Area);
        EXPECT_EQ(placed.X, c.Placed.X) << c.What;
        EXPECT_EQ(placed.Y, c.Placed.Y) << c.What;
        EXPECT_EQ(placed.Width, c.Placed.Width) << c.What;
        EXPECT_EQ(placed.Height, c.Placed.Height) << c.What;
    }
}

// An operation panel placed where the user left it unless that leaves the frame or the screen or
// covers the caddy, the op bar or a view's caption: the nearest place that clears them inside
// the frame, else on the screen; clear of those that come first when nothing clears them all.
// The expected places were found by trying every pixel position.
TEST(PlaceClearTest, APanelGoesToTheNearestPlaceOnTheScreenClearOfWhatItWouldCover)
{
    const WindowRect32 frame = {0, 0, 1020, 765}, screen = {0, 0, 1280, 1024};
    const WindowRect32 caddy = {101, 208, 113, 300}, opBar = {4, 23, 1012, 90};
    const WindowRect32 firstCaption = {140, 199, 320, 19}, secondCaption = {150, 222, 200, 19};
    const std::vector<WindowRect32> frameThenScreen = {frame, screen};
    struct ScreenCase {
        const char* What;
        WindowRect32 Window;
        std::vector<WindowRect32> Obstacles, Areas;
        int32_t X, Y;
    };
    const ScreenCase cases[] = {
        {"apart and inside stays", {130, 130, 300, 90}, {{500, 500, 100, 100}}, frameThenScreen, 130, 130},
        {"past the frame's right edge", {130, 130, 906, 440}, {}, frameThenScreen, 114, 130},
        {"past the screen's bottom: back inside the frame", {100, 900, 300, 200}, {}, frameThenScreen, 100, 565},
        {"wider than the frame: inside the screen", {700, 100, 1100, 300}, {}, frameThenScreen, 180, 100},
        {"over the caddy's first row", {130, 130, 300, 90}, {caddy}, frameThenScreen, 130, 118},
        {"clear of the caddy, the op bar and both captions", {130, 130, 300, 90},
         {caddy, opBar, firstCaption, secondCaption}, frameThenScreen, 214, 241},
        {"nothing clears both: the first counts most", {50, 20, 100, 100}, {{100, 0, 300, 300}, {0, 0, 100, 300}},
         {{0, 0, 400, 300}}, 0, 20},
        {"wider than the screen: its left edge on it", {100, 100, 1400, 500}, {}, {screen}, 0, 100},
        {"taller than the screen and off its top", {100, -50, 300, 1100}, {}, {screen}, 100, 0},
    };
    for (const ScreenCase& c : cases) {
        WindowRect32 placed = PlaceOnScreenClearOf(&c.Window, c.Obstacles.data(), (int32_t)c.Obstacles.size(),
                                                   c.Areas.data(), (int32_t)c.Areas.size());
        EXPECT_EQ(placed.X, c.X) << c.What;
        EXPECT_EQ(placed.Y, c.Y) << c.What;
        EXPECT_EQ(placed.Width, c.Window.Width) << c.What;
        EXPECT_EQ(placed.Height, c.Window.Height) << c.What;
    }
}
