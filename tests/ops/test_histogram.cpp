// Histogram, Sample and Balance: the edge cases on the registered operations, the
// panel's curve edits, and Sample's means and extremes and the Histogram's heights against
// Pillow's ImageStat and histogram with a mask.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "areas/areasettings.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/undo.h"
#include "ops/colour/colormap.h"
#include "tests/ops/filtertest.h"

namespace {

uint32_t Px(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

class HistogramTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        ASSERT_EQ(HistogramsAlloc(), 0);
        ASSERT_EQ(ColorMapCurvesAlloc(), 0);
        HistogramIndependent = 1;
        HistogramGather = 0;
        SampleMakeKey = 1;
        SampleExtremes = 0;
        BalanceForceRange = 0;
        HistogramResetMap();
    }
    void TearDown() override
    {
        HistogramProfileFree();
        HistogramsFree();
        ColorMapCurvesFree();
        FilterTest::TearDown();
    }
    // Runs the op on the view with the mask from f.
    int RunMasked(int32_t op, int32_t view, const std::function<uint8_t(int32_t, int32_t)>& f)
    {
        SetMask(view, f);
        SelectAll(view);
        CurrentOpId = op;
        return RunOperationOnView(nullptr, view);
    }
    // A table colour written at mask 255: exactly the table's colour, with the pixel's alpha
    // kept (these images have none, so it counts as 255).
    static uint32_t Written(uint32_t, uint32_t table)
    {
        return (table & 0x00FFFFFFu) | 0xFF000000u;
    }
    static std::vector<uint32_t> Pixels4(int32_t view)
    {
        ImageRecord* image = ImageOf(view);
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) v.push_back(At(image, x, y));
        return v;
    }
};

