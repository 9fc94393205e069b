// The colour key: every mode's test on small fixtures (hue wrapping round 0, the steepness of
// the border, inclusive limits), the key mode's mask and box, the Color Key option's
// restriction of a soft shape, and the discriminator with bounds entered backwards.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "areas/areasettings.h"
#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "core/memory.h"
#include "tests/areas/areatest.h"

namespace {

// Every test starts from a pure blue key in hue mode, with RGB ranges of 20 and HSL ranges of 40.
// A test writes its own settings over these, makes an image and asks Outside about single pixels
// or builds a whole mask.
class ColorKeyTest : public AreaTest {
protected:
    // Null until MakeImage runs, and then the image of the latest call, so Outside must not be
    // called before MakeImage.
    ImageRecord* Image = nullptr;
    void SetUp() override
    {
        AreaTest::SetUp();
        KeyColor[0] = 0, KeyColor[1] = 0, KeyColor[2] = 255;
        KeyMode = KEY_HUE;
        for (int c = 0; c < 3; c++) KeyRgbRange[c] = 20, KeyHslRange[c] = 40;
    }
    void TearDown() override
    {
        // Some tests put their own MemAlloc buffer into KeySpace. Freeing it here keeps a later
        // test from finding it.
        FreeKeySpace();
        AreaTest::TearDown();
    }
    // A w x h image of the given RGBA pixels, row by row.
    void MakeImage(int32_t w, int32_t h, const std::vector<std::array<uint8_t, 4>>& pixels)
    {
        // Each call adds a further view instead of reusing the last one, so tests that loop over
        // fixtures get a fresh image of the right size every time.
        Image = ViewImage(AddView(w, h));
        ImageLock(Image);
        // Pixel i lands in column i % w of row i / w. The vector must hold at least w * h entries,
        // since the indexing is unchecked.
        for (int32_t i = 0; i < w * h; i++) {
            uint8_t* p = ImagePixel(Image, i % w, i / w);
            for (int c = 0; c < 4; c++) p[c] = pixels[(size_t)i][(size_t)c];
        }
        ImageUnlock(Image);
    }
    // Gives 0 for a pixel the key takes and 1 for one it leaves out. BeginKeyTest runs on every
    // call, after the caller has written its settings, and the lock is held for as long as the
    // pixel pointer is in use.
    int Outside(int32_t x, int32_t y)
    {
        ImageLock(Image);
        BeginKeyTest();
        int r = PixelOutsideKey(ImagePixel(Image, x, y), x, y, Image->Width, Image->Height);
        ImageUnlock(Image);
        return r;
    }
};

std::array<uint8_t, 4> Hsl(int h, int s, int l)
{
    HueColor c = {};
    c.Hue = (int16_t)h, c.Saturation = (int16_t)s, c.Lightness = (int16_t)l;
    HslToRgb(&c);
    return {(uint8_t)c.Red, (uint8_t)c.Green, (uint8_t)c.Blue, 255};
}

// The hue that survives rounding to bytes. It can differ slightly from the hue given to Hsl, so
// the wrap test measures distances with this function.
int HueOf(const std::array<uint8_t, 4>& p)
{
    HueColor c = {};
    c.Red = p[0], c.Green = p[1], c.Blue = p[2];
    RgbToHsl(&c);
    return c.Hue;
}

}  // namespace

