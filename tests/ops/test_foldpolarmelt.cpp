// Kaleidoscope, Mirror, Polar/Rec, Wonk, Circe and Melt: their maps at known points, Melt's
// gradients and clamps, and Melt's hold on the image.
#include <cmath>

#include "areas/selection.h"
#include "display/mappixel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/warpframe.h"
#include "tests/ops/runfixture.h"

namespace {

class FoldTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        KaleidoscopeMirrors = 6, KaleidoscopeRotational = 0, KaleidoscopeRotation = 0;
        MirrorAngle = 0;
        MeltAmount = 50, MeltDirection = 0, MeltStartGradient = MeltEndGradient = 100;
    }
};

uint32_t Gradient(int32_t x, int32_t y)
{
    return (uint32_t)(x * 4 % 256) | (uint32_t)(y * 4 % 256) << 8 | 0x80u << 16 | 0xFF000000u;
}

void Map(void (*map)(int32_t, int32_t, double*, double*, int32_t*), int32_t x, int32_t y, double* sx, double* sy)
{
    int32_t gain = 9;
    map(x, y, sx, sy, &gain);
    EXPECT_EQ(gain, 0);
}

TEST_F(FoldTest, KaleidoscopeAndMirrorFoldIntoTheFirstSector)
{
    SelectionCentre[0] = SelectionCentre[1] = 50;
    SelectionRadii[0] = SelectionRadii[1] = 50;
    double sx, sy;
    // The centre maps onto itself.
    Map(KaleidoscopeMap, 50, 50, &sx, &sy);
    EXPECT_NEAR(sx, 50, 1e-9);
    EXPECT_NEAR(sy, 50, 1e-9);
    // Straight up is phi = 0 (inside the first sector): unchanged, radius kept.
    Map(KaleidoscopeMap, 50, 20, &sx, &sy);
    EXPECT_NEAR(sx, 50, 1e-6);
    EXPECT_NEAR(sy, 20, 1e-6);
    // Mirror with angle 0: the left half (phi > pi) mirrors the right half.
    Map(MirrorMap, 30, 50, &sx, &sy);
    EXPECT_NEAR(sx, 70, 1e-6);
    EXPECT_NEAR(sy, 50, 1e-6);
    Map(MirrorMap, 70, 40, &sx, &sy);
    EXPECT_NEAR(sx, 70, 1e-6);
    EXPECT_NEAR(sy, 40, 1e-6);
    // One sector (Mirror 0 from a script): every pixel maps onto itself.
    KaleidoscopeMirrors = 0;
    for (auto p : {std::make_pair(10, 80), std::make_pair(77, 3), std::make_pair(30, 50)}) {
        Map(KaleidoscopeMap, p.first, p.second, &sx, &sy);
        EXPECT_NEAR(sx, p.first, 1e-6);
        EXPECT_NEAR(sy, p.second, 1e-6);
    }
    // Six rotational sectors: a point 60 degrees on samples the first sector's point.
    KaleidoscopeMirrors = 6, KaleidoscopeRotational = 1;
    double a = 70 / 57.2957795;   // 10 degrees into the second sector
    Map(KaleidoscopeMap, (int32_t)lround(50 + 40 * sin(a)), (int32_t)lround(50 - 40 * cos(a)), &sx, &sy);
    double back = atan2(sx - 50, 50 - sy) * 57.2957795;
    EXPECT_NEAR(back, 10, 1.5);
}

TEST_F(FoldTest, PolarRecCirceAndWonkAtKnownPoints)
{
    static ImageRecord image;
    image.Width = 640, image.Height = 480;
    ASSERT_EQ(PolarSetup(&image, 0), 0);
    double sx, sy;
    Map(PolarRecMap, 320, 140, &sx, &sy);
    EXPECT_NEAR(sx, 0, 1e-9);
    EXPECT_NEAR(sy, 200, 1e-9);
    Map(PolarRecMap, 320, 340, &sx, &sy);
    EXPECT_NEAR(sx, 239.5, 1e-4);
    EXPECT_NEAR(sy, 200, 1e-9);
    Map(CirceMap, 320, 240, &sx, &sy);   // the centre
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    Map(CirceMap, 320, 140, &sx, &sy);
    EXPECT_NEAR(sx, 200, 1e-9);
    EXPECT_NEAR(sy, 0, 1e-9);
    // Wonk: the top row is the centre; the bottom row runs on the inscribed ellipse.
    for (int32_t x : {0, 100, 639}) {
        Map(WonkMap, x, 0, &sx, &sy);
        EXPECT_NEAR(sx, 320, 1e-9);
        EXPECT_NEAR(sy, 240, 1e-9);
    }
    Map(WonkMap, 0, 479, &sx, &sy);
    EXPECT_NEAR(sx, 0, 1e-6);
    EXPECT_NEAR(sy, 240, 1e-6);
    // One pixel wide or high: no division by zero.
    image.Width = image.Height = 1;
    ASSERT_EQ(PolarSetup(&image, 0), 0);
    Map(WonkMap, 0, 0, &sx, &sy);
    EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy));
}

