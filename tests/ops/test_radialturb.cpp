// Radial Wave, Turbulence, Surface Warp and the source samplers: the ring's constants and
// amplitude, repeatable whorls, the tables freed when one cannot be had, the stretched and
// bilinear samplers at their edges, and refusals.
#include <cmath>

#include "areas/selection.h"
#include "core/memory.h"
#include "display/mappixel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/samplers.h"
#include "tests/ops/runfixture.h"

namespace {

// Red steps by 5 per column and green by 3 per row, both wrapping at 256, so a pixel that is moved
// shows as a changed colour. Blue swings between 28 and 228, which keeps the cast from double
// within one byte.
uint32_t Smooth(int32_t x, int32_t y)
{
    uint32_t r = (uint32_t)(x * 5 % 256), g = (uint32_t)(y * 3 % 256), b = (uint32_t)(128 + 100 * sin(x * 0.2 + y * 0.1));
    return r | g << 8 | b << 16 | 0xFF000000u;
}

class WaveTest : public RunTest {
protected:
    // The parameters are globals that the tests overwrite. Setting them again here keeps a zero or
    // a seed left by one test or loop pass from reaching the next.
    void SetUp() override
    {
        RunTest::SetUp();
        RadialWaveDistortion = 25, RadialWaveLength = 5, RadialWaveHalfWaves = 10;
        RadialWaveRadius = 0, RadialWavePhase = 0, RadialWaveShading = 20;
        TurbulenceWhorls = 20, TurbulenceSwirliness = 50, TurbulenceMovement = 100, TurbulenceSeed = 5;
        SurfaceWarpDirection = 45, SurfaceWarpAmount = 20, SurfaceWarpMidLevel = 127, SurfaceWarpShading = 5;
    }
    int32_t Run(int32_t opId, int32_t view)
    {
        CurrentOpId = opId;
        return RunOperationOnView(nullptr, view);
    }
};

// Each case zeroes one parameter through its pointer; the run must then answer 2, leave the pixels
// alone and show exactly one text.
TEST_F(WaveTest, RefusalsWithMessage65)
{
    struct Case {
        int32_t OpId;
        int32_t* Param;
    } cases[] = {{3135, &RadialWaveHalfWaves}, {3135, &RadialWaveLength}, {3129, &TurbulenceMovement}, {3128, &SurfaceWarpAmount}};
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(10, 8, Smooth);
        SelectAll(view);
        *c.Param = 0;
        std::string before = Pixels(ImageOf(view));
        EXPECT_EQ(Run(c.OpId, view), 2) << c.OpId;
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        ASSERT_EQ(Recorded.Texts.size(), 1u);
        EXPECT_EQ(Recorded.Texts[0], "The settings for this operation will produce no change.");
        TearDown();
    }
    // GoogleTest calls TearDown itself after the body, so the fixture is set up once more after
    // the loop's last TearDown.
    SetUp();
}

TEST_F(WaveTest, RadialWaveAmplitudeOnAWarpLayer)
{
    // A whole 640 x 480 selection: r0 = 400, amp = 0.2 * 400 * 25 / 100 = 20 pixels.
    const int32_t w = 640, h = 480;
    int32_t view = MakeView(w, h, [](int32_t, int32_t) { return 0u; });
    ImageRecord* layer = ImageOf(view);
    layer->IsLayer = 1;
    layer->TransferMode = 16;
    ImageLock(layer);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) EncodeMapPixel(ImagePixel(layer, x, y), 0, 0);
    ImageUnlock(layer);
    SelectAll(view);
    ASSERT_EQ(Run(3135, view), 0);
    ImageLock(layer);
    // Straight right of the centre at r = 0.05: a crest (S = 1), u = 0.05, so x moves by 1.0.
    const uint8_t* p = ImagePixel(layer, 320 + 16, 240);
    // Ten half waves over the radius make each 0.1 long, so the first crest is at 0.05, and 16
    // pixels out of a half width of 320 is that 0.05. Row 240 runs through the centre, hence no y
    // movement.
    EXPECT_NEAR(DecodeMapX(p), 20 * 0.05, 0.0625);
    EXPECT_EQ(DecodeMapY(p), 0.0f);
    // Outside the ellipse (a corner) nothing is added.
    EXPECT_EQ(DecodeMapX(ImagePixel(layer, 0, 0)), 0.0f);
    ImageUnlock(layer);
}

