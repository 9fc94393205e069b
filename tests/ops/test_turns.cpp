// Flip, Turn 90 and Rotate: exact against netpbm's pamflip, sizes and undo of the quarter
// turn of a whole image (tall and wide, so the new spare rows are checked under ASan), the
// turn about the centre, and Rotate against ImageMagick's SRT distortion.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "areas/selection.h"
#include "display/displaysettings.h"
#include "ops/geometry/geometryops.h"
#include "tests/ops/runfixture.h"

namespace {

uint32_t Pattern(int32_t x, int32_t y)
{
    return (uint32_t)(x * 13 % 256) | (uint32_t)(y * 7 % 256) << 8 | (uint32_t)((x * y) % 256) << 16 | 0xFF000000u;
}

class TurnTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        FlipVertical = 1, FlipHorizontal = 0;
        Turn90Mode = 1;
        RotateAngle = 45, RotateInPlace = 1;
        AreaToolMode = AREA_ENTIRE;
        // A case that starts again keeps the folder it has.
        if (Dir.empty()) Dir = TempPath("");
        Shell("mkdir -p " + Dir);
    }
    void TearDown() override
    {
        Shell("rm -rf " + Dir);
        RunTest::TearDown();
    }
    std::string Dir;

    // The image through an outside tool: "<tool> in.ppm" is run and its PPM read back as RGB.
    std::string Through(ImageRecord* image, const std::string& tool, int32_t* w, int32_t* h)
    {
        WritePpm(image, Dir + "/in.ppm");
        if (std::system((tool + " " + Dir + "/in.ppm > " + Dir + "/out.ppm 2>/dev/null").c_str())) return "";
        std::ifstream in(Dir + "/out.ppm", std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> *w >> *h >> maxval;
        in.get();
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(TurnTest, FlipAndTurn90MatchPamflip)
{
    if (Shell("pamflip -version")) GTEST_SKIP() << "netpbm missing";
    struct Case {
        int32_t OpId, Vertical, Horizontal, Steps;
        const char* Flag;
        int Swaps;
    } cases[] = {
        {3138, 1, 0, 0, "-tb", 0}, {3138, 0, 1, 0, "-lr", 0}, {3138, 1, 1, 0, "-r180", 0},
        {3139, 0, 0, 1, "-cw", 1}, {3139, 0, 0, 2, "-r180", 0}, {3139, 0, 0, 3, "-ccw", 1},
    };
    for (const Case& c : cases)
        for (auto size : {std::make_pair(13, 6), std::make_pair(5, 11)}) {
            SetUp();
            int32_t view = MakeView(size.first, size.second, Pattern);
            SelectAll(view);
            FlipVertical = c.Vertical, FlipHorizontal = c.Horizontal, Turn90Mode = c.Steps;
            ImageRecord* image = ImageOf(view);
            int32_t w = 0, h = 0;
            std::string theirs = Through(image, std::string("pamflip ") + c.Flag, &w, &h);
            std::string before = Pixels(image);
            CurrentOpId = c.OpId;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << c.Flag;
            EXPECT_EQ(image->Width, w) << c.Flag;
            EXPECT_EQ(image->Height, h) << c.Flag;
            EXPECT_EQ(Rgb(image), theirs) << c.OpId << " " << c.Flag << " " << size.first;
            // Undo brings the old size and pixels back.
            ASSERT_EQ(UndoImage(image), 0);
            EXPECT_EQ(image->Width, size.first);
            EXPECT_EQ(Pixels(image), before);
            TearDown();
        }
    SetUp();
}

// A box that leaves the image flips about its own axes: each pixel of the region takes the
// pixel mirrored in the box, 0 where that lies outside the image, and only its alpha when the
// run works on alpha; the pixels outside the region stay.
TEST_F(TurnTest, FlipMirrorsInTheBoxWhereverItLies)
{
    auto pattern = [](int32_t x, int32_t y) { return Pattern(x, y) ^ (uint32_t)((x * 29 + y * 11) % 256) << 24; };
    const int32_t boxes[][4] = {{-3, 2, 7, 12}, {4, -2, 14, 6}, {2, 1, 9, 8}, {-5, -4, 15, 13}, {6, 3, 6, 3}};
    const int32_t W = 12, H = 10;
    for (const int32_t* box : boxes)
        for (int32_t flips = 0; flips < 4; flips++)
            for (int32_t alpha = 0; alpha < 2; alpha++) {
                SetUp();
                int32_t view = MakeView(W, H, pattern, 1);
                SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });   // an area drawn
                AreaToolMode = AREA_ENTIRE + 1;
                memcpy(SelectionBox, box, sizeof SelectionBox);
                FlipVertical = flips & 1, FlipHorizontal = flips >> 1;
                ModAlpha = alpha;
                CurrentOpId = 3138;
                ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
                ModAlpha = 0;
                ImageRecord* image = ImageOf(view);
                const OpRegionRect region = OpRegion;
                ASSERT_EQ(region.Left, box[0] < 0 ? 0 : box[0]);
                ASSERT_EQ(region.Bottom, box[3] >= H ? H - 1 : box[3]);
                for (int32_t y = 0; y < H; y++)
                    for (int32_t x = 0; x < W; x++) {
                        uint32_t want = pattern(x, y);
                        if (x >= region.Left && x <= region.Right && y >= region.Top && y <= region.Bottom) {
                            int32_t sx = FlipHorizontal ? box[2] - (x - box[0]) : x;
                            int32_t sy = FlipVertical ? box[3] - (y - box[1]) : y;
                            uint32_t moved = sx >= 0 && sy >= 0 && sx < W && sy < H ? pattern(sx, sy) : 0u;
                            want = alpha ? (want & 0x00FFFFFFu) | (moved & 0xFF000000u) : moved;
                        }
                        ASSERT_EQ(At(image, x, y), want) << box[0] << "," << box[1] << " flips " << flips << " alpha "
                                                         << alpha << " at " << x << "," << y;
                    }
                TearDown();
            }
    SetUp();
}

