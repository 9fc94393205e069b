// RIC, RIS and RIP: RIC against scipy's ring sums and extremes, the streak rules of RIS, and
// RIP's marking and rebuilding.
#include <algorithm>
#include <cmath>
#include <set>

#include "opframework/bands.h"
#include "tests/ops/filtertest.h"

class IsolatedTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        RicReplace = 100;
        RicSize = 5;
        RisVertical = RisHorizontal = 100;
        const int32_t metric[8] = {0, 1, 0, 1, 0, 1, 0, 1};
        for (int k = 0; k < 8; k++) RipMetricNeighbours[k] = metric[k], RipRebuildNeighbours[k] = 1;
        RipThreshold = 5;
        RipCriterion = 0;
        RipExcludeWorst = 1;
    }
};

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

// What both ring oracles do with the ring's sums, extremes and counts (stats and n).
static const std::string RingReplace = R"PY(
res = a.copy()
inside = np.ones((h, w), dtype=bool)
avg = []
for c in range(3):
    s, lo, hi = stats(a[:, :, c])
    inside &= (a[:, :, c] >= lo) & (a[:, :, c] <= hi)
    avg.append(np.where(n > 0, s // np.maximum(n, 1), 0))
change = (~inside) & (n > 0)
for c in range(3):
    v = avg[c] if replace >= 100 else (avg[c] * replace + a[:, :, c] * (100 - replace)) // 100
    res[:, :, c] = np.where(change, v, a[:, :, c])
res.astype(np.uint8).tofile(out)
print("ok")
)PY";

static const std::string RingOracle = R"PY(
import sys, numpy as np
from scipy.ndimage import correlate, minimum_filter, maximum_filter
src, w, h, size, replace, out = sys.argv[1:]
w, h, size, replace = int(w), int(h), int(size), int(replace)
half = (size + 1) // 2
a = np.fromfile(src, dtype=np.uint8).reshape(h, w, 4).astype(np.int64)
k = np.zeros((2 * half + 1, 2 * half + 1), dtype=np.int64)
k[0, :] += 1; k[-1, :] += 1; k[:, 0] += 1; k[:, -1] += 1   # corners weigh 2
ring = k > 0
n = correlate(np.ones((h, w), dtype=np.int64), k, mode='constant', cval=0)
def stats(v):
    return (correlate(v, k, mode='constant', cval=0),
            minimum_filter(v, footprint=ring, mode='constant', cval=255),
            maximum_filter(v, footprint=ring, mode='constant', cval=0))
)PY" + RingReplace;

TEST_F(IsolatedTest, RicEqualsScipyRingStatistics)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy and scipy are not installed";
    struct Case {
        int32_t Size, Replace, W, H;
    } cases[] = {{1, 100, 12, 9},   {5, 100, 17, 13},  {5, 50, 17, 13}, {40, 100, 30, 25},
                 {40, 73, 44, 41}, {3, 80, 20, 15},   {9, 100, 45, 33}, {2, 100, 9, 30}};
    for (const Case& c : cases) {
        int32_t view = NoiseView(c.W, c.H, (uint32_t)(c.Size + c.Replace));
        std::string before = Pixels(ImageOf(view));
        RicSize = c.Size;
        RicReplace = c.Replace;
        ASSERT_EQ(Run(3261, view), 0);
        std::string out = Temp(".raw");
        ASSERT_EQ(Python(RingOracle, WriteBytes(before) + " " + std::to_string(c.W) + " " + std::to_string(c.H) + " " +
                                         std::to_string(c.Size) + " " + std::to_string(c.Replace) + " " + out),
                  "ok\n");
        EXPECT_EQ(Pixels(ImageOf(view)), FileText(out)) << c.Size << " " << c.Replace;
    }
}