TEST_F(HistogramTest, SampleEdgeCases)
{
    // Nothing selected: n counts as 1.
    int32_t view = MakeView(3, 2, [](int32_t x, int32_t) { return Px(10 * x, 20, 30); });
    for (int32_t extremes : {0, 1}) {
        SampleExtremes = extremes;
        ASSERT_EQ(RunMasked(3187, view, [](int32_t, int32_t) { return (uint8_t)0; }), 0);
        int32_t c = extremes ? 127 : 0;
        EXPECT_EQ(SampleColor[0], c);
        EXPECT_EQ(SampleColor[2], c);
        EXPECT_EQ(RGBRange[1], c);
        EXPECT_EQ(BalanceBlackLevel, 255);
        EXPECT_EQ(BalanceWhiteLevel, 0);
    }
    // A uniform selection: its colour, ranges 0 either way; the key colour follows.
    view = MakeView(4, 4, [](int32_t, int32_t) { return Px(12, 34, 56); });
    for (int32_t extremes : {0, 1}) {
        SampleExtremes = extremes;
        ASSERT_EQ(RunMasked(3187, view, [](int32_t, int32_t) { return (uint8_t)128; }), 0);
        EXPECT_EQ((std::vector<int32_t>{SampleColor[0], SampleColor[1], SampleColor[2]}), (std::vector<int32_t>{12, 34, 56}));
        EXPECT_EQ((std::vector<int32_t>{RGBRange[0], RGBRange[1], RGBRange[2], HSLRange[0], HSLRange[1], HSLRange[2]}),
                  std::vector<int32_t>(6, 0));
        EXPECT_EQ(KeyColor[1], 34);
    }
    // The white level is the largest channel maximum; hue differences wrap round 360.
    SampleExtremes = 0;
    view = MakeView(2, 1, [](int32_t x, int32_t) { return x ? Px(255, 0, 42) : Px(255, 42, 0); });
    ASSERT_EQ(RunMasked(3187, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0);
    EXPECT_LT(HSLRange[0], 40);
    EXPECT_EQ(BalanceBlackLevel, 0);
    EXPECT_EQ(BalanceWhiteLevel, 255);
    view = MakeView(2, 1, [](int32_t x, int32_t) { return x ? Px(10, 20, 200) : Px(30, 40, 50); });
    SampleMakeKey = 0;
    KeyColor[0] = 99;
    ASSERT_EQ(RunMasked(3187, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0);
    EXPECT_EQ(BalanceWhiteLevel, 200);
    EXPECT_EQ(BalanceBlackLevel, 10);
    EXPECT_EQ(BalanceLevelScale, 255000 / 190);
    EXPECT_EQ(KeyColor[0], 99);
}

TEST_F(HistogramTest, SampleSelectionColorsOutsideTheDrivers)
{
    EXPECT_EQ(SampleSelectionColors(), 1);   // no image
    int32_t view = MakeView(5, 3, [](int32_t x, int32_t y) { return Px(x * 10, y * 20, 7); });
    ActiveViewIndex = view;
    // A mask of another size is made again for the image: everything selected.
    ASSERT_EQ(EnsureSelectionMask(40, 40), 0);
    ReleaseSelectionMask();
    OpRegion = {-5, -5, 100, 100};
    ASSERT_EQ(SampleSelectionColors(), 0);
    EXPECT_EQ((std::vector<int32_t>{SampleColor[0], SampleColor[1], SampleColor[2]}), (std::vector<int32_t>{20, 20, 7}));
    EXPECT_EQ(MaskWidth, 5);
    ActiveViewIndex = -1;
}

static const char* StatOracle = R"PY(
import sys, math
from PIL import Image, ImageStat
im = Image.open(sys.argv[1]).convert('RGB')
mask = Image.open(sys.argv[2]).convert('L')
st = ImageStat.Stat(im, mask)
print(' '.join(str(int(math.floor(m))) for m in st.mean))
print(' '.join('%d %d' % e for e in st.extrema))
h = im.histogram(mask)
m = max(h)
def scale(c):
    s = m if c >= m else int(m * math.log10(1 + 9 * (c / m)))
    return s * 100 // m
print(' '.join(str(scale(c)) for c in h))
)PY";

TEST_F(HistogramTest, SampleAndGatherEqualPillow)
{
    if (!HavePillow() || !qvoptest::Have({"convert -version"})) GTEST_SKIP() << "Pillow or ImageMagick missing";
    std::string photo = Temp(".ppm"), mask = Temp(".pgm");
    ASSERT_EQ(qvoptest::MakePhoto(photo, 64, 48, 31), 0);
    std::vector<uint8_t> m(64 * 48);
    for (int32_t i = 0; i < 64 * 48; i++) m[i] = (uint8_t)((i % 64 - 30) * (i % 64 - 30) + (i / 64 - 20) * (i / 64 - 20) < 300 ? 255 : 0);
    m[5] = 1;   // any non-zero byte counts in full
    ASSERT_EQ(qvoptest::WritePgm(mask, 64, 48, m), 0);
    std::string out = Python(StatOracle, photo + " " + mask);
    ASSERT_NE(out[0], '!') << out;
    std::istringstream in(out);
    int32_t mean[3], lo[3], hi[3];
    for (int32_t& v : mean) in >> v;
    for (int c = 0; c < 3; c++) in >> lo[c] >> hi[c];
    std::vector<int32_t> heights(768);
    for (int32_t& h : heights) in >> h;
    headless::Raster r;
    ASSERT_EQ(headless::ReadNetpbm(photo.c_str(), r), 0);
    int32_t view = headless::AddView(headless::ImageFromRaster(r, "photo"));
    auto maskAt = [&m](int32_t x, int32_t y) { return m[y * 64 + x]; };
    for (int32_t extremes : {0, 1}) {
        SampleExtremes = extremes;
        ASSERT_EQ(RunMasked(3187, view, maskAt), 0);
        for (int c = 0; c < 3; c++) EXPECT_EQ(SampleColor[c], extremes ? (lo[c] + hi[c]) / 2 : mean[c]) << c;
        EXPECT_EQ(BalanceBlackLevel, std::min({lo[0], lo[1], lo[2]}));
        EXPECT_EQ(BalanceWhiteLevel, std::max({hi[0], hi[1], hi[2]}));
    }
    HistogramGather = 1;
    ASSERT_EQ(RunMasked(3185, view, maskAt), 0);
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++) ASSERT_EQ((int32_t)ChannelHistograms[c][v], heights[c * 256 + v]) << c << " " << v;
}

