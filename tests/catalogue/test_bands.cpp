// Every registered operation whose worker may run in bands gives the same bytes on one thread
// and on two, three, eight and sixty-four: pictures of odd sizes, masks with soft edges, a
// region smaller than a band, alpha on, a dissolving transfer mode, and a tall picture in
// waves of a fraction of a millisecond, so that every run crosses many waves. The operations
// that combine through the mode keep to one thread under a dissolve, and on alpha, whose
// combine goes through the pixel modes. RIC at a large size sets aside on eight threads about
// what it does on one, and little beside the picture's undo copy.
#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "opframework/bands.h"
#include "opframework/applydrivers.h"
#include "services/selectionstate.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/runfixture.h"

namespace {

struct BandCase {
    const char* Name;
    int32_t W, H;
    int32_t Top, Bottom;   // the selection's rows; -1: the whole height
    int SoftMask;          // an ellipse whose edge fades over a dozen pixels, else all 255
    int Alpha;             // the picture has alpha and the operations work on it
    int32_t Mode;          // pixel transfer mode
    int Banded;            // every operation runs on several threads (1), those that combine on one (2), no check (0)
    double WaveSeconds;    // how long a wave lasts; 0: as the program has it
    int32_t Threads[4];    // thread counts compared with one; 0 ends the list
};

const BandCase Cases[] = {
    // name                         W    H    top bottom soft alpha mode               banded wave    threads
    {"odd size, all selected",      97,  131, -1, -1,    0,   0,    TRANSFER_MATTE,    1,     0,      {2, 3, 64}},
    {"soft-edged mask",             101, 89,  -1, -1,    1,   0,    TRANSFER_MATTE,    1,     0,      {3, 8}},
    {"alpha on",                    83,  77,  -1, -1,    1,   1,    TRANSFER_MATTE,    2,     0,      {8}},
    {"region smaller than a band",  90,  70,  30, 41,    0,   0,    TRANSFER_MATTE,    0,     0,      {8}},
    {"dissolve",                    97,  131, -1, -1,    1,   0,    TRANSFER_DISSOLVE, 2,     0,      {8}},
    {"taller than many waves",      13,  1100, -1, -1,   1,   0,    TRANSFER_MATTE,    1,     0.0005, {3, 64}},
};

// Operations whose start values change nothing, and values that make them work; Motion Blur
// with a trail long enough for its running sums.
void SetWorkingValues(void)
{
    RollX = 17, RollY = -9;                                              // Roll
    SampleColor[0] = 90, SampleColor[1] = 120, SampleColor[2] = 160;    // Balance moves the sample
    BalanceTarget[0] = BalanceTarget[1] = BalanceTarget[2] = 128;       // to a grey
    SaturationPercent = 40;
    RemapNearness = 250, RemapOffset = 1;                               // near red, green and blue
    MotionBlurLength = 120, MotionBlurDirection = 0;   // a trail whose weights fall in runs: running sums
    const float edges[9] = {-1.0f, 0.0f, 0.5f, 0.0f, 1.25f, 0.0f, -0.25f, 0.0f, 0.5f};   // Convolve
    memcpy(ConvolveKernel, edges, sizeof edges);
}

// Shading, grain, specks and a hard edge, so that every operation finds something to do.
uint32_t PictureAt(int32_t x, int32_t y)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    int32_t grain = (int32_t)(h >> 24) % 23 - 11;
    int32_t r = 30 + x * 2 + grain, g = 50 + y * 2 - grain, b = 220 - x - y + grain / 2;
    if ((x * 7 + y * 3) % 29 == 0) r = g = b = 250;
    if (x > 60 && y > 40 && y < 70) r = 240, g = 200 - y, b = 20;
    uint32_t a = (uint32_t)(255 - (x * 3 + y) % 200);
    return a << 24 | (uint32_t)ClampByte(r) | (uint32_t)ClampByte(g) << 8 | (uint32_t)ClampByte(b) << 16;
}

class BandsTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        memcpy(Kernel, ConvolveKernel, sizeof Kernel);
    }
    void TearDown() override
    {
        memcpy(ConvolveKernel, Kernel, sizeof Kernel);
        BandsReset();
        RunTest::TearDown();
    }

    // The operation run on a fresh picture with `threads` threads: its result, the bytes
    // before and after. With knownWhole the mask (all 255) stands for no area and has been
    // read whole, so that the run need not read it.
    int RunOn(int32_t opId, const BandCase& c, int32_t threads, std::string* before, std::string* after,
              int knownWhole = 0)
    {
        BandThreadsWanted = threads;
        BandThreadsLastRun = 0;
        SetWorkingValues();
        int32_t view = MakeView(c.W, c.H, PictureAt, c.Alpha);
        ImageRecord* image = ImageOf(view);
        // A source of another size for the operations that take one.
        SourceImage = ImageOf(MakeView(c.W + 6, c.H - 5, [](int32_t x, int32_t y) { return PictureAt(y, x); }));
        SelectAll(view);
        const int32_t top = c.Top < 0 ? 0 : c.Top, bottom = c.Bottom < 0 ? c.H - 1 : c.Bottom;
        SelectionBox[1] = top;
        SelectionBox[3] = bottom;
        SelectionCentre[0] = c.W / 2, SelectionCentre[1] = (top + bottom) / 2;
        SelectionRadii[0] = c.W / 2, SelectionRadii[1] = (bottom - top + 1) / 2;
        SetMask(view, [&](int32_t x, int32_t y) -> uint8_t {
            if (y < top || y > bottom) return 0;
            if (!c.SoftMask) return 255;
            double u = (x - c.W / 2.0) / (c.W * 0.45), v = (y - c.H / 2.0) / (c.H * 0.45);
            double d = (1.0 - (u * u + v * v)) * 100;   // 0 at the ellipse, growing inwards
            return (uint8_t)(d <= 0 ? 0 : d >= 12 ? 255 : d * 255 / 12);
        });
        if (knownWhole) {
            WholeMaskHandle = SelectionMaskHandle;
            EXPECT_EQ(NothingSelected(image), 1);
            EXPECT_EQ(MaskKnownWhole(image), 1);
        }
        ModAlpha = (int16_t)c.Alpha;
        PixelTransferMode = c.Mode;
        RandomSeed(1234);
        CurrentOpId = opId;
        *before = Pixels(image);
        int rc = RunOperationOnView(nullptr, view);
        PixelTransferMode = TRANSFER_MATTE;
        ModAlpha = 0;
        SourceImage = nullptr;
        *after = Pixels(image);
        return rc;
    }
    float Kernel[9] = {};
};

TEST_F(BandsTest, PureWorkersGiveTheSameBytesOnOneThreadAndOnMany)
{
    // The long operations run in bands: Motion Blur, Spiral Blur, Explode, Blur, Variance,
    // RIC, Watercolor and Convolve.
    for (int32_t opId : {3121, 3122, 3123, 3155, 3162, 3261, 3259, 3574}) EXPECT_EQ(OpWorkerBands(opId), 1) << opId;
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        if (!d.Banded) continue;
        for (const BandCase& c : Cases) {
            BandWaveSeconds = c.WaveSeconds > 0 ? c.WaveSeconds : BandWaveSeconds;
            std::string before, one;
            int rcOne = RunOn(d.OpId, c, 1, &before, &one);
            EXPECT_EQ(BandThreadsLastRun, 1) << d.OpId << " " << c.Name;
            if (c.Banded == 1) EXPECT_NE(one, before) << d.OpId << " " << c.Name << ": the run changed nothing";
            for (int32_t threads : c.Threads) {
                if (!threads) break;
                std::string many;
                int rcMany = RunOn(d.OpId, c, threads, &before, &many);
                const int32_t used = BandThreadsLastRun;
                EXPECT_EQ(rcMany, rcOne) << d.OpId << " " << c.Name << " " << threads;
                EXPECT_TRUE(many == one) << d.OpId << " " << c.Name << " " << threads;
                if (c.Banded == 1 || (c.Banded == 2 && !d.Combines)) {
                    EXPECT_EQ(rcOne, 0) << d.OpId << " " << c.Name;
                    EXPECT_GT(used, 1) << d.OpId << " " << c.Name << " " << threads;
                }
                if (c.Banded == 2 && d.Combines) EXPECT_EQ(used, 1) << d.OpId << " " << c.Name;
                // A region that stays within a band runs on the calling thread (whole-image
                // workers walk the image's rows whatever the region).
                if (OpRegion.Bottom - OpRegion.Top + 1 <= BAND_ROWS && d.Run.ApplyDriver != ApplyWholeImage)
                    EXPECT_EQ(used, 1) << d.OpId << " " << c.Name;
            }
            BandsReset();
        }
    }
}

