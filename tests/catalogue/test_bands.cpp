// Every registered operation whose worker may run in bands gives the same bytes on one thread
// and on eight: pictures of odd sizes, masks with soft edges, a region smaller than a band,
// alpha on, and a dissolving transfer mode. The operations that combine through the mode keep
// to one thread under a dissolve, and on alpha, whose combine goes through the pixel modes.
#include <string>

#include "core/numeric.h"
#include "core/transfer.h"
#include "opframework/bands.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/runfixture.h"

namespace {

enum { MANY = 8 };

struct BandCase {
    const char* Name;
    int32_t W, H;
    int32_t Top, Bottom;   // the selection's rows; -1: the whole height
    int SoftMask;          // an ellipse whose edge fades over a dozen pixels, else all 255
    int Alpha;             // the picture has alpha and the operations work on it
    int32_t Mode;          // pixel transfer mode
    int Banded;            // every operation runs on several threads (1), those that combine on one (2), no check (0)
};

const BandCase Cases[] = {
    // name                         W    H    top bottom soft alpha mode               banded
    {"odd size, all selected",      97,  131, -1, -1,    0,   0,    TRANSFER_MATTE,    1},
    {"soft-edged mask",             101, 89,  -1, -1,    1,   0,    TRANSFER_MATTE,    1},
    {"alpha on",                    83,  77,  -1, -1,    1,   1,    TRANSFER_MATTE,    2},
    {"region smaller than a band",  90,  70,  30, 41,    0,   0,    TRANSFER_MATTE,    0},
    {"dissolve",                    97,  131, -1, -1,    1,   0,    TRANSFER_DISSOLVE, 2},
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
    void TearDown() override
    {
        BandsReset();
        RunTest::TearDown();
    }

    // The operation run on a fresh picture with `threads` threads: its result, the bytes
    // before and after.
    int RunOn(int32_t opId, const BandCase& c, int32_t threads, std::string* before, std::string* after)
    {
        BandThreads = threads;
        BandRunThreads = 0;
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
        ModAlpha = (int16_t)c.Alpha;
        PixelTransferMode = c.Mode;
        RandomSeed(1234);
        CurrentOpId = opId;
        *before = Pixels(image);
        int rc = ExecuteOperation(nullptr, view);
        PixelTransferMode = TRANSFER_MATTE;
        ModAlpha = 0;
        SourceImage = nullptr;
        *after = Pixels(image);
        return rc;
    }
};

TEST_F(BandsTest, PureWorkersGiveTheSameBytesOnOneThreadAndOnMany)
{
    // The long operations run in bands: Motion Blur, Spiral Blur, Explode, Blur, Variance,
    // RIC and Watercolor.
    for (int32_t opId : {3121, 3122, 3123, 3155, 3162, 3261, 3259}) EXPECT_EQ(OpWorkerBands(opId), 1) << opId;
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        if (!d.Banded) continue;
        for (const BandCase& c : Cases) {
            std::string before, one, many;
            int rcOne = RunOn(d.OpId, c, 1, &before, &one);
            EXPECT_EQ(BandRunThreads, 1) << d.OpId << " " << c.Name;
            int rcMany = RunOn(d.OpId, c, MANY, &before, &many);
            const int32_t used = BandRunThreads;
            EXPECT_EQ(rcMany, rcOne) << d.OpId << " " << c.Name;
            EXPECT_TRUE(many == one) << d.OpId << " " << c.Name;
            if (c.Banded == 1 || (c.Banded == 2 && !d.Combines)) {
                EXPECT_EQ(rcOne, 0) << d.OpId << " " << c.Name;
                EXPECT_GT(used, 1) << d.OpId << " " << c.Name;
            }
            if (c.Banded == 2 && d.Combines) EXPECT_EQ(used, 1) << d.OpId << " " << c.Name;
            // A region that stays within a band runs on the calling thread (whole-image
            // workers walk the image's rows whatever the region).
            if (OpRegion.Bottom - OpRegion.Top + 1 <= BAND_ROWS && d.Run.ApplyDriver != ApplyWholeImage)
                EXPECT_EQ(used, 1) << d.OpId << " " << c.Name;
            if (c.Banded == 1) EXPECT_NE(one, before) << d.OpId << " " << c.Name << ": the run changed nothing";
        }
    }
}

}   // namespace