TEST_F(TurnTest, AQuarterTurnSwapsResolutionsAndSpareRowsFit)
{
    int32_t view = MakeView(3, 50, Pattern);
    ImageRecord* image = ImageOf(view);
    image->XResNum = 300, image->YResNum = 100;
    SelectAll(view);
    CurrentOpId = 3139;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ASSERT_EQ(image->Width, 50);
    ASSERT_EQ(image->Height, 3);
    EXPECT_EQ(image->XResNum, 100);
    EXPECT_EQ(image->YResNum, 300);
    // The four spare rows of the new width are there to write (ASan checks the block).
    ASSERT_EQ(ImageLock(image), 0);
    for (size_t k = 0; k < 4 * 50; k++) image->Pixels[(50 * 3 + k) * 4] = 1;
    ImageUnlock(image);
    // The old top-left corner is now the top-right one.
    EXPECT_EQ(At(image, 49, 0), Pattern(0, 0));
}

TEST_F(TurnTest, Turn90AboutTheCentreOutsideTheEntireMode)
{
    int32_t view = MakeView(12, 10, Pattern);
    AreaToolMode = AREA_ENTIRE + 1;
    SelectionBox[0] = 4, SelectionBox[1] = 3, SelectionBox[2] = 7, SelectionBox[3] = 6;
    SelectionCentre[0] = 5, SelectionCentre[1] = 4;
    Turn90Mode = 1;
    CurrentOpId = 3139;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(image->Width, 12);
    // Target (x, y) comes from (cx + (y - cy), cy - (x - cx)), 0 where that leaves the image;
    // the region holds the box and the box turned.
    const int32_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    EXPECT_LE(OpRegion.Left, SelectionBox[0]);
    EXPECT_GE(OpRegion.Right, SelectionBox[2]);
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++)
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t sx = cx + (y - cy), sy = cy - (x - cx);
            uint32_t want = sx >= 0 && sy >= 0 && sx < 12 && sy < 10 ? Pattern(sx, sy) : 0u;
            EXPECT_EQ(At(image, x, y), want) << x << "," << y;
        }
}