// Every colour function gives the same bytes whether its run reads a mask that selects every
// pixel or knows it so, on one thread and on many, with the alpha mode off and on.
TEST_F(BandsTest, ColourFunctionsGiveTheSameBytesWhetherTheMaskIsReadOrKnownWhole)
{
    int32_t tried = 0;
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        if (d.Run.ApplyDriver != ApplyColorFunction && d.Run.ApplyDriver != ApplyColorFunctionAt) continue;
        tried++;
        for (int alpha : {0, 1}) {
            const BandCase c = {"all selected", 61, 45, -1, -1, 0, alpha, TRANSFER_MATTE, 0, 0, {0}};
            std::string before, read;
            WholeMaskHandle = 0;   // the mask SetMask writes is an area drawn: read
            const int rcRead = RunOn(d.OpId, c, 1, &before, &read);
            for (int32_t threads : {1, 8}) {
                std::string known;
                EXPECT_EQ(RunOn(d.OpId, c, threads, &before, &known, 1), rcRead) << d.OpId << " " << alpha;
                EXPECT_TRUE(known == read) << d.OpId << " alpha " << alpha << ", " << threads << " threads";
            }
            BandsReset();
        }
    }
    EXPECT_GT(tried, 0);
}

// RIC at size 500 on a 300 x 900 picture, whose rings reach across most of it, beside size
// 5: the memory manager's peak above what was held before each run. At size 500 a thread's
// windows take less than a kilobyte a column more than at size 5, and the blocks all threads
// share less than an eighth of the picture's bytes; eight threads take seven sets more than
// one. (A column window's height in words for each column, channel and extreme, as queues of
// candidates would take, is many times that.)
TEST_F(BandsTest, RicSetsAsideWindowsForTheThreadsThatRunAndFewBytesEach)
{
    const int32_t w = 300, h = 900;
    struct Run {
        int32_t Size, Threads;
        int64_t Peak;
        std::string Result;
    } runs[] = {{5, 1, 0, ""}, {500, 1, 0, ""}, {500, 8, 0, ""}};
    for (Run& r : runs) {
        BandThreadsWanted = r.Threads;
        int32_t view = MakeView(w, h, PictureAt);
        SelectAll(view);
        RicSize = r.Size, RicReplace = 100;
        CurrentOpId = 3261;
        const int32_t before = MemRealBytes;
        MemPeakRealBytes = before;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(BandThreadsLastRun, r.Threads) << r.Size;
        r.Peak = MemPeakRealBytes - before;
        r.Result = Pixels(ImageOf(view));
    }
    EXPECT_TRUE(runs[1].Result == runs[2].Result);
    EXPECT_LT(runs[1].Peak - runs[0].Peak, 1024 * w + (int64_t)w * h * 4 / 8) << runs[1].Peak << " " << runs[0].Peak;
    EXPECT_LT(runs[2].Peak - runs[1].Peak, 7 * 1024 * w) << runs[2].Peak << " " << runs[1].Peak;
    RicSize = 5;
}

}   // namespace