TEST_F(ColorKeyTest, EveryModeOnSmallFixtures)
{
    // 3 x 3: the centre (1, 1) is the pixel under test; a grey ring around it.
    struct Case {
        const char* Name;
        // A plain integer, so that a case can also pass a number that is no mode.
        int32_t Mode;
        std::array<uint8_t, 4> Centre;
        std::function<void()> Setup;
        int Outside;
    };
    // For the steepness cases the step is the centre minus 100: a centre of 130 gives 30, which
    // passes by default but not under a maximum of 29, and 105 gives 5, which is below the
    // minimum.
    const std::array<uint8_t, 4> ring = {100, 100, 100, 200};
    // Limits are inclusive. A key of 100 with a range of 20 takes 80 to 120, so 120 and 80 are
    // inside and 121 is outside. Blue 130 passes only because that case widens the blue range
    // alone to 30.
    const Case cases[] = {
        {"rgb inside at each range", KEY_RGB, {120, 80, 100, 255}, [] { KeyColor[0] = KeyColor[1] = KeyColor[2] = 100; }, 0},
        {"rgb one past the red range", KEY_RGB, {121, 100, 100, 255}, [] { KeyColor[0] = KeyColor[1] = KeyColor[2] = 100; }, 1},
        {"rgb per channel", KEY_RGB, {100, 100, 130, 255}, [] { KeyColor[0] = KeyColor[1] = KeyColor[2] = 100; KeyRgbRange[2] = 30; }, 0},
        {"height at its upper limit", KEY_HEIGHT, {128, 128, 129, 255}, [] {}, 0},
        {"height above it", KEY_HEIGHT, {129, 129, 129, 255}, [] {}, 1},
        {"height at a raised lower limit", KEY_HEIGHT, {10, 10, 10, 255}, [] { KeyHeightMin = 10; }, 0},
        {"alpha inside", KEY_ALPHA, {9, 9, 9, 128}, [] {}, 0},
        {"alpha above", KEY_ALPHA, {9, 9, 9, 129}, [] {}, 1},
        {"alpha below a raised minimum", KEY_ALPHA, {9, 9, 9, 4}, [] { KeyAlphaMin = 5; }, 1},
        {"steepness of the ring's step", KEY_STEEPNESS, {130, 130, 130, 255}, [] {}, 0},
        {"steepness below the minimum", KEY_STEEPNESS, {105, 105, 105, 255}, [] {}, 1},
        {"steepness under a lowered maximum", KEY_STEEPNESS, {130, 130, 130, 255}, [] { KeySteepMax = 29; }, 1},
        {"space missing keys everything", KEY_SPACE, {1, 2, 3, 255}, [] {}, 0},
        {"unknown mode", 6, {0, 0, 255, 255}, [] {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the limits the previous case changed. The RGB ranges are then set to 20, the
        // width the cases' numbers are based on.
        ColorKeyReset();
        for (int i = 0; i < 3; i++) KeyRgbRange[i] = 20;
        KeyMode = c.Mode;
        // Must come after the reset and the range loop, or the case's own values, such as the blue
        // range of 30, would be overwritten.
        c.Setup();
        std::vector<std::array<uint8_t, 4>> px(9, ring);
        // Index 4 is row 1, column 1 of the 3 x 3 image, the one pixel that has neighbours on all
        // sides.
        px[4] = c.Centre;
        MakeImage(3, 3, px);
        EXPECT_EQ(Outside(1, 1), c.Outside);
    }
}

TEST_F(ColorKeyTest, HueWrapsRoundZero)
{
    std::array<uint8_t, 4> key = Hsl(350, 100, 50), pixel = Hsl(10, 100, 50);
    KeyColor[0] = key[0], KeyColor[1] = key[1], KeyColor[2] = key[2];
    MakeImage(1, 1, {pixel});
    // The hues are about 340 apart the direct way, so the way through 0 is 360 - 340 = 20. The
    // bounds of 18 and 22 below leave room for byte rounding.
    int d = 360 - abs(HueOf(pixel) - HueOf(key));
    ASSERT_GE(d, 18);
    ASSERT_LE(d, 22);
    KeyMode = KEY_HUE;
    // A range equal to the distance still takes the pixel; one degree less does not.
    KeyHslRange[0] = d;
    EXPECT_EQ(Outside(0, 0), 0);
    KeyHslRange[0] = d - 1;
    EXPECT_EQ(Outside(0, 0), 1);
    // Saturation and lightness are held to their own ranges.
    KeyHslRange[0] = 180;
    // With a hue range of 180 no hue can fail, as two hues are never further apart on the circle.
    // Only the lightness, 60 against 50 with no tolerance, can reject the next pixel.
    KeyHslRange[2] = 0;
    MakeImage(1, 1, {Hsl(10, 100, 60)});
    EXPECT_EQ(Outside(0, 0), 1);
}

TEST_F(ColorKeyTest, BorderPixelsAreSteepest)
{
    MakeImage(3, 3, std::vector<std::array<uint8_t, 4>>(9, {50, 50, 50, 255}));
    KeyMode = KEY_STEEPNESS;
    ImageLock(Image);
    for (int32_t i = 0; i < 9; i++)
        EXPECT_EQ(PixelSteepness(ImagePixel(Image, i % 3, i / 3), i % 3, i / 3, 3, 3), i == 4 ? 0 : 255) << i;
    // Released before the calls to Outside, which takes the lock itself.
    ImageUnlock(Image);
    EXPECT_EQ(Outside(0, 1), 0);
    EXPECT_EQ(Outside(1, 1), 1);   // a flat centre is below the minimum of 10
}

// The steepness mode works a row at a time: its mask, the box of the keyed pixels and the
// option's restriction of a soft shape equal those of the per-pixel test over awkward sizes,
// limits in and out of the byte range, flat and noisy greys.
TEST_F(ColorKeyTest, SteepnessRowsEqualThePixelTest)
{
    // Only sizes of at least 3 both ways have interior pixels; the others are all border. Widths
    // 33 and 65 lie one past a multiple of 32.
    struct Size {
        int32_t W, H;
    } sizes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 3}, {3, 1}, {1, 3}, {4, 3}, {7, 5}, {65, 2}, {2, 65}, {33, 17}};
    // The pair -5..300 spans every byte value, 0..254 shuts out the border's 255, and 200..50 is
    // backwards. The per-pixel test decides what each pair means, and the rows must agree.
    struct Limits {
        int32_t Min, Max;
    } limits[] = {{10, 255}, {0, 0}, {255, 255}, {30, 100}, {-5, 300}, {200, 50}, {0, 254}, {1, 1}};
    // The fixed seed makes a failure repeatable. The generator wraps modulo 2^32 and hands out its
    // upper 16 bits, as the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (const Size& sz : sizes)
        for (const Limits& lim : limits)
            for (int option = 0; option < 2; option++) {
                SCOPED_TRACE(testing::Message() << sz.W << " x " << sz.H << " limits " << lim.Min << ".." << lim.Max
                                                << (option ? " option" : " key mask"));
                std::vector<std::array<uint8_t, 4>> pixels;
                for (int32_t i = 0; i < sz.W * sz.H; i++) {
                    // Flat patches, gentle slopes and sharp steps.
                    const uint32_t kind = next() % 3, v = next();
                    // The ramp climbs 7 a pixel and wraps: i = 37 gives 259 & 255 = 3. Green then
                    // differs from red by up to 7 and blue is the complement, so the channels are
                    // not equal; red 120 comes with green 120 to 127 and blue 135.
                    const uint8_t g = (uint8_t)(kind == 0 ? 120 : kind == 1 ? (i * 7) & 255 : v & 255);
                    pixels.push_back({g, (uint8_t)(g ^ (v >> 8 & 7)), (uint8_t)(255 - g), 255});
                }
                MakeImage(sz.W, sz.H, pixels);
                KeyMode = KEY_STEEPNESS;
                KeySteepMin = lim.Min, KeySteepMax = lim.Max;
                Plane soft = MakePlane(sz.W, sz.H);
                for (uint8_t& b : soft.Bytes) b = (uint8_t)(next() % 3 == 0 ? 0 : next() & 255);
                // The per-pixel test, as the key pass made its mask and box before.
                Plane want = MakePlane(sz.W, sz.H);
                // The box starts inside out, so the first keyed pixel sets all four sides.
                int32_t left = sz.W, top = sz.H, right = 0, bottom = 0;
                for (int32_t y = 0; y < sz.H; y++)
                    for (int32_t x = 0; x < sz.W; x++) {
                        // With the option, a pixel the shape leaves at 0 stays out even if its
                        // colour is keyed. Any other level counts as full, since the result is 255
                        // either way.
                        if ((option && !soft.At(x, y)) || Outside(x, y)) continue;
                        want.Ref(x, y) = 255;
                        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
                    }
                // If nothing was keyed, left is still the width and right still 0, and the box
                // collapses to zeros, as the code under test reports it.
                if (right < left) left = right = 0;
                if (bottom < top) top = bottom = 0;
                if (option) {
                    SetMask(soft);
                    ASSERT_EQ(ApplyColorKeyToMask(Image), 0);
                } else {
                    // No mask is set first, so whatever the previous round left must be replaced
                    // completely.
                    ASSERT_EQ(BuildColorKeyMask(Image), 0);
                }
                EXPECT_EQ(MaskPlane().Bytes, want.Bytes);
                EXPECT_EQ(SelectionBox[BOX_LEFT], left);
                EXPECT_EQ(SelectionBox[BOX_TOP], top);
                EXPECT_EQ(SelectionBox[BOX_RIGHT], right);
                EXPECT_EQ(SelectionBox[BOX_BOTTOM], bottom);
            }
}

