// An area that holds no pixel, run through every registered operation: those that change
// nothing while no pixel is selected say so with numbered message 65 and leave the picture, its
// undo levels and its change count as they were; those that may draw beyond the area or build
// a picture of their own still run.
#include <set>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "tests/ops/runfixture.h"

namespace {

// The operations on the drivers that hand their workers every pixel, or the whole picture,
// which change nothing while no pixel is selected: their workers skip unselected pixels, mix
// them in at level 0, or change them only by what selected pixels give them (a blur's trail,
// Shine's streaks, Aura's and Fire's glow, Outline's rings, 3-D Net's lines between selected
// nodes, Random Tile's tiles laid only on selected pixels).
const std::set<int32_t> KeepingToTheArea = {
    3114,   // Shine
    3121,   // Motion Blur
    3122,   // Spiral Blur
    3123,   // Explode
    3141,   // 3-D Net
    3142,   // Random Tile
    3143,   // Pixelize
    3144,   // Cellular
    3145,   // Lined
    3146,   // Linear Fill
    3147,   // Concentric
    3148,   // Radiating
    3149,   // Outline
    3151,   // Relief
    3152,   // Dither
    3153,   // Elevations
    3154,   // Sharpen
    3155,   // Blur
    3156,   // Remove
    3157,   // Shave
    3158,   // Apply Canvas
    3161,   // Derivative
    3162,   // Variance
    3163,   // Add Images
    3164,   // Subtract
    3166,   // Gouache
    3172,   // Merge
    3177,   // Key In
    3202,   // Multiply
    3212,   // Aura
    3213,   // Fire
    3218,   // Toonize
    3219,   // ForceDyn
    3226,   // NLog
    3228,   // SwapRGBA
    3229,   // Truncate
    3231,   // Transition
    3232,   // Scanline
    3234,   // HRemove
    3235,   // VRemove
    3245,   // Texture
    3246,   // Bang
    3247,   // ChannelMap
    3248,   // RIP
    3249,   // Minimum
    3252,   // Maximum
    3255,   // Jitter
    3256,   // Flicker
    3259,   // Watercolor
    3261,   // RIC
    3262,   // RIS
    3263,   // Enhance
    3574,   // Convolve
    3719,   // Add Texture
    3727,   // Page Curl
    3753,   // Film Grain
};

// The drivers that call the worker only where the mask is not 0.
bool SkipsUnselectedPixels(OpDriverFn driver)
{
    return driver == ApplyPerPixel || driver == ApplyColorFunction || driver == ApplyColorFunctionAt ||
           driver == ApplyPerPixelAt || driver == ApplyGeometry;
}

uint32_t Picture(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(x * 9 + y * 3) | (uint32_t)(200 - x * 5) << 8 | (uint32_t)(40 + y * 11) << 16;
}

class EmptyAreaTest : public RunTest {
protected:
    // A fresh 24 x 18 picture (and a source of its size) with a rectangle drawn and then
    // taken out again: the box is left, the mask holds no pixel. The picture's view.
    int32_t EmptyArea(void)
    {
        int32_t view = MakeView(24, 18, Picture);
        SourceImage = ImageOf(MakeView(24, 18, [](int32_t x, int32_t y) { return Picture(y, x); }));
        SelectionBox[0] = 4, SelectionBox[1] = 3, SelectionBox[2] = 15, SelectionBox[3] = 11;
        SelectionCentre[0] = 9, SelectionCentre[1] = 7;
        SelectionRadii[0] = 6, SelectionRadii[1] = 4;
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)0; });
        Recorded = HostRecord();
        return view;
    }
};

TEST_F(EmptyAreaTest, EveryOperationThatKeepsToItsAreaRefusesAnAreaWithoutAPixel)
{
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        const bool listed = KeepingToTheArea.count(d.OpId) != 0;
        if (!SkipsUnselectedPixels(d.Run.ApplyDriver)) EXPECT_EQ(d.KeepsToArea != 0, listed) << d.OpId;
        if (!listed && !SkipsUnselectedPixels(d.Run.ApplyDriver)) continue;
        int32_t view = EmptyArea();
        const std::string before = Pixels(ImageOf(view));
        const int32_t levels = UndoLevelCount();
        CurrentOpId = d.OpId;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 2) << d.OpId;
        EXPECT_EQ(MessagesShown(), std::vector<int>{65}) << d.OpId;
        EXPECT_TRUE(Recorded.Boxes.empty()) << d.OpId;
        EXPECT_EQ(UndoLevelCount(), levels) << d.OpId;
        EXPECT_EQ(ImageOf(view)->ChangeCount, 0) << d.OpId;
        EXPECT_TRUE(Pixels(ImageOf(view)) == before) << d.OpId;
        EXPECT_EQ(OperationRunning, 0) << d.OpId;
    }
}

// Extend (with the Entire tool it asks for), a fractal, Place outside its area and Make Alpha
// replacing the alpha channel change the picture whatever the area holds: they run.
TEST_F(EmptyAreaTest, OperationsThatDrawBeyondTheAreaStillRun)
{
    AreaToolMode = AREA_ENTIRE;
    for (int32_t opId : {3214, 3216, 3175, 3192}) {
        int32_t view = EmptyArea();
        const std::string before = Pixels(ImageOf(view));
        const int32_t levels = UndoLevelCount();
        CurrentOpId = opId;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0) << opId;
        EXPECT_TRUE(MessagesShown().empty()) << opId;
        EXPECT_EQ(UndoLevelCount(), levels + 1) << opId;
        EXPECT_GT(ImageOf(view)->ChangeCount, 0) << opId;
        EXPECT_FALSE(Pixels(ImageOf(view)) == before) << opId;
    }
}

}   // namespace
