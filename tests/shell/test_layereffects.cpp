// Layer effects in the whole program: the diffusion's refusal and blur, which leave the Blur
// operation's own setting alone.
#include "layers/effects.h"

#include "core/gausskernel.h"
#include "ops/colour/blur.h"
#include "tests/layers/layerfixture.h"

class EffectsTest : public LayerTest {};

TEST_F(EffectsTest, DiffusionRefusesAnAmountOfZeroBlursOtherwiseAndKeepsTheBlurRadius)
{
    InstallHostRecorder();
    ImageRecord* image = MakeImage(6, 6, Rgba(0, 0, 0, 255));
    SetPixel(image, 3, 3, Rgba(255, 255, 255, 255));
    BlurRadius = 33;
    EXPECT_EQ(DiffuseImage(image, 0), 2);
    ASSERT_EQ(Recorded.Titles.size(), 1u);
    EXPECT_EQ(Recorded.Titles[0], "Message 065");
    EXPECT_EQ(BlurRadius, 33);
    EXPECT_EQ(DiffuseImage(image, 50), 0);
    EXPECT_EQ(BlurRadius, 33);
    EXPECT_EQ(GaussKernel, nullptr);   // the borrowed kernel is freed
    EXPECT_LT(PixelAt(image, 3, 3) & 0xFF, 255u);   // the bright pixel spreads
    EXPECT_GT(PixelAt(image, 4, 3) & 0xFF, 0u);
    EXPECT_EQ(PixelAt(image, 4, 3) & 0xFF, PixelAt(image, 3, 4) & 0xFF);   // evenly in x and y
    EXPECT_EQ(image->LockCount, 0);
}