TEST_F(ColorKeyTest, KeySpaceOfEitherQuality)
{
    MakeImage(2, 1, {{8, 16, 24, 255}, {9, 16, 24, 255}});
    KeyMode = KEY_SPACE;
    KeySpace = (uint8_t*)MemAlloc(KEYSPACE_MEDIUM_BYTES, "samspace");
    KeySpaceSize = KEYSPACE_MEDIUM_BYTES;
    memset(KeySpace, 0, KEYSPACE_MEDIUM_BYTES);
    // In the medium space one byte stands for a cell of several colours, so red 8 and red 9 share
    // this entry.
    KeySpace[KeyCellIndex(8, 16, 24)] = 2;   // a grown cell counts
    EXPECT_EQ(Outside(0, 0), 0);
    EXPECT_EQ(Outside(1, 0), 0);   // same cell
    // Frees the first buffer before the pointer is overwritten. Size and quality must then be set
    // to match the larger one.
    FreeKeySpace();
    KeySpace = (uint8_t*)MemAlloc(KEYSPACE_HIGH_BYTES, "samspace");
    KeySpaceSize = KEYSPACE_HIGH_BYTES, KeySpaceQuality = 1;
    memset(KeySpace, 0, KEYSPACE_HIGH_BYTES);
    // The high space holds one bit for each colour, so setting the bit of red 8 leaves red 9
    // outside.
    KeySpace[KeyCubeByte(8, 16, 24)] |= KeyCubeBit(24);
    EXPECT_EQ(Outside(0, 0), 0);
    EXPECT_EQ(Outside(1, 0), 1);
}