TEST_F(FoldTest, MeltGradientsAndTypedClamps)
{
    struct Case {
        int32_t Start, End;
        double T, G;
    } cases[] = {{100, 100, 0.3, 1}, {50, 50, 0.9, 1}, {20, 80, 0.5, 0.3}, {80, 20, 0.25, 0.45},
                 {0, 100, 0, 0},     {0, 100, 1, 1},   {2147483647, -2147483647 - 1, 0, 42949672.95}};
    for (const Case& c : cases) {
        MeltStartGradient = c.Start, MeltEndGradient = c.End;
        EXPECT_NEAR(MeltGradient(c.T), c.G, 1e-6) << c.Start << " " << c.End;
    }
    EXPECT_EQ(MeltClampGradient(12000), 10000);
    EXPECT_EQ(MeltClampGradient(-5), 0);
    EXPECT_EQ(MeltClampGradient(77), 77);
}

TEST_F(FoldTest, MeltRunsBrightPixelsAndLeavesDarkOnes)
{
    // Left half white, right half black: with Start 0 and End 100 and direction Down the
    // top row stays and the white bottom rows come from Amount * g above.
    const int32_t w = 8, h = 40;
    int32_t view = MakeView(w, h, [](int32_t x, int32_t y) {
        uint32_t v = x < 4 ? (uint32_t)(255 - y) : 0u;
        return v | v << 8 | v << 16 | 0xFF000000u;
    });
    SelectAll(view);
    MeltAmount = 20, MeltStartGradient = 0, MeltEndGradient = 100, MeltDirection = 0;
    ImageRecord* image = ImageOf(view);
    uint16_t locks = image->LockCount;
    CurrentOpId = 3237;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(image->LockCount, locks);
    EXPECT_EQ(At(image, 0, 0) & 0xFF, 255u);
    EXPECT_EQ(At(image, 6, 30), 0xFF000000u);
    // Row 30: L = 225, k = 20 * 225 / 255 = 17, g = 0.75: sampled at y 17.25 (v 237.75).
    EXPECT_NEAR((int)(At(image, 1, 30) & 0xFF), 238, 1);
    // A direction outside 0..3 moves nothing.
    std::string before = Pixels(image);
    MeltDirection = 9;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(image), before);
}

TEST_F(FoldTest, MeltIsNotRunOnAWarpLayerAndTheLockComesBack)
{
    int32_t view = MakeView(6, 5, Gradient);
    ImageRecord* layer = ImageOf(view);
    layer->IsLayer = 1;
    layer->TransferMode = 16;
    SelectAll(view);
    std::string before = Pixels(layer);
    uint16_t locks = layer->LockCount;
    CurrentOpId = 3237;
    EXPECT_NE(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(layer->LockCount, locks);
    EXPECT_EQ(Pixels(layer), before);
}

}   // namespace

namespace {
TEST_F(FoldTest, KaleidoscopeAfterAnUndoneSwirlIsTheSameAsFresh)
{
    auto photo = [](int32_t x, int32_t y) {
        return 0xFF000000u | (uint32_t)(20 + x * 200 / 160) | (uint32_t)(40 + y * 180 / 120) << 8 |
               (uint32_t)((x / 10 + y / 10) % 2 ? 200 : 60) << 16;
    };
    int32_t view = MakeView(160, 120, photo);
    auto runOn = [&](int32_t op) {
        SelectAll(view);
        SelectionCentre[0] = SelectionRadii[0] = 80;
        SelectionCentre[1] = SelectionRadii[1] = 60;
        CurrentOpId = op;
        return RunOperationOnView(nullptr, view);
    };
    std::string original = Pixels(ImageOf(view));
    ASSERT_EQ(runOn(3116), 0);
    std::string fresh = Pixels(ImageOf(view));
    ASSERT_EQ(UndoImage(ImageOf(view)), 0);
    ASSERT_EQ(Pixels(ImageOf(view)), original);
    ASSERT_EQ(runOn(3133), 0);
    ASSERT_EQ(UndoImage(ImageOf(view)), 0);
    ASSERT_EQ(Pixels(ImageOf(view)), original);
    ASSERT_EQ(runOn(3116), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), fresh);
}
}   // namespace