// The ring's four lines as one-dimensional filters shifted by the ring's half: fast enough for
// the large rings, whose windows span many rows.
static const std::string RingLinesOracle = R"PY(
import sys, numpy as np
from scipy.ndimage import minimum_filter1d, maximum_filter1d, correlate1d
src, w, h, size, replace, out = sys.argv[1:]
w, h, size, replace = int(w), int(h), int(size), int(replace)
half = (size + 1) // 2
a = np.fromfile(src, dtype=np.uint8).reshape(h, w, 4).astype(np.int64)
def shift(v, dy, dx, fill):
    r = np.full_like(v, fill)
    ys, yd = (slice(dy, None), slice(0, h - dy)) if dy >= 0 else (slice(0, h + dy), slice(-dy, None))
    xs, xd = (slice(dx, None), slice(0, w - dx)) if dx >= 0 else (slice(0, w + dx), slice(-dx, None))
    if abs(dy) < h and abs(dx) < w:
        r[yd, xd] = v[ys, xs]
    return r
def ring(v, line, fill, join):
    rows, cols = line(v, 1), line(v, 0)
    return join([shift(rows, -half, 0, fill), shift(rows, half, 0, fill),
                 shift(cols, 0, -half, fill), shift(cols, 0, half, fill)])
k = 2 * half + 1
total = lambda v, axis: correlate1d(v, np.ones(k, dtype=np.int64), axis=axis, mode='constant', cval=0)
least = lambda v, axis: minimum_filter1d(v, k, axis=axis, mode='constant', cval=255)
most = lambda v, axis: maximum_filter1d(v, k, axis=axis, mode='constant', cval=0)
n = ring(np.ones((h, w), dtype=np.int64), total, 0, sum)
def stats(v):
    return (ring(v, total, 0, sum), ring(v, least, 255, lambda m: np.minimum.reduce(m)),
            ring(v, most, 0, lambda m: np.maximum.reduce(m)))
)PY" + RingReplace;

// Large rings, whose column windows span blocks of rows, on one thread and on eight: a hill
// in red, whose top stands above every ring that misses it, over gradients, and specks in a
// corner.
TEST_F(IsolatedTest, RicOfLargeRingsEqualsScipyOnOneThreadAndOnMany)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy and scipy are not installed";
    struct Case {
        int32_t Size, Replace, W, H;
    } cases[] = {
        {61, 100, 70, 200},     // a window of 63 rows: blocks of its own height
        {129, 100, 140, 300},   // 131 rows: blocks of 64, one whole block between
        {301, 70, 330, 700},    // 303 rows: several whole blocks
        {401, 100, 450, 300},   // a window held to the picture's 300 rows
        {50, 100, 20, 90},      // columns never inside the picture: the rows alone
    };
    for (const Case& c : cases) {
        auto picture = [c](int32_t x, int32_t y) -> uint32_t {
            if (x < 40 && y < 40 && (x * 7 + y * 13) % 31 == 0) return 0xFF000000u | ((x + y) % 2 ? 0xFFFFFFu : 0u);
            const int32_t dx = x - c.W / 2, dy = y - c.H / 2;
            const uint32_t r = (uint32_t)(255 - (int32_t)std::sqrt((double)(dx * dx + dy * dy)) * 200 / c.H);
            const uint32_t g = (uint32_t)(x + y / 2) & 255, b = (uint32_t)(x ^ y) & 127;
            return 0xFF000000u | (r & 255) | g << 8 | b << 16;
        };
        int32_t view = MakeView(c.W, c.H, picture);
        const std::string before = Pixels(ImageOf(view));
        RicSize = c.Size;
        RicReplace = c.Replace;
        std::string out = Temp(".raw");
        ASSERT_EQ(Python(RingLinesOracle, WriteBytes(before) + " " + std::to_string(c.W) + " " + std::to_string(c.H) +
                                              " " + std::to_string(c.Size) + " " + std::to_string(c.Replace) + " " + out),
                  "ok\n");
        const std::string expected = FileText(out);
        for (int32_t threads : {1, 8}) {
            BandThreadsWanted = threads;
            view = MakeView(c.W, c.H, picture);
            ASSERT_EQ(Run(3261, view), 0);
            EXPECT_TRUE(Pixels(ImageOf(view)) == expected) << c.Size << " " << c.W << "x" << c.H << " " << threads;
            EXPECT_TRUE(Pixels(ImageOf(view)) != before) << c.Size << ": nothing replaced";
        }
        BandThreadsWanted = 0;
    }
}