TEST_F(HistogramTest, CurveEdits)
{
    // Equalise of the flat start-up heights: (v + 1) * 25 * 255 / 6400.
    HistogramsFree();
    ASSERT_EQ(HistogramsAlloc(), 0);
    HistogramEqualize();
    for (int v = 0; v < 256; v++) ASSERT_EQ(ColorMapCurves[1][v], (v + 1) * 25 * 255 / 6400) << v;
    // Empty histograms give zero curves; large counts do not overflow.
    for (uint32_t* h : ChannelHistograms)
        for (int v = 0; v < 256; v++) h[v] = 0;
    HistogramEqualize();
    EXPECT_EQ(ColorMapCurves[0][255], 0);
    for (int v = 0; v < 256; v++) ChannelHistograms[0][v] = ChannelHistograms[1][v] = ChannelHistograms[2][v] = 62500;
    HistogramIndependent = 0;
    HistogramEqualize();
    EXPECT_EQ(ColorMapCurves[2][127], 127);
    EXPECT_EQ(ColorMapCurves[2][255], 255);
    // The input range of the standard adjustment.
    const struct {
        int32_t B, C, Low, High;
    } ranges[] = {{0, 0, 0, 255}, {0, 100, 127, 128}, {100, 0, -256, -1}, {-50, 50, 192, 319}};
    for (const auto& r : ranges) {
        int32_t low, high;
        HistogramInputRange(r.B, r.C, &low, &high);
        EXPECT_EQ(low, r.Low) << r.B << " " << r.C;
        EXPECT_EQ(high, r.High) << r.B << " " << r.C;
    }
    // Reset, then Apply at 0..255 keeps the identity; at 50..200 it stretches.
    HistogramResetMap();
    HistogramApplyAdjustment();
    for (int v = 0; v < 256; v++) ASSERT_EQ(ColorMapCurves[0][v], v);
    HistogramInputLow = 50;
    HistogramInputHigh = 200;
    HistogramApplyAdjustment();
    for (int v = 0; v < 256; v++) {
        int32_t want = v < 50 ? 0 : v > 200 ? 255 : (v - 50) * 255 / 150;
        ASSERT_EQ(ColorMapCurves[2][v], want) << v;
    }
    // The grey profile: built once from the curves, then the three curves follow it.
    HistogramResetMap();
    ColorMapCurves[0][255] = 0;
    ASSERT_EQ(HistogramProfileBuild(), 1);
    EXPECT_EQ(HistogramProfile[200], 170);
    HistogramProfileEdit();
    EXPECT_EQ(ColorMapCurves[1][255], 170);
    EXPECT_EQ(ColorMapCurves[0][128], HistogramProfile[128 * 200 / 255]);
}

TEST_F(HistogramTest, HistogramAppliesTheCurvesWhenNotGathering)
{
    for (int v = 0; v < 256; v++) ColorMapCurves[0][v] = (int16_t)(255 - v);
    int32_t view = MakeView(2, 1, [](int32_t x, int32_t) { return x ? Px(200, 1, 2) : Px(10, 20, 30); });
    ASSERT_EQ(RunMasked(3185, view, [](int32_t x, int32_t) { return (uint8_t)(x ? 255 : 0); }), 0);
    EXPECT_EQ(Pixels4(view), (std::vector<uint32_t>{Px(10, 20, 30), Written(Px(200, 1, 2), Px(55, 1, 2))}));
    ASSERT_EQ(UndoLevelCount(), 1);
}