TEST_F(ColorKeyTest, KeyMaskAndItsBox)
{
    const std::array<uint8_t, 4> k = {0, 0, 250, 255}, o = {200, 0, 0, 255};
    // The keyed pixels are (1, 1), (2, 1) and (2, 2): their blue of 250 is 5 from the key's 255.
    // The box is 1..2 both ways and its centre (1 + 2) / 2 truncates to 1.
    MakeImage(4, 3, {o, o, o, o, o, k, k, o, o, o, k, o});
    KeyMode = KEY_RGB;
    ASSERT_EQ(BuildColorKeyMask(Image), 0);
    Plane m = MaskPlane();
    const uint8_t want[12] = {0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0};
    EXPECT_EQ(std::vector<uint8_t>(want, want + 12), m.Bytes);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 1);
    EXPECT_EQ(SelectionBox[BOX_TOP], 1);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 2);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 2);
    EXPECT_EQ(SelectionCentre[0], 1);
    EXPECT_EQ(SelectionCentre[1], 1);
    // Nothing keyed: an empty box.
    KeyColor[1] = 255;
    // The key's green is now 255 while the pixels have 0, far beyond the range of 20.
    ASSERT_EQ(BuildColorKeyMask(Image), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 0);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 0);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 0);
}

TEST_F(ColorKeyTest, TheOptionHardensTheKeyedPartOfAShape)
{
    const std::array<uint8_t, 4> k = {0, 0, 250, 255}, o = {200, 0, 0, 255};
    MakeImage(4, 1, {k, k, o, k});
    Plane soft = MakePlane(4, 1);
    // One byte for each outcome: keyed but outside the shape stays 0, keyed at 90 hardens to 255,
    // unkeyed at 90 drops to 0, and keyed at 255 stays.
    soft.Bytes = {0, 90, 90, 255};
    SetMask(soft);
    KeyMode = KEY_RGB;
    ASSERT_EQ(ApplyColorKeyToMask(Image), 0);
    const std::vector<uint8_t> want = {0, 255, 0, 255};
    EXPECT_EQ(MaskPlane().Bytes, want);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 1);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 3);
    // The key space mode grows the space first when its radius changed.
    KeyMode = KEY_SPACE;
    KeySpace = (uint8_t*)MemAlloc(KEYSPACE_MEDIUM_BYTES, "samspace");
    KeySpaceSize = KEYSPACE_MEDIUM_BYTES;
    memset(KeySpace, 0, KEYSPACE_MEDIUM_BYTES);
    KeySpace[KeyCellIndex(0, 0, 250)] = 1;
    // The seed cell holds 1. Growing by one step must mark the neighbouring cell at green 4 with 2
    // and record the radius as applied.
    KeySpaceGrow = 1;
    ASSERT_EQ(ApplyColorKeyToMask(Image), 0);
    EXPECT_EQ(KeySpaceGrowApplied, 1);
    EXPECT_EQ(KeySpace[KeyCellIndex(0, 4, 250)], 2);
}