// RIC at a large size on four threads with the memory running out at each allocation in
// turn: the run fails with the picture and the undo levels as they were (message 22 when not
// one thread's windows could be had), or gives the bytes of a run with all the memory it asks
// for, on the threads it had windows for.
TEST_F(IsolatedTest, RicRunsOnTheThreadsItHasMemoryForAndFailsWithTheMemoryMessageWhenNone)
{
    auto picture = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)((x * 7 + y * 3) % 251) * 0x010101u; };
    auto start = [&] {
        SetUp();
        RicSize = 151, RicReplace = 100;
        BandThreadsWanted = 4;
        return MakeView(100, 200, picture);
    };
    int32_t view = start();
    ASSERT_EQ(Run(3261, view), 0);
    ASSERT_EQ(BandThreadsLastRun, 4);
    const std::string expected = Pixels(ImageOf(view));
    std::set<int32_t> threads;
    int memoryMessages = 0;
    for (int k = 0;; k++) {
        ASSERT_LT(k, 400) << "the run never got all it asked for";
        view = start();
        const std::string before = Pixels(ImageOf(view));
        Recorded = HostRecord();
        MemFailAfter = k;   // allocation k and every later one fail
        const int rc = Run(3261, view);
        const bool injected = MemFailAfter == 0;
        MemFailAfter = -1;
        if (rc != 0) {
            EXPECT_TRUE(Pixels(ImageOf(view)) == before) << k;
            EXPECT_EQ(UndoLevelCount(), 0) << k;
            const std::vector<int> shown = MessagesShown();
            memoryMessages += std::count(shown.begin(), shown.end(), 22);
            continue;
        }
        EXPECT_TRUE(Pixels(ImageOf(view)) == expected) << k;
        threads.insert(BandThreadsLastRun);
        if (!injected) break;
    }
    EXPECT_GT(memoryMessages, 0);
    EXPECT_EQ(*threads.rbegin(), 4);
    EXPECT_GT(threads.size(), 2u) << "no run on fewer threads than asked for";
    EXPECT_GT(*threads.begin(), 0);
    BandThreadsWanted = 0;
}

TEST_F(IsolatedTest, RicLeavesPixelsWithoutARingAlone)
{
    // Size 40 on a 9 x 7 image: no ring position lies inside, so nothing is replaced.
    int32_t view = NoiseView(9, 7, 3);
    std::string before = Pixels(ImageOf(view));
    RicSize = 40;
    ASSERT_EQ(Run(3261, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    // A single dark pixel among brighter ones is replaced; a gradient is not.
    view = MakeView(5, 5, [](int32_t x, int32_t y) { return Grey(x == 2 && y == 2 ? 10 : (uint8_t)(100 + x + y)); });
    RicSize = 1;
    SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(x >= 1 && x <= 3 && y >= 1 && y <= 3); });
    ASSERT_EQ(Run(3261, view), 0);
    EXPECT_EQ(At(ImageOf(view), 2, 2), Grey(104));
    EXPECT_EQ(At(ImageOf(view), 1, 2), Grey(103));
}

