// The filmstrip's play speed, play order, strip position, the film sizes its settings accept
// and its size buttons.
#include <string>

#include "animation/filmplay.h"
#include "tests/testutil.h"

// Checks the filmstrip's play and size arithmetic against tables of inputs and expected results.
// Each test walks its table and names the failing case's input. Only the tick test prepares shared
// state first: it resets play, then sets the frame to start from.
class FilmPlayTest : public QvTest {};

TEST_F(FilmPlayTest, TheIntervalFallsWithTheSpeed)
{
    // The fall is steep at the slow end: speeds 0 to 20 take off 457 ms, 500 to 1000 only 130.
    // Speeds outside 0 to 1000 count as the nearer end.
    struct Case {
        int32_t Speed, Millis;
    } cases[] = {{0, 1000}, {20, 543}, {70, 413}, {500, 130}, {1000, 0}, {-5, 1000}, {5000, 0}};
    for (const Case& c : cases) EXPECT_EQ(FilmPlayInterval(c.Speed), c.Millis) << c.Speed;
}

TEST_F(FilmPlayTest, TicksShowTheFramesForwardBackOrPonging)
{
    struct Case {
        int32_t Start, Count, Pong, Reverse;
        const char* Shown;
    } cases[] = {
        {0, 3, 1, 0, "0 1 2 1 0 1 2"},
        {2, 3, 0, 1, "2 1 0 2 1"},
        {0, 3, 0, 0, "0 1 2 0 1"},
        {1, 4, 0, 0, "1 2 3 0"},     // play goes on from where it stands
        {0, 1, 1, 0, "0 0 0"},
        {0, 1, 0, 1, "0 0 0"},
        {7, 3, 0, 0, "2 0 1"},       // a frame beyond a shortened film
    };
    for (const Case& c : cases) {
        // Reset before the frame is set, so that one case's play state does not reach the next.
        FilmPlayReset();
        FilmPlayFrame = c.Start;
        std::string shown;
        // The first tick shows the start frame itself. The expected text's length ends the run,
        // with 7 ticks at most.
        for (int i = 0; i < 7 && shown.size() < std::string(c.Shown).size(); i++)
            shown += (shown.empty() ? "" : " ") + std::to_string(FilmPlayTick(c.Count, c.Pong, c.Reverse));
        EXPECT_EQ(shown, c.Shown) << c.Start << " of " << c.Count << " pong " << c.Pong << " reverse " << c.Reverse;
    }
}

TEST_F(FilmPlayTest, TheStripCentresTheCurrentFrameWithinItsEnds)
{
    // 400 wide, frames 96 wide, 10 frames: length 10 * 99 + 3.
    struct Case {
        int32_t Current, Offset;
    } cases[] = {
        {0, 148},               // held at the start: 200 - 49 - 3
        {1, 200 - 48 - 99},
        {5, 200 - 48 - 5 * 99},
        {9, 200 - 48 - 9 * 99},
        {12, 200 + 48 - 993 + 3},  // held at the end
    };
    // Frame 5 gives 200 - 48 - 495 = -343, which puts its middle at 200.
    for (const Case& c : cases) EXPECT_EQ(FilmRecentreOffset(400, 96, 993, c.Current), c.Offset) << c.Current;
}

TEST_F(FilmPlayTest, FilmSidesAreHeldTo4Through2048)
{
    struct Case {
        int32_t Side, Kept;
    } cases[] = {{0, 4}, {-20, 4}, {3, 4}, {4, 4}, {96, 96}, {2048, 2048}, {2049, 2048}, {2000000000, 2048}};
    for (const Case& c : cases) EXPECT_EQ(FilmSizeClamp(c.Side), c.Kept) << c.Side;
}

TEST_F(FilmPlayTest, FilmFrameSizeButtons)
{
    struct Case {
        int32_t Width, Height;
        // The height passed in has no effect; the new one is width * 4 / 3 rounded down, so 4
        // gives 5. A width of 1537 would need 2049, beyond 2048, and falls back to 96 x 72.
        int32_t AspectWidth, AspectHeight;
    } cases[] = {
        {96, 72, 96, 128}, {3000, 10, 96, 72}, {4, 4, 4, 5}, {3, 50, 96, 72},
        {1536, 0, 1536, 2048}, {1537, 0, 96, 72}, {-5, 0, 96, 72}, {INT32_MAX, 0, 96, 72},
    };
    for (const Case& c : cases) {
        int32_t w = c.Width, h = c.Height;
        FilmMatchOutputAspect(&w, &h);
        EXPECT_EQ(w, c.AspectWidth) << c.Width;
        EXPECT_EQ(h, c.AspectHeight) << c.Width;
    }
    int32_t w = 5000, h = 1;
    FilmMatchOutputSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(FilmWindowHeightFor(98, 144, 72), 188);
    EXPECT_EQ(FilmWindowHeightFor(98, 72, 75), 95);
}