TEST_F(TurnTest, RotateByZeroChangesNothingAndIntoANewImageIsTransparentOutside)
{
    int32_t view = MakeView(20, 10, Pattern);
    SelectAll(view);
    SelectionCentre[0] = 10, SelectionCentre[1] = 5;
    RotateAngle = 0;
    CurrentOpId = 3137;
    std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);

    SelectAll(view);
    RotateAngle = 90, RotateInPlace = 0;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    ASSERT_TRUE(OpMadeNewImage);
    ImageRecord* made = OpResultImage;
    ASSERT_NE(made, ImageOf(view));
    EXPECT_EQ(made->HasAlpha, 1);
    EXPECT_GE(made->Width, 20);
    EXPECT_GE(made->Height, 20);
    EXPECT_EQ(At(made, 0, 0) >> 24, 0u);   // a corner outside the turned box
}

TEST_F(TurnTest, RotateSetupPutsTheTurnedRegionIntoTheWindowBox)
{
    int32_t view = MakeView(40, 30, Pattern);
    SelectionBox[0] = 10, SelectionBox[1] = 10, SelectionBox[2] = 19, SelectionBox[3] = 19;
    SelectionCentre[0] = SelectionCentre[1] = 15;
    WindowBox[0] = WindowBox[1] = WindowBox[2] = WindowBox[3] = -7;
    RotateAngle = 45;
    ASSERT_EQ(RotateSetup(ImageOf(view), view), 0);
    // The headless view shows the image 1:1, so the window box is the grown region.
    EXPECT_LT(OpRegion.Left, 10);
    EXPECT_GT(OpRegion.Right, 19);
    EXPECT_EQ(WindowBox[0], OpRegion.Left);
    EXPECT_EQ(WindowBox[1], OpRegion.Top);
    EXPECT_EQ(WindowBox[2], OpRegion.Right);
    EXPECT_EQ(WindowBox[3], OpRegion.Bottom);
}

TEST_F(TurnTest, Rotate17MatchesImageMagickInside)
{
    if (Shell("convert -version")) GTEST_SKIP() << "ImageMagick missing";
    const int32_t w = 80, h = 60;
    int32_t view = MakeView(w, h, [](int32_t x, int32_t y) {
        uint32_t r = (uint32_t)(x * 3), g = (uint32_t)(y * 4), b = (uint32_t)(128 + 100 * sin(x * 0.1 + y * 0.07));
        return r | g << 8 | b << 16 | 0xFF000000u;
    });
    SelectAll(view);
    SelectionCentre[0] = 40, SelectionCentre[1] = 30;
    RotateAngle = 17;
    int32_t tw, th;
    std::string theirs;
    WritePpm(ImageOf(view), Dir + "/in.ppm");
    ASSERT_EQ(Shell("convert " + Dir + "/in.ppm -filter point -interpolate bilinear -virtual-pixel black -distort SRT '40.5,30.5 17' " +
                    Dir + "/out.ppm"),
              0);
    std::ifstream in(Dir + "/out.ppm", std::ios::binary);
    std::string magic;
    int maxval;
    in >> magic >> tw >> th >> maxval;
    in.get();
    theirs.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(theirs.size(), (size_t)w * h * 3);
    CurrentOpId = 3137;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    std::string ours = Rgb(ImageOf(view));
    int worst = 0;
    for (int32_t y = 15; y < 45; y++)
        for (int32_t x = 25; x < 55; x++)
            for (int c = 0; c < 3; c++) {
                size_t i = ((size_t)y * w + x) * 3 + c;
                worst = std::max(worst, std::abs((int)(uint8_t)ours[i] - (int)(uint8_t)theirs[i]));
            }
    EXPECT_LE(worst, 2);
}

}   // namespace