TEST_F(IsolatedTest, RisStreaksAndDots)
{
    struct Case {
        int Shape;   // 0 vertical line, 1 horizontal line, 2 dot
        int32_t Vertical, Horizontal;
        uint8_t Centre;
    } cases[] = {
        {0, 100, 100, 40}, {1, 100, 100, 40}, {2, 100, 100, 40}, {0, 50, 100, 120},
        {1, 100, 50, 120}, {0, 0, 100, 200}, {1, 100, 0, 200},
    };
    for (const Case& c : cases) {
        // Background 40, the streak 200; above/left neighbours 40 and 40.
        int32_t view = MakeView(5, 5, [&c](int32_t x, int32_t y) {
            bool lit = c.Shape == 0 ? x == 2 : c.Shape == 1 ? y == 2 : (x == 2 && y == 2);
            return Grey(lit ? 200 : 40);
        });
        RisVertical = c.Vertical;
        RisHorizontal = c.Horizontal;
        ASSERT_EQ(Run(3262, view), 0);
        EXPECT_EQ(At(ImageOf(view), 2, 2), Grey(c.Centre)) << c.Shape << " " << c.Vertical << " " << c.Horizontal;
        EXPECT_EQ(At(ImageOf(view), 2, 0), Grey(c.Shape == 1 ? 40 : c.Shape == 0 ? 200 : 40));   // border untouched
    }
}

TEST_F(IsolatedTest, RipMarksAndRebuilds)
{
    // A speck at (2, 2) on a flat field: marked by luma and rebuilt from its neighbours.
    for (int32_t criterion = 0; criterion <= 6; criterion++) {
        int32_t view = MakeView(5, 5, [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 0xFFF0C828u : 0xFF305070u; });
        RipCriterion = criterion;
        ASSERT_EQ(Run(3248, view), 0) << criterion;
        EXPECT_EQ(At(ImageOf(view), 2, 2), 0xFF305070u) << criterion;
        EXPECT_EQ(At(ImageOf(view), 0, 0), 0xFF305070u);
    }
    // A flat field marks nothing; threshold 255 marks nothing.
    int32_t flat = NoiseView(6, 6, 8);
    std::string before = Pixels(ImageOf(flat));
    flat = MakeView(6, 6, [](int32_t, int32_t) { return 0xFF305070u; });
    before = Pixels(ImageOf(flat));
    ASSERT_EQ(Run(3248, flat), 0);
    EXPECT_EQ(Pixels(ImageOf(flat)), before);
    int32_t view = MakeView(5, 5, [](int32_t x, int32_t y) { return Grey(x == 2 && y == 2 ? 250 : 0); });
    RipThreshold = 255;
    ASSERT_EQ(Run(3248, view), 0);
    EXPECT_EQ(At(ImageOf(view), 2, 2), Grey(250));
    // A marked pixel whose rebuild neighbours are all marked keeps its colour: a 3 x 3 block.
    view = MakeView(7, 7, [](int32_t x, int32_t y) { return Grey(x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 250 : 0); });
    RipThreshold = 5;
    RipExcludeWorst = 0;
    for (int k = 0; k < 8; k++) RipRebuildNeighbours[k] = k == 3;   // the right neighbour only
    ASSERT_EQ(Run(3248, view), 0);
    EXPECT_EQ(At(ImageOf(view), 4, 3), Grey(250));   // marked, but its right neighbour is marked too
    EXPECT_EQ(At(ImageOf(view), 3, 3), Grey(250));   // not marked: its neighbours agree
    // No neighbours to measure or rebuild from: refused with a note, nothing changes.
    struct Refusal {
        int32_t Metric, Rebuild, Exclude;
    } refusals[] = {{0, 8, 1}, {1, 8, 1}, {4, 0, 0}};
    for (const Refusal& r : refusals) {
        Recorded.Boxes.clear();
        view = MakeView(5, 5, [](int32_t x, int32_t y) { return Grey(x == 2 && y == 2 ? 250 : 0); });
        for (int k = 0; k < 8; k++) RipMetricNeighbours[k] = k < r.Metric, RipRebuildNeighbours[k] = k < r.Rebuild;
        RipExcludeWorst = r.Exclude;
        EXPECT_EQ(Run(3248, view), 1);
        ASSERT_EQ(Recorded.Boxes.size(), 1u);
        EXPECT_EQ(Recorded.Boxes[0], "Operation will produce no change.");
        EXPECT_EQ(At(ImageOf(view), 2, 2), Grey(250));
    }
}