TEST_F(ColorKeyTest, DiscriminatorRemovesItsRangesInsideTheBox)
{
    // Green 20 and blue 60 sit exactly on their limits and still match. The other colour misses by
    // blue alone, 99 against 98, so all three channels have to match for a removal.
    const std::array<uint8_t, 4> in = {150, 20, 60, 255}, out = {150, 20, 99, 255};
    MakeImage(4, 1, {in, in, out, in});
    SetMask(MakePlane(4, 1, 200));
    DiscriminatorFrom[0] = 200, DiscriminatorTo[0] = 100;   // backwards: 100..200
    DiscriminatorFrom[1] = 0, DiscriminatorTo[1] = 20;
    DiscriminatorFrom[2] = 60, DiscriminatorTo[2] = 98;
    // Pixel 0 matches but lies left of the box and keeps its 200. The right and top sides reach
    // beyond the 4 x 1 image and must be clipped to it.
    SelectionBox[BOX_LEFT] = 1, SelectionBox[BOX_RIGHT] = 30;
    SelectionBox[BOX_TOP] = -5, SelectionBox[BOX_BOTTOM] = 0;
    ASSERT_EQ(ApplyColorDiscriminator(Image), 0);
    const std::vector<uint8_t> want = {200, 0, 200, 0};
    EXPECT_EQ(MaskPlane().Bytes, want);
    // A mask locked by the caller stays locked.
    int locked = 0;
    MaskBytes(&locked);
    ASSERT_EQ(ApplyColorDiscriminator(Image), 0);
    // A mask pointer that is still set shows that the discriminator did not release the caller's
    // lock. The caller then gives it back with the flag from MaskBytes.
    EXPECT_NE(SelectionMask, nullptr);
    MaskRelease(locked);
}
