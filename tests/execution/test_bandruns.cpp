// Banded runs through the execution driver: a stopped driver puts the image back with its undo
// levels as they were, a failing band does the same after the memory message, and the next
// run has every thread again; bands that fail only on many threads are worked again on fewer.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "core/host.h"
#include "display/imagelist.h"
#include "execution/execute.h"
#include "core/threadslot.h"
#include "display/undo.h"
#include "opframework/bands.h"
#include "services/progress.h"
#include "services/selectionstate.h"
#include "tests/opframework/runfixture.h"

namespace {

// The progress steps; the run is stopped at the StopAtStep-th.
std::vector<int> Steps;
int StopAtStep;
int RecordingPump(void)
{
    Steps.push_back(ProgressState.Levels[0].Step);
    if ((int)Steps.size() == StopAtStep) RequestProgressAbort();
    return 0;
}

class BandsTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Steps.clear();
        StopAtStep = 0;
        Pump = Host.ProgressPump;
        Host.ProgressPump = RecordingPump;
    }
    void TearDown() override
    {
        Host.ProgressPump = Pump;
        BandsReset();
        RunTest::TearDown();
    }
    // The current operation: a registered one declared pure (and combining, when asked).
    static void PureOperation(uint32_t flags)
    {
        OpSpec row = {3111, "TestDlg", flags, {}, {}, nullptr};
        Substitute(row);
    }
    int (*Pump)(void) = nullptr;
};

// A pure worker that inverts the colour of each selected pixel.
void InvertPixel(uint8_t* p, int32_t)
{
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)(255 - p[c]);
}

TEST_F(BandsTest, AStoppedBandedDriverPutsTheImageBackWithItsUndoLevels)
{
    // The first step comes before any band, the second after the first wave.
    for (int stop : {1, 2}) {
        SetUp();
        PureOperation(OPF_BANDS);
        OpSpec row = {3111, "TestDlg", OPF_BANDS, {nullptr, nullptr, ApplyPerPixel, InvertPixel, nullptr, nullptr, nullptr},
                      {}, nullptr};
        Substitute(row);
        BandThreadsWanted = 4;
        int32_t view = MakeView(61, 700, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 3 + y); });
        SelectAll(view);
        SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x % 5 ? 255 : 90); });
        ImageRecord* image = ImageOf(view);
        ImageListAppend(image);
        // One finished run first: its level must stay as it was.
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_GT(BandThreadsLastRun, 1);
        const std::string first = Pixels(image);
        const int32_t levels = UndoLevelCount();
        StopAtStep = stop;
        Steps.clear();
        EXPECT_EQ(RunOperationOnView(nullptr, view), 1) << stop;
        if (stop > 1) EXPECT_GT(BandThreadsLastRun, 1);   // the first step comes before any band
        EXPECT_TRUE(Pixels(image) == first) << stop;
        EXPECT_EQ(UndoLevelCount(), levels) << stop;
        StopAtStep = 0;
        Host.ProgressPump = Pump;
        ASSERT_EQ(UndoToChosenLevel(0), 0);
        for (int32_t y = 0; y < 700; y += 99) EXPECT_EQ(At(image, 7, y), 0xFF000000u | (uint32_t)(21 + y)) << y;
        Host.ProgressPump = RecordingPump;
    }
}

// A pure worker that inverts each selected pixel and fails (a failed allocation) at row 350.
void InvertOrFail(uint8_t* p, int32_t x, int32_t y, int32_t m)
{
    if (x == 0 && y == 350) throw std::bad_alloc();
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)(255 - p[c]);
}

TEST_F(BandsTest, ABandedDriverWhoseBandFailsPutsTheImageBackWithItsUndoLevels)
{
    for (int32_t threads : {1, 4}) {
        SetUp();
        OpSpec invert = {3111, "TestDlg", OPF_BANDS,
                         {nullptr, nullptr, ApplyPerPixel, InvertPixel, nullptr, nullptr, nullptr}, {}, nullptr};
        OpSpec failing = {3111, "TestDlg", OPF_BANDS,
                          {nullptr, nullptr, ApplyPerPixelAt, InvertOrFail, nullptr, nullptr, nullptr}, {}, nullptr};
        Substitute(invert);
        BandThreadsWanted = threads;
        int32_t view = MakeView(61, 700, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 3 + y); });
        SelectAll(view);
        ImageRecord* image = ImageOf(view);
        ImageListAppend(image);
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        const std::string first = Pixels(image);
        const int32_t levels = UndoLevelCount();
        Substitute(failing);
        Recorded = HostRecord();
        EXPECT_EQ(RunOperationOnView(nullptr, view), 1) << threads;
        EXPECT_EQ(MessagesShown(), std::vector<int>{22}) << threads;
        EXPECT_TRUE(Pixels(image) == first) << threads;
        EXPECT_EQ(UndoLevelCount(), levels) << threads;
        ASSERT_EQ(UndoToChosenLevel(0), 0);
        for (int32_t y = 0; y < 700; y += 99) EXPECT_EQ(At(image, 7, y), 0xFF000000u | (uint32_t)(21 + y)) << y;
        // The pool goes on with every thread.
        Substitute(invert);
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(BandThreadsLastRun, threads);
        EXPECT_TRUE(Pixels(image) == first);
    }
}