TEST_F(HistogramTest, BalanceTables)
{
    InstallHostRecorder();
    SampleColor[0] = SampleColor[1] = SampleColor[2] = 100;
    BalanceTarget[0] = BalanceTarget[1] = BalanceTarget[2] = 100;
    EXPECT_EQ(BalanceSetup(nullptr, 0), 2);
    EXPECT_EQ(MessagesShown(), std::vector<int>{65});
    BalanceTarget[0] = 50, BalanceTarget[1] = 150, BalanceTarget[2] = 0;
    SampleColor[2] = 0;
    int32_t view = MakeView(3, 1, [](int32_t x, int32_t) { return x == 0 ? Px(100, 100, 100) : x == 1 ? Px(200, 50, 9) : Px(0, 255, 255); });
    ASSERT_EQ(RunMasked(3184, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0);
    EXPECT_EQ(Pixels4(view), (std::vector<uint32_t>{Written(Px(100, 100, 100), Px(50, 150, 100)),
                                                    Written(Px(200, 50, 9), Px(50 + 100 * 205 / 155, 75, 9)),
                                                    Written(Px(0, 255, 255), Px(0, 255, 255))}));
    EXPECT_EQ(Pixels4(view)[0], Px(50, 150, 100)) << "the table's values exactly, alpha untouched";
    // Force range: the sampled 10..200 stretched; the mask is not consulted by "Apply Color Balance".
    BalanceForceRange = 1;
    BalanceBlackLevel = 10, BalanceWhiteLevel = 200, BalanceLevelScale = 255000 / 190;
    view = MakeView(4, 1, [](int32_t x, int32_t) { return Px(5 + x * 65, 105, 200); });
    ActionImage = ImageOf(view);
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)0; });
    ASSERT_EQ(BalanceApply(), 0);
    EXPECT_EQ(Pixels4(view), (std::vector<uint32_t>{Px(0, 127, 255), Px(80, 127, 255), Px(167, 127, 255),
                                                    Px(255, 127, 255)}));
}

// Contrast and Color Fill on a cut-out: every alpha stays as it was (a transparent background
// stays transparent) and at full level each colour is its table value exactly: Contrast 100
// maps 0, 127, 128, 200 to 0, 126, 128, 255; a white fill gives 255; a yellow one FF-FF-00.
TEST_F(HistogramTest, ColourOperationsKeepAlphaAndReachTheirTableValues)
{
    static const uint32_t cutout[4] = {0x00C87F00u, 0x017F0080u, 0x8000C8C8u, 0xFFC8807Fu};
    struct Case {
        int32_t Op;
        int32_t Fill[3];
        uint32_t Expected[4];
    } cases[] = {
        {3181, {0, 0, 0}, {0x00FF7E00u, 0x017E0080u, 0x8000FFFFu, 0xFFFF807Eu}},
        {3186, {255, 255, 255}, {0x00FFFFFFu, 0x01FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu}},
        {3186, {255, 255, 0}, {0x0000FFFFu, 0x0100FFFFu, 0x8000FFFFu, 0xFF00FFFFu}},
    };
    ContrastAmount = 100;
    for (const Case& c : cases) {
        FillColor[0] = c.Fill[0], FillColor[1] = c.Fill[1], FillColor[2] = c.Fill[2];
        int32_t view = MakeView(4, 1, [](int32_t x, int32_t) { return cutout[x]; }, 1);
        ASSERT_EQ(RunMasked(c.Op, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0) << c.Op;
        EXPECT_EQ(Pixels4(view), std::vector<uint32_t>(c.Expected, c.Expected + 4)) << c.Op;
    }
    // Half-selected pixels mix their colour by the level and keep their alpha as well.
    int32_t view = MakeView(4, 1, [](int32_t x, int32_t) { return cutout[x]; }, 1);
    ASSERT_EQ(RunMasked(3181, view, [](int32_t, int32_t) { return (uint8_t)128; }), 0);
    for (int32_t x = 0; x < 4; x++) EXPECT_EQ(Pixels4(view)[x] >> 24, cutout[x] >> 24) << x;
}

}   // namespace
