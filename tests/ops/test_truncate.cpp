// Truncate: the bit levels against Pillow's posterize, level N's steps, the channel flags and
// the mask blend, and N held where a step exists.
#include "tests/ops/filtertest.h"

class TruncateTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        TruncateLevel = 1;
        TruncateRed = TruncateGreen = TruncateBlue = 1;
        TruncateAlpha = 0;
        TruncateN = 3;
    }
};

static const char* Posterize = R"PY(
import sys
from PIL import Image, ImageOps
src, w, h, bits, out = sys.argv[1:]
w, h, bits = int(w), int(h), int(bits)
img = Image.frombytes('RGBA', (w, h), open(src, 'rb').read())
r, g, b, a = img.split()
rgb = ImageOps.posterize(Image.merge('RGB', (r, g, b)), bits)
open(out, 'wb').write(Image.merge('RGBA', rgb.split() + (a,)).tobytes())
print("ok")
)PY";

TEST_F(TruncateTest, BitLevelsEqualPillowPosterize)
{
    if (!HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    for (int32_t level = 1; level <= 7; level++) {
        int32_t view = NoiseView(16, 16, (uint32_t)level);
        std::string before = Pixels(ImageOf(view));
        TruncateLevel = level;
        ASSERT_EQ(Run(3229, view), 0);
        std::string out = Temp(".raw");
        ASSERT_EQ(Python(Posterize, WriteBytes(before) + " 16 16 " + std::to_string(8 - level) + " " + out), "ok\n");
        EXPECT_EQ(Pixels(ImageOf(view)), FileText(out)) << level;
    }
}

TEST_F(TruncateTest, LevelNStepsFlagsAndMask)
{
    struct Case {
        int32_t Level, N, Red, Green, Blue, Alpha, HasAlpha, Mask;
        uint32_t In, Out;
    } cases[] = {
        {7, 3, 1, 1, 1, 0, 0, 255, 0xFF0000C8u, 0xFF000080u},   // red 200 at level 7: 128
        {1, 3, 1, 1, 1, 0, 0, 255, 0xFF0000C9u, 0xFF0000C8u},   // red 201 at level 1: 200
        {8, 2, 1, 1, 1, 0, 0, 255, 0xFFFF80FFu, 0xFFFE7FFEu},   // step 127: 0, 127, 254
        {8, 3, 1, 1, 1, 0, 0, 255, 0xFFFFAA54u, 0xFFFFAA00u},   // step 85
        {8, 255, 1, 1, 1, 0, 0, 255, 0xFF7B3C11u, 0xFF7B3C11u}, // step 1: unchanged
        {7, 3, 0, 1, 0, 0, 0, 255, 0xFFC8C8C8u, 0xFFC880C8u},   // green alone
        {7, 3, 1, 1, 1, 1, 0, 255, 0xC8C8C8C8u, 0xC8808080u},   // alpha flag, no alpha channel
        {7, 3, 1, 1, 1, 1, 1, 255, 0xC8C8C8C8u, 0x80808080u},   // alpha flag and channel
        {7, 3, 1, 1, 1, 0, 0, 128, 0xFF0000C8u, 0xFF0000A3u},   // (200 x 127 + 128 x 128) / 255
        {7, 3, 1, 1, 1, 0, 0, 0, 0xFF0000C8u, 0xFF0000C8u},
        // N outside 2..255 reaching the variable unchecked: held, never a zero step.
        {8, 0, 1, 1, 1, 0, 0, 255, 0xFFFF80FFu, 0xFFFE7FFEu},
        {8, 1000, 1, 1, 1, 0, 0, 255, 0xFF7B3C11u, 0xFF7B3C11u},
        {8, -5, 1, 1, 1, 0, 0, 255, 0xFFFF80FFu, 0xFFFE7FFEu},
    };
    for (const Case& c : cases) {
        int32_t view = MakeView(2, 1, [&c](int32_t, int32_t) { return c.In; }, c.HasAlpha);
        TruncateLevel = c.Level, TruncateN = c.N;
        TruncateRed = c.Red, TruncateGreen = c.Green, TruncateBlue = c.Blue, TruncateAlpha = c.Alpha;
        SetMask(view, [&c](int32_t, int32_t) { return (uint8_t)c.Mask; });
        ASSERT_EQ(Run(3229, view), c.Mask ? 0 : 2);   // with nothing selected, refused
        EXPECT_EQ(At(ImageOf(view), 1, 0), c.Out) << c.Level << " " << c.N << " " << std::hex << c.In;
        EXPECT_GE(TruncateN, 2);
        EXPECT_LE(TruncateN, 255);
    }
    EXPECT_EQ(TruncateHoldN(0), 2);
    EXPECT_EQ(TruncateHoldN(256), 255);
    EXPECT_EQ(TruncateHoldN(17), 17);
}
