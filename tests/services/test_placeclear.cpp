// A window placed clear of the tool windows that stay over it: the least move along one axis
// that keeps it inside the area, or no move.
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