// Pure workers that invert each selected pixel, but whose scratch fits only two threads: on a
// third (slot 2 and above) they throw a failed allocation, here after changing the pixel.
void InvertOnTwoThreads(uint8_t* p, int32_t)
{
    for (int c = 0; c < 3; c++) p[c] = (uint8_t)(255 - p[c]);
    if (ThreadSlot >= 2) throw std::bad_alloc();
}

void InvertAtOnTwoThreads(uint8_t* p, int32_t, int32_t, int32_t level)
{
    InvertOnTwoThreads(p, level);
}

// A colour function's row form into another row with the same scratch: on a third thread it
// throws after writing its answers.
uint32_t InvertColour(uint32_t v)
{
    return v ^ 0x00FFFFFFu;
}
void InvertRowOnTwoThreads(uint8_t* row, int32_t count)
{
    for (int32_t i = 0; i < count; i++) InvertPixel(row + (size_t)i * 4, 255);
}
void InvertIntoOnTwoThreads(uint8_t* to, const uint8_t* from, int32_t count)
{
    memcpy(to, from, (size_t)count * 4);
    InvertRowOnTwoThreads(to, count);
    if (ThreadSlot >= 2) throw std::bad_alloc();
}

TEST_F(BandsTest, ABandedDriverWhoseBandsFailOnManyThreadsGoesOnOnFewer)
{
    // Through the driver that captures row by row, one that captures first, and a colour
    // function that writes into the undo copy under a mask known whole: what one thread gives,
    // with no message and one undo level more.
    struct Row {
        OpSpec Operation;
        int KnownWhole;   // the mask selects every pixel and stands for no area, read once
    } rows[] = {
        {{3111, "TestDlg", OPF_BANDS, {nullptr, nullptr, ApplyPerPixel, InvertOnTwoThreads, nullptr, nullptr, nullptr},
          {}, nullptr, 0}, 0},
        {{3111, "TestDlg", OPF_BANDS,
          {nullptr, nullptr, ApplyPerPixelAt, InvertAtOnTwoThreads, nullptr, nullptr, nullptr}, {}, nullptr, 0}, 0},
        {{3111, "TestDlg", OPF_BANDS,
          {nullptr, nullptr, ApplyColorFunction, OpWorkerSlot(InvertColour, InvertRowOnTwoThreads, InvertIntoOnTwoThreads),
           nullptr, nullptr, nullptr},
          {}, nullptr, 0}, 1},
    };
    auto picture = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 3 + y) | (uint32_t)(x ^ y) << 8; };
    auto mask = [](int32_t x, int32_t y) { return (uint8_t)((x + y) % 7 ? 255 : 40 + x); };
    for (const Row& row : rows)
        for (int32_t threads : {1, 8}) {
            SetUp();
            Substitute(row.Operation);
            BandThreadsWanted = threads;
            int32_t view = MakeView(61, 500, picture);
            SelectAll(view);
            SetMask(view, row.KnownWhole ? [](int32_t, int32_t) { return (uint8_t)255; } : mask);
            ImageRecord* image = ImageOf(view);
            ImageListAppend(image);
            if (row.KnownWhole) {
                WholeMaskHandle = SelectionMaskHandle;
                ASSERT_EQ(NothingSelected(image), 1);
                ASSERT_EQ(MaskKnownWhole(image), 1);
            }
            const std::string before = Pixels(image);
            const int32_t levels = UndoLevelCount();
            Recorded = HostRecord();
            ASSERT_EQ(ExecuteOperation(nullptr, view), 0) << threads;
            EXPECT_TRUE(MessagesShown().empty()) << threads;
            EXPECT_EQ(UndoLevelCount(), levels + 1) << threads;
            // Every pixel is selected, and inverted once.
            for (int32_t y = 0; y < 500; y++)
                for (int32_t x = 0; x < 61; x++)
                    ASSERT_EQ(At(image, x, y), picture(x, y) ^ 0x00FFFFFFu) << threads << " " << x << "," << y;
            ASSERT_EQ(UndoToChosenLevel(0), 0);
            EXPECT_TRUE(Pixels(image) == before) << threads;
        }
}

}   // namespace