TEST_F(WaveTest, RadialWaveWithoutDistortionChangesNoColour)
{
    int32_t view = MakeView(40, 30, Smooth);
    SelectAll(view);
    // Zero distortion is not refused like zero half waves: the run returns 0 and, despite a
    // shading of 20, alters no colour. The second run shows that the same settings with distortion
    // do change the image.
    RadialWaveDistortion = 0;
    std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(3135, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    RadialWaveDistortion = 25;
    ASSERT_EQ(Run(3135, view), 0);
    EXPECT_NE(Pixels(ImageOf(view)), before);
}

TEST_F(WaveTest, TurbulenceRepeatsForASeedAndMovesWithAnother)
{
    std::string results[3];
    const int32_t seeds[3] = {5, 5, 6};
    for (int i = 0; i < 3; i++) {
        SetUp();
        int32_t view = MakeView(60, 40, Smooth);
        SelectAll(view);
        // Has to follow SetUp, which puts the seed back to 5.
        TurbulenceSeed = seeds[i];
        ASSERT_EQ(Run(3129, view), 0);
        results[i] = Pixels(ImageOf(view));
        TearDown();
    }
    SetUp();
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(results[0], results[2]);
    // No whorls: nothing moves.
    int32_t view = MakeView(20, 10, Smooth);
    SelectAll(view);
    TurbulenceWhorls = 0;
    std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(3129, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(WaveTest, TurbulenceFreesItsTablesWhenOneCannotBeHad)
{
    // Static storage starts zeroed, so the fields not set here are null or 0 when the setup reads
    // the record.
    static ImageRecord image;
    image.Width = 30, image.Height = 20;
    // Failing at four successive points checks that the tables obtained before the failure are
    // given back: the byte count must return to its starting value each time.
    for (int32_t fail = 0; fail < 4; fail++) {
        int32_t before = MemBytesInUse();
        MemFailAfter = fail;
        EXPECT_EQ(TurbulenceSetup(&image, 0), -1) << fail;
        MemFailAfter = -1;
        EXPECT_EQ(MemBytesInUse(), before) << fail;
    }
    EXPECT_EQ(TurbulenceSetup(&image, 0), 0);
    TurbulenceFinish(&image, 0);
}

TEST_F(WaveTest, SurfaceWarpWithASourceAtMidLevelMovesNothing)
{
    int32_t view = MakeView(30, 20, Smooth);
    SelectAll(view);
    ImageRecord* grey = ImageCreate(7, 5, "grey");
    ImageLock(grey);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 7; x++) {
            uint8_t* p = ImagePixel(grey, x, y);
            p[0] = p[1] = p[2] = 0, p[3] = 255;
        }
    ImageUnlock(grey);
    SourceImage = grey;
    // The source is grey 0 throughout, so a middle level of 0 makes its deviation zero. At the
    // fixture's 127 the same source would count as far below the middle.
    SurfaceWarpMidLevel = 0;
    std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(3128, view), 0);
    // Even at the box's far sides, where the missing neighbour weighs in by a zero fraction.
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    ImageDestroy(grey);
}

TEST_F(WaveTest, SamplersAtTheirEdges)
{
    int32_t view = MakeView(4, 3, [](int32_t x, int32_t) { return 0x64646464u + (uint32_t)x; });
    ImageRecord* image = ImageOf(view);
    ImageLock(image);
    SourceImage = image;
    // No operation runs here, so the globals the samplers read are filled by hand. The 7 x 5 box
    // is larger than the 4 x 3 source, which forces stretching.
    SourceWidth = 4, SourceHeight = 3, SourcePixels = image->Pixels, SourceRows = image->RowOffsets;
    SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 6, SelectionBox[3] = 4;
    // The box's right side samples the last column.
    EXPECT_EQ(SampleSourceStretched(6, 0) & 0xFF, 0x67u);
    EXPECT_EQ(SampleSourceStretched(0, 0), 0x64646464u);
    ASSERT_EQ(CaptureUndo(0, 0, 3, 2, image), 0);
    // Half a pixel beyond the last column: half its value.
    uint32_t half = SampleSourceBilinear(3.5, 1);
    // At x = 3.5 half the weight falls on column 4, which does not exist and adds nothing: 103 / 2
    // gives 51, and alpha 100 / 2 gives 50.
    EXPECT_EQ(half & 0xFF, 0x67u / 2);
    EXPECT_EQ(half >> 24, 0x64u / 2);
    EXPECT_EQ(SampleSourceBilinear(1, 1) & 0xFF, 0x65u);
    ImageUnlock(image);
}

}   // namespace
